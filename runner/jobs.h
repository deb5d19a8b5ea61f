// The job language of the ostrel program: one step per line, run against the host session.
#pragma once

#include <iosfwd>
#include <string>

namespace ostrel::jobs {

struct JobOptions {
  std::string outDir;     // relative paths of save, export and file-dialog answers land here
  std::string pluginDir;  // where "load NAME" finds NAME.so
  std::string baseDir;    // relative paths of open and import are read from here
};

// Runs the job text line by line. Output of the steps goes to out; the first bad line stops
// the job with "NAME:LINE: reason" on err. Returns 0 when every line ran, 1 otherwise.
// The session is used as it stands (the caller resets it and unloads plug-ins afterwards).
int RunJobText(const std::string& text, const std::string& name, const JobOptions& options,
               std::ostream& out, std::ostream& err);
// The same for a job file; baseDir defaults to the file's folder.
int RunJobFile(const std::string& path, JobOptions options, std::ostream& out, std::ostream& err);

// The one usage text of the program, listing every verb.
const char* Usage();

}  // namespace ostrel::jobs
