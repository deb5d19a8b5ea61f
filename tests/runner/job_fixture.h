// Jobs run in-process against a fresh host: their output and errors kept for the checks.
#pragma once

#include <sstream>
#include <string>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "jobs.h"
#include "ostrel/part.h"

class JobTest : public HostFixture {
 protected:
  // How many entities of the class the part holds.
  static int Count(int cls) { return model_query::Count(cls); }
  int Run(const std::string& text) {
    out.str("");
    err.str("");
    ostrel::jobs::JobOptions options;
    options.outDir = (tmp / "out").string();
    options.pluginDir = OSTREL_INSTALL_DIR;
    options.baseDir = tmp.string();
    return ostrel::jobs::RunJobText(text, "job", options, out, err);
  }
  // One of the example jobs, its results in tmp/output.
  int RunExample(const char* name) {
    ostrel::jobs::JobOptions options;
    options.outDir = (tmp / "output").string();
    options.pluginDir = OSTREL_INSTALL_DIR;
    return ostrel::jobs::RunJobFile(std::string(VEMRA_SOURCE_DIR "/examples/") + name, options, out, err);
  }
  std::ostringstream out, err;
};
