// Shared by the hole machining tests: the plug-in loaded into a fresh host, circles, and the
// hole table read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "RegistryValues.h"
#include "ostrel/geom.h"
#include "ostrel/part.h"

inline constexpr char kForm[] = "KvHoleCAM";
inline constexpr char kHoleKey[] = "SOFTWARE\\VEMRA\\HoleCAM";

class HoleCamTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_HoleCAM");
    cvxItemAdd(kForm, 7, "Steel");
    cvxItemAdd(kForm, 7, "Aluminium");
    cvxItemSelect(kForm, 7, 1);
    cvxItemSet(kForm, 11, 1, "1000");
    cvxItemSet(kForm, 21, 1, "30");
    cvxItemSet(kForm, 38, 1, "15");
    for (const char* t : {"G98", "G99"}) cvxItemAdd(kForm, 29, t);
    for (const char* t : {"G81", "G83", "G73", "G84", "G85"}) cvxItemAdd(kForm, 36, t);
    cvxItemSelect(kForm, 29, 1);
    cvxItemSelect(kForm, 36, 2);
    for (int f : {24, 26, 28, 31, 33, 35}) cvxItemSet(kForm, f, 1, "1.5");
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
