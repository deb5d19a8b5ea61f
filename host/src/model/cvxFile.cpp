// The open files: the active file's name and folder, activation, closing, saving by type.
#include <cstring>

#include "model/Guard.h"
#include "model/OpenParts.h"
#include "model/PartFile.h"
#include "model/Session.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"
#include "platform/paths.h"
#include "session/host_internal.h"

using namespace ostrel::model;

namespace {

// Lets plug-ins and the host ask about, activate, close, list and save the open part files, and
// lets the host import, export and open parts beside the active one. The cvx functions check their
// arguments and pass the work to the open-parts module under Guard, while the functions in
// namespace ostrel go through ControlCall, which takes an err string. Much of this acts on
// whichever part is active, so the order of adding, activating and loading matters.
std::string NeedName(const char* name) {
  if (!name || !*name) Fail(Fault::kBadArgument, "empty file name");
  return name;
}


// Strips folder and last extension: "/a/b.c.igs" gives "b.c". Without a slash, npos + 1 wraps to 0
// and the whole string is the base; without a dot the whole base is kept.
std::string StemOfPath(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  return base.substr(0, base.find_last_of('.'));
}

}  // namespace

extern "C" {

int cvxFileInqActive(char* name) {
  return Guard("cvxFileInqActive", 1, [&] {
    if (!name) Fail(Fault::kBadArgument, "name buffer");
    CopyText(name, ActiveFileName(), 256);
    return 0;
  });
}

int cvxFileDirectory(char* folder) {
  return Guard("cvxFileDirectory", 1, [&] {
    if (!folder) Fail(Fault::kBadArgument, "folder buffer");
    const std::string& path = ThePart().path;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // For a file in the root, such as "/x.o7", the cut at position 0 leaves nothing, so the root
    // is put back. A path with no slash gives an empty folder.
    if (slash == 0) dir = "/";
    CopyText(folder, dir, 256);
    return 0;
  });
}

int cvxFileActivate(const char* name) {
  return Guard("cvxFileActivate", 1, [&] {
    ActivatePart(NeedName(name));
    return 0;
  });
}

int cvxFileClose2(const char* name, int /*mode*/) {
  return Guard("cvxFileClose2", 1, [&] {
    ClosePart(NeedName(name));
    return 0;
  });
}

int cvxFileOpenList(int* count, char** names) {
  // Cleared before Guard, so a failure hands back a zero count and a null list.
  if (count) *count = 0;
  if (names) *names = nullptr;
  return Guard("cvxFileOpenList", 1, [&] {
    const std::vector<std::string> open = OpenFileNames();
    if (names) {
      // One block with a 256-byte slot for each name: name i starts at byte 256 * i, so the third
      // starts at 512. A caller must step by the same width.
      auto* buf = static_cast<char*>(cvxMemAlloc((int)(open.size() * 256)));
      if (!buf) Fail(Fault::kBadArgument, "host memory exhausted");
      std::memset(buf, 0, open.size() * 256);
      for (size_t i = 0; i < open.size(); ++i) CopyText(buf + 256 * i, open[i], 256);
      *names = buf;
    }
    if (count) *count = (int)open.size();
    return 0;
  });
}

int cvxFileSaveAs(const char* path) {
  std::string why;
  int rc = Guard("cvxFileSaveAs", 1, [&] {
    try {
      const std::string given = NeedName(path);
      const std::string local = platform::LocalPath(given);
      if (local.empty()) Fail(Fault::kBadArgument, "no local place for \"" + given + "\"");
      SaveActiveAs(local);
    } catch (const std::exception& e) {
      // The text is kept for the message below, then the exception goes on to Guard, which makes
      // the result code from it. Exceptions not derived from std::exception leave it empty, and
      // the user is pointed to the log.
      why = e.what();
      throw;
    }
    return 0;
  });
  // The plug-ins do not read the result, so the user learns of a failed save here.
  if (rc) ostrel::HostError("Save failed: " + (why.empty() ? std::string("see the host log") : why));
  return rc;
}

}  // extern "C"

namespace ostrel {

int ImportIges(const std::string& path, std::string* err) {
  return ControlCall("ImportIges", err, [&] { ImportIgesFile(path); });
}

int ExportIges(const std::string& path, std::string* err) {
  return ControlCall("ExportIges", err, [&] { ExportIgesFile(path); });
}

int NewPartBeside(const std::string& name, std::string* err) {
  return ControlCall("NewPartBeside", err, [&] {
    // The part must be in the open list before it can be activated, and it is activated under its
    // name with ".o7" added.
    AddOpenPart(Store(), name);
    ActivatePart(name + ".o7");
  });
}

int OpenPartBeside(const std::string& path, std::string* err) {
  return ControlCall("OpenPartBeside", err, [&] {
    // Remembered before the new part becomes active, since a failed load has to return to it.
    const std::string before = ActiveFileName();
    const std::string stem = StemOfPath(path);
    AddOpenPart(Store(), stem);
    ActivatePart(stem + ".o7");
    try {
      // Loads into the active part, which is why the empty part is added and activated first. If
      // the load throws, that part is closed, the earlier one is active again and the error goes
      // on to the caller.
      LoadPartFile(path);
    } catch (...) {
      ClosePart(ActiveFileName());
      ActivatePart(before);
      throw;
    }
  });
}

}  // namespace ostrel
