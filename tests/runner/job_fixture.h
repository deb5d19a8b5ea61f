// Jobs run in-process against a fresh host: their output and errors kept for the checks.
#pragma once

#include <sstream>
#include <string>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "jobs.h"
#include "ostrel/part.h"

// Three drawn circles in one hole table: the centre drill row and two diameters.
inline constexpr char kThreeHoleTable[] =
    "load KV_HoleCAM\n"
    "circle 10 10 0 2.5\n"
    "circle 30 10 0 2.5\n"
    "circle 30 40 0 4\n"
    "run KvHoleCAM\n"
    "form KvHoleCAM\n"
    "callback 4\n"
    "pick 1 curve at 10 12.5 0\n"
    "pick 1 curve at 30 12.5 0\n"
    "pick 1 curve at 30 44 0\n"
    "apply\n"
    "end\n";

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
