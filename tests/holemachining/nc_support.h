// Writing the NC program from the hole form as the user does, and comparing it with the
// reference programs of tests/holemachining/data.
#pragma once

#include <filesystem>
#include <fstream>

#include "FileContents.h"
#include "gcode_reader.h"
#include "holecam_support.h"

class HoleNcTest : public HoleFormTest {
 protected:
  void SetUp() override {
    HoleFormTest::SetUp();
    // A cycle that reads plainly: Q1.5 R1. F150. K0. (K0: the cycle line drills nothing).
    Keep(31, "1");
    Keep(33, "150");
    Keep(35, "0");
    ncPath = tmp / "out" / "plate.nc";
    std::filesystem::create_directories(ncPath.parent_path());
  }

  // Field 44 (or the pop-up's entry for one row) with the file dialog answered by path.
  std::string Write(const std::filesystem::path& path) {
    ostrel::QueueAnswer("filedialog", path.string());
    Fire(44);
    return file_query::Slurp(path);
  }
  std::string Write() { return Write(ncPath); }

  static void SetCell(int row, int col, const std::string& text) {
    std::string err;
    ASSERT_EQ(0, ostrel::EditTableCell(kForm, 22, row, col, text, &err)) << err;
  }
  static void Select(const std::vector<std::pair<int, int>>& ranges) {
    std::string err;
    ASSERT_EQ(0, ostrel::SelectTableRows(kForm, 22, ranges, &err)) << err;
  }
  static void Event(int code, int row) {
    std::string err;
    ASSERT_EQ(0, ostrel::ShownTableEvent(kForm, 22, code, row, nullptr, &err)) << err;
  }

  // The program with its path written as "<path>", against the reference file; a mismatch
  // leaves the program beside it as "<name>.actual".
  void ExpectGolden(const std::string& name, std::string program, const std::filesystem::path& path) {
    for (size_t at; (at = program.find(path.string())) != std::string::npos;) program.replace(at, path.string().size(), "<path>");
    const std::filesystem::path ref = std::filesystem::path(VEMRA_SOURCE_DIR) / "tests" / "holemachining" / "data" / (name + ".nc");
    const std::filesystem::path actual = ref.string() + ".actual";
    if (file_query::Slurp(ref) == program) {
      std::filesystem::remove(actual);
      return;
    }
    std::ofstream(actual, std::ios::binary) << program;
    ADD_FAILURE() << name << ": the program differs from " << ref << "; it is left in " << actual;
  }

  static gcode::Tape ReadClean(const std::string& program) {
    gcode::Tape tape = gcode::Read(program);
    for (const std::string& e : tape.errors) ADD_FAILURE() << e;
    return tape;
  }

  std::filesystem::path ncPath;
};
