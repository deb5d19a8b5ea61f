// Shared by the hole machining tests: the plug-in loaded into a fresh host, circles, and the
// hole table read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "RegistryValues.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/part.h"

inline constexpr char kForm[] = "KvHoleCAM";
inline constexpr char kHoleKey[] = "SOFTWARE\\VEMRA\\HoleCAM";

// Every entity of a class that the part holds, oldest first.
inline std::vector<int> EntitiesOf(int cls) {
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(0, cls, &n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

class HoleCamTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_HoleCAM");
  }
};

// The hole form shown by its command and filled as a user fills it: each change goes through
// the callback the form ties to the field, so that the form's next loading keeps it.
class HoleFormTest : public HoleCamTest {
 protected:
  void SetUp() override {
    HoleCamTest::SetUp();
    ASSERT_EQ(0, RunCommand(kForm));
    Keep(11, "1000");
    Keep(21, "30");
    cvxItemSet(kForm, 38, 1, "15");
    KeepSelect(29, 1);
    KeepSelect(36, 2);
    for (int f : {24, 26, 28, 31, 33, 35}) Keep(f, "1.5");
  }

  static void Fire(int field) {
    std::string err;
    ASSERT_EQ(0, ostrel::FireShownCallback(kForm, field, "", nullptr, nullptr, &err)) << err;
  }
  static void Keep(int field, const char* text) {
    cvxItemSet(kForm, field, 1, text);
    Fire(field);
  }
  static void KeepCheck(int field, int state) {
    cvxItemStateSet(kForm, field, 1, state);
    Fire(field);
  }
  static void KeepSelect(int field, int pos) {
    cvxItemSelect(kForm, field, pos);
    Fire(field);
  }

  static int Circle(double x, double y, double z, double d, double a1 = 360.0) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeArc({x, y, z}, {0, 0, 1}, d / 2, 0.0, a1, &id));
    return id;
  }

  // The pick of hole circles, as form field 4 starts it.
  void PickHoles(const std::vector<int>& ids) {
    StartCommand("KvHoleCAMSelCv");
    PickIdsInto(1, ids);
    Apply();
  }

  void PickOrigin(const svxPoint& p) {
    StartCommand("KvHoleCAMSelPt");
    PointInto(1, p);
    Apply();
  }

  static std::string Cell(int row, int col) { return ostrel::TableCell(kForm, 22, row, col); }
  static int Rows() { return ostrel::TableRows(kForm, 22); }
  // Columns 1 and 2 of the group rows: "diameter text / count".
  static std::vector<std::string> Groups() {
    std::vector<std::string> out;
    for (int r = 1; r < Rows(); ++r) out.push_back(Cell(r, 1) + " / " + Cell(r, 2));
    return out;
  }
};
