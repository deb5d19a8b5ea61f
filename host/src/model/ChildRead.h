// Geometry from outside files is read in a child process: the kernel's readers can crash or
// hang on damaged input, and neither may take the session, its open parts or unsaved work down.
#pragma once

#include <functional>
#include <string>

#include <TopoDS_Shape.hxx>

#include "model/Guard.h"

namespace ostrel::model {

// Runs read in a forked child under the time limit and returns the shape it gave, handed back
// as binary BRep through a pipe. A failure that read reports comes back as it was thrown; a
// crash fails with `fault` and "the <kind> is damaged"; an overrun kills the child and fails
// with "reading took longer than N s". The session is never touched by the child.
TopoDS_Shape ReadInChild(const std::string& kind, const std::string& path, Fault fault,
                         const std::function<TopoDS_Shape()>& read);

// The same for a reader whose result this process can then make itself: the child only tries
// it, and returns when it ended well. The kernel's readers are deterministic, so reading the
// same text here afterwards cannot crash or hang where the child's did not, and costs less
// than carrying the shapes back.
void TryInChild(const std::string& kind, const std::string& path, Fault fault, const std::function<void()>& read);

// How a piece of work run in a forked child ended: its answer (which starts with 'D' when the
// work ended well, 'F' when it reported a failure), or why there is none.
struct ChildRun {
  enum End { kNotStarted, kAnswered, kOverran, kSignalled, kNoAnswer } end = kNotStarted;
  std::string answer;
  int signal = 0;  // kSignalled: the signal that stopped the child
  int error = 0;   // kNotStarted: errno of the pipe or the fork
};

// Runs work in a forked child (its crash handlers reset, its standard output thrown away), kills
// it when it takes longer than seconds, and tells how it ended. Work that throws answers 'F'.
ChildRun RunInChild(double seconds, const std::function<std::string()>& work);

// Seconds the read of a file of that many bytes may take: the setting OSTREL_READ_TIME_LIMIT,
// or when it is unset or not a number > 0, a few seconds and ten for every megabyte (the slowest
// good read measured, IGES, does one megabyte a second), so that a small damaged file is refused
// at once and a large good one has room.
double ReadTimeLimit(double bytes);

}  // namespace ostrel::model
