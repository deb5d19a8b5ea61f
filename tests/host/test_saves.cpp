// Saves that last: a killed save leaves the old file whole and its temporary file is cleared by
// the next save; a save that cannot be done names its cause and keeps the old file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "model_helpers.h"
#include "FileContents.h"
#include "InChild.h"
#include "ModelQueries.h"

namespace {

namespace fs = std::filesystem;
using file_query::FilesIn;
using file_query::Slurp;
using child_run::InChild;

// Enough blocks that writing the part file takes a while.
void BigPart() {
  for (int i = 0; i < 400; ++i) {
    const double x = (i % 20) * 3.0, y = (i / 20) * 3.0;
    int id = 0;
    ASSERT_EQ(ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + 2, y + 2, 1.0 + i % 5}, &id), 0);
  }
}

TEST_F(ModelTest, AKilledSaveLeavesTheOldFileAndTheNextSaveClearsItsTemporaryFile) {
  BigPart();
  const fs::path dir = tmp / "out", file = dir / "big.o7";
  fs::create_directories(dir);
  ASSERT_EQ(ostrel::SavePart(file.string()), 0);
  ASSERT_EQ(ostrel::SavePart(file.string()), 0);  // now under its file's name, as every later save
  const std::string old = Slurp(file);

  // A child saves the same part again and again and is killed while a temporary file exists;
  // tried until one is left behind.
  bool strayLeft = false;
  for (int attempt = 0; attempt < 40 && !strayLeft; ++attempt) {
    pid_t pid = fork();
    if (pid == 0) {
      for (;;) ostrel::SavePart(file.string());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FilesIn(dir).size() < 2 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    strayLeft = FilesIn(dir).size() > 1;
    EXPECT_EQ(Slurp(file), old) << "the file is the old one or the same contents saved whole";
  }
  ASSERT_TRUE(strayLeft) << "no save was killed while its temporary file existed";
  const std::vector<std::string> files = FilesIn(dir);
  const std::string stray = files[0] == "big.o7" ? files[1] : files[0];
  EXPECT_EQ(stray.rfind("big.o7.", 0), 0u) << "a recognisable name: " << stray;
  EXPECT_NE(stray.find("ostrel-tmp"), std::string::npos) << stray;

  ostrel::NewPart();
  ASSERT_EQ(ostrel::OpenPart(file.string()), 0) << "the old file opens";
  EXPECT_EQ(Shapes().size(), 400u);
  ASSERT_EQ(ostrel::SavePart(file.string()), 0);
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"big.o7"}) << "the next save leaves no stray temporary file";
}

// A save that the system refuses: the message names why, and the old file stays.
struct Refusal {
  const char* label;
  const char* file;
  bool readOnlyFolder;  // else: a file-size limit below the size of the new file, as a full disk
  const char* cause;
};

class RefusedSave : public ModelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSave, NamesTheCauseAndKeepsTheOldFile) {
  const Refusal& c = GetParam();
  BigPart();
  const fs::path dir = tmp / "out", file = dir / c.file;
  fs::create_directories(dir);
  const std::string old = "an older file of that name";
  {
    std::ofstream keep(file);
    keep << old;
  }
  const std::string message = InChild([&] {
    if (c.readOnlyFolder) {
      chmod(dir.c_str(), 0555);
      // Permissions do not hold the superuser back; the save runs as nobody then.
      if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) return std::string("<cannot drop rights>");
    } else {
      rlimit small{64 * 1024, 64 * 1024};
      setrlimit(RLIMIT_FSIZE, &small);
    }
    if (cvxFileSaveAs(file.c_str()) == 0) return std::string("<saved>");
    return ostrel::MessageLine();
  });
  chmod(dir.c_str(), 0755);
  EXPECT_NE(message.find(c.cause), std::string::npos) << message;
  EXPECT_NE(message.find(c.file), std::string::npos) << "the message names the file: " << message;
  EXPECT_EQ(Slurp(file), old);
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{c.file}) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RefusedSave,
    ::testing::Values(Refusal{"part_file_read_only_folder", "E01.o7", true, "permission denied"},
                      Refusal{"step_read_only_folder", "E01.stp", true, "permission denied"},
                      Refusal{"iges_read_only_folder", "E01.igs", true, "permission denied"},
                      Refusal{"part_file_full_disk", "E01.o7", false, "the file is too large"},
                      Refusal{"step_full_disk", "E01.stp", false, "the file is too large"},
                      Refusal{"iges_full_disk", "E01.igs", false, "the file is too large"}),
    [](const auto& info) { return std::string(info.param.label); });

// A name as long as the file system takes (255 bytes) saves as any other, again and again over
// itself, and leaves no temporary file: the temporary's name is short where the target's is long.
TEST_F(ModelTest, NamesUpToTheLongestTheFolderTakesSaveAndSaveAgain) {
  Box({0, 0, 0}, {10, 10, 10});
  const fs::path dir = tmp / "long";
  fs::create_directories(dir);
  for (const size_t length : {200u, 239u, 247u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 3, 'n') + ".o7";
    std::string err;
    ASSERT_EQ(ostrel::SavePart((dir / name).string(), &err), 0) << err;
    ASSERT_EQ(ostrel::SavePart((dir / name).string(), &err), 0) << err;
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{name});
    ASSERT_EQ(ostrel::OpenPart((dir / name).string(), &err), 0) << err;
    EXPECT_EQ(Shapes().size(), 1u);
    fs::remove(dir / name);
  }
}

}  // namespace
