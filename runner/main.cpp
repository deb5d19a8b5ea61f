// ostrel: the host program. Loads plug-ins and runs a job file against a fresh session.
#include <cstdlib>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "jobs.h"
#include "ostrel/hostctl.h"

namespace fs = std::filesystem;

static fs::path ProgramFolder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0);
  return self.parent_path();
}

int main(int argc, char** argv) {
  std::string job, out;
  bool ok = argc >= 3 && std::string(argv[1]) == "run";
  if (ok) job = argv[2];
  for (int i = 3; ok && i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc)
      out = argv[++i];
    else
      ok = false;
  }
  if (!ok) {
    std::cerr << ostrel::jobs::Usage();
    return 2;
  }
  // Files a job writes to C: (captures in C:\temp) stay with its other output.
  if (!out.empty() && !std::getenv("OSTREL_DRIVE_C")) {
    const fs::path drive = fs::absolute(fs::path(out) / "drive_c");
    fs::create_directories(drive);
    setenv("OSTREL_DRIVE_C", drive.c_str(), 1);
  }
  const fs::path folder = ProgramFolder(argv[0]);
  ostrel::ResetSession(folder.string());
  ostrel::jobs::JobOptions options;
  options.outDir = out;
  options.pluginDir = folder.string();
  int rc = ostrel::jobs::RunJobFile(job, options, std::cout, std::cerr);
  ostrel::EndAllCommands();
  ostrel::UnloadAllPlugins();
  return rc;
}
