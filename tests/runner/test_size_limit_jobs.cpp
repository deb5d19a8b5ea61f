// Jobs whose writers meet a file-size limit (as a full disk): the job is told why, the old file
// stays as it was and no temporary file is left. Each runs in a child, under the limit the
// system would otherwise end the whole host for.
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileContents.h"
#include "InChild.h"
#include "job_fixture.h"
#include "ostrel/hostctl.h"

namespace fs = std::filesystem;
using file_query::FilesIn;
using file_query::Slurp;
using child_run::InChild;

namespace {

constexpr char kInspection[] =
    "load KV_ElecUtil\n"
    "box 0 0 0 100 80 30\n"
    "view iso\n"
    "start KvEDMInspect\n"
    "item 1 P1\n"
    "pick 2 face at 10 10 30\n"
    "callback 2\n"
    "pick 2 face at 60 40 30\n"
    "callback 2\n";

struct Writer {
  const char* label;
  std::string setup;   // run first, without a limit
  std::string writer;  // run under the limit
  const char* folder;  // below tmp
  const char* file;
  long limit;          // bytes
  const char* said;    // in the job's errors or the log
  const char* old = "the old file";
  // The writer writes the file again and again, so that what stays is the last whole one.
  bool rewrites = false;
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.label; }

class SizeLimitJob : public JobTest, public ::testing::WithParamInterface<Writer> {};

TEST_P(SizeLimitJob, TellsWhyAndKeepsTheOldFileWithoutTemporaries) {
  const Writer& w = GetParam();
  const fs::path dir = tmp / w.folder, file = dir / w.file;
  // The child answers with the file as it was before the limit, a zero byte, what it was told.
  const std::string answer = InChild([&] {
    if (Run(w.setup) != 0) return "<setup failed> " + err.str();
    fs::create_directories(dir);
    std::ofstream(file) << w.old;
    std::string text = Slurp(file) + '\0';
    rlimit small{(rlim_t)w.limit, (rlim_t)w.limit};
    setrlimit(RLIMIT_FSIZE, &small);
    Run(w.writer);
    text += err.str();
    for (const std::string& line : ostrel::Log()) text += line + "\n";
    return text;
  });
  ASSERT_NE(answer, "<died>") << "the limit ended the host";
  const size_t zero = answer.find('\0');
  ASSERT_NE(zero, std::string::npos) << answer;
  const std::string before = answer.substr(0, zero), told = answer.substr(zero + 1);
  EXPECT_NE(told.find(w.said), std::string::npos) << told;
  EXPECT_NE(told.find("too large"), std::string::npos) << "the cause is named: " << told;
  EXPECT_EQ(before, w.old);
  const std::string now = Slurp(file);
  if (w.rewrites) {
    EXPECT_EQ(now.rfind("Windows Registry Editor Version 5.00\n", 0), 0u) << now;
    EXPECT_NE(now.find("\"Old\"=\"kept\"\n"), std::string::npos) << now;
    EXPECT_EQ(now.substr(now.size() - 2), "\n\n") << "a whole store: " << now;
  } else {
    EXPECT_EQ(now, before) << "the old file stays";
  }
  for (const std::string& name : FilesIn(dir))
    EXPECT_EQ(name.find("tmp"), std::string::npos) << "a temporary file is left: " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SizeLimitJob,
    ::testing::Values(
        Writer{"capture", "box 0 0 0 10 10 10\nview iso\n", "capture shot.bmp 400 300\n", "out", "shot.bmp",
               64 * 1024, "cannot write"},
        Writer{"table_file", kThreeHoleTable, "form KvHoleCAM\ntable 22 holes.txt\n", "out", "holes.txt", 40,
               "cannot write"},
        Writer{"text_report", kInspection,
               "answer response 1\nanswer filedialog point.txt\ncallback 4\n", "out", "point.txt", 20,
               "cannot be written"},
        // The electrode plug-in's default settings do not fit into the store.
        Writer{"registry_store", "", "load KV_ElecUtil\n", "registry", "HKCU.reg", 256, "cannot write",
               "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA\\Elec]\n"
               "\"Old\"=\"kept\"\n", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
