// Electrode records read back from the items of electrode shells by the loaded plug-in:
// what counts as an electrode, move copies and mirror sources in the remark, the registry's
// allowances written on, and the position of a shell.
#include <string>
#include <vector>

#include "../../electrode/src/ElecRecord.h"
#include "RegistryValues.h"
#include "test_elecbox_support.h"

namespace {

using ListFn = void (*)(std::vector<ElecInfo>&, bool, bool);
using PosFn = int (*)(int, double*);

class ElecRecordTest : public ElecPluginTest {
 protected:
  // A box of 10 x 20 x 30 whose corner sits at x0, so callers step x0 by 20 to keep shapes apart.
  // The tests below use setting 1 for an electrode, 2 for a move copy and -1 for a deleted one.
  int Electrode(const char* name, double setting, double x0 = 0) {
    const int id = Box({x0, 0, 0}, {x0 + 10, 20, 30});
    SetItem(id, "elecSetting", VX_ITEM_INT, setting);
    SetItem(id, "elecName", VX_ITEM_TEXT, 0, name);
    return id;
  }
  // Starts from a fresh vector because the plug-in's function appends to what it is given. With
  // both flags left false, blanked electrodes are listed too and sizes come from the shell's own
  // items.
  std::vector<ElecInfo> List(bool shownOnly = false, bool applyTable = false) {
    std::vector<ElecInfo> list;
    Fn<ListFn>("GetElecInfoList")(list, shownOnly, applyTable);
    return list;
  }
};

// Five shapes are made and one may be listed. The others each fail one condition: a copy's
// setting, a deleted setting, an empty name, and no items at all.
TEST_F(ElecRecordTest, OnlyNamedElectrodesAreListedAndListsAppend) {
  EXPECT_TRUE(List().empty()) << "a part without shapes";
  const int e1 = Electrode("E01", 1);
  const int copy = Electrode("E01", 2, 20);
  const int deleted = Electrode("E03", -1, 40);
  Electrode("", 1, 60);
  Box({80, 0, 0}, {90, 10, 10});
  std::vector<ElecInfo> list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].bodyIds, std::vector<int>{e1});
  // The list already holds one record and is not cleared by the call, so the same electrode is
  // added again: 1 + 1 = 2.
  Fn<ListFn>("GetElecInfoList")(list, false, false);
  EXPECT_EQ(list.size(), 2u);

  auto position = Fn<PosFn>("GetElecPosition");
  // Only x is stored on the copy. The missing y and z read as 0 and the call still succeeds, so a
  // position may be partly made of defaults.
  SetItem(copy, "x", VX_ITEM_REAL, 7.5);
  double pos[3] = {-1, -1, -1};
  EXPECT_EQ(position(copy, pos), 0);
  EXPECT_EQ(pos[0], 7.5);
  EXPECT_EQ(pos[1], 0.0);
  // Filled with -1 so that a write of 0 would show. A deleted electrode returns 1 and the caller's
  // array keeps its old value.
  double untouched[3] = {-1, -1, -1};
  EXPECT_EQ(position(deleted, untouched), 1);
  EXPECT_EQ(untouched[0], -1.0);

  cvxEntBlank(0, 1, &e1);
  EXPECT_TRUE(List(true).empty()) << "blanked shapes are left out when asked";
}

TEST_F(ElecRecordTest, RemarkNamesMoveCopiesThatStillExist) {
  const int e1 = Electrode("E01", 1);
  const int c1 = Electrode("E01-1", 2, 20);
  const int c2 = Electrode("E01-2", 2, 40);
  SetItem(c1, "x", VX_ITEM_REAL, 1);
  SetItem(c1, "y", VX_ITEM_REAL, 2);
  SetItem(c1, "z", VX_ITEM_REAL, 3);
  // The ids are kept as comma-separated text, which does not change when a copy is erased. Erasing
  // c2 after this line leaves a stale id that the reader has to drop.
  SetItem(e1, "moveIds", VX_ITEM_TEXT, 0, (std::to_string(c1) + "," + std::to_string(c2)).c_str());
  cvxPartErase(1, &c2);
  const std::vector<ElecInfo> list = List();
  ASSERT_EQ(list.size(), 1u);
  // moveX, moveY and moveZ run parallel to moveIds, so a dropped copy must vanish from all four
  // lists, or later copies would take the wrong coordinates.
  EXPECT_EQ(list[0].moveIds, std::vector<int>{c1});
  EXPECT_EQ(list[0].moveX, std::vector<double>{1});
  EXPECT_EQ(list[0].moveY, std::vector<double>{2});
  EXPECT_EQ(list[0].moveZ, std::vector<double>{3});
  EXPECT_EQ(list[0].remark, "E01-1");
}

TEST_F(ElecRecordTest, MirrorRemarkWithNoteAndEditedNote) {
  const int source = Electrode("E01", 1);
  const int mirror = Electrode("E02", 1, 20);
  SetItem(mirror, "beforeMirrorId", VX_ITEM_INT, source);
  // An unedited note is joined to the mirror mark with a comma, and an empty one adds nothing.
  // With noteModify 1 the note is the whole remark. The "%d %s" row shows that note text must
  // never be used as a format string.
  const struct {
    const char* note;
    int noteModify;
    const char* remark;
  } cases[] = {{"", 0, "E01(Mirror)"},
               {"deep rib", 0, "E01(Mirror), deep rib"},
               {"deep rib", 1, "deep rib"},
               {"%d %s", 1, "%d %s"}};
  for (const auto& c : cases) {
    SetItem(mirror, "note", VX_ITEM_TEXT, 0, c.note);
    SetItem(mirror, "noteModify", VX_ITEM_INT, c.noteModify);
    const std::vector<ElecInfo> list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].mirrorSourceId, source);
    EXPECT_EQ(list[1].remark, c.remark) << "note '" << c.note << "' modified " << c.noteModify;
  }
  // Back to an unedited, empty note, so that the remark consists of the generated mirror mark
  // alone when the source goes. The source id itself stays in the record after the erase.
  SetItem(mirror, "noteModify", VX_ITEM_INT, 0);
  SetItem(mirror, "note", VX_ITEM_TEXT, 0, "");
  cvxPartErase(1, &source);
  const std::vector<ElecInfo> list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].mirrorSourceId, source);
  EXPECT_EQ(list[0].remark, "(Mirror)") << "an erased source leaves its mark without a name";
}

// With the table applied, the registry's allowances and steps (or their defaults) replace
// the electrode's own items and size it. Direction 2 is measured with its opposite, an absent
// direction in world order.
struct TableCase {
  const char* name;
  bool stored;  // addXY 1.5, addZ 2, divXYIdx 2, divZIdx 1 in the registry
  int dir;      // 0: no dir item
  double written[4];  // addXY, addZ, divXYIdx, divZIdx on the shell
  double stock[3];
};

class ElecRecordTableTest : public ElecRecordTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ElecRecordTableTest, TableValuesAreWrittenOnAndSizeTheElectrode) {
  const TableCase& c = GetParam();
  if (c.stored) {
    const char* key = "SOFTWARE\\VEMRA\\Elec";
    test_registry::PutText(HKEY_CURRENT_USER, key, "addXY", "1.5");
    test_registry::PutText(HKEY_CURRENT_USER, key, "addZ", "2");
    test_registry::PutDword(HKEY_CURRENT_USER, key, "divXYIdx", 2);
    test_registry::PutDword(HKEY_CURRENT_USER, key, "divZIdx", 1);
  }
  const int e1 = Electrode("E01", 1);  // 10 x 20 x 30
  if (c.dir) SetItem(e1, "dir", VX_ITEM_INT, c.dir);
  // These items are there to be overwritten: addXY 9 and divXYIdx 1 match neither table row. addZ
  // is not set, so the check below also proves that a missing item gets created.
  SetItem(e1, "addXY", VX_ITEM_REAL, 9);
  SetItem(e1, "divXYIdx", VX_ITEM_INT, 1);
  SetItem(e1, "divZIdx", VX_ITEM_INT, 3);
  const std::vector<ElecInfo> list = List(false, true);
  ASSERT_EQ(list.size(), 1u);
  svxAtItem item;
  const struct {
    const char* name;
    int kind;
  } written[] = {{"addXY", VX_ITEM_REAL}, {"addZ", VX_ITEM_REAL}, {"divXYIdx", VX_ITEM_INT},
                 {"divZIdx", VX_ITEM_INT}};
  // The kind is checked as well as the number, since allowances must be stored as reals and step
  // indexes as integers.
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(Item(e1, written[k].name, &item)) << written[k].name;
    EXPECT_EQ(item.kind, written[k].kind) << written[k].name;
    EXPECT_EQ(item.num, c.written[k]) << written[k].name;
  }
  EXPECT_EQ(list[0].dir, c.dir);
  const double size[3] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(list[0].size[i], size[i], 1e-9);
    EXPECT_NEAR(list[0].stockSize[i], c.stock[i], 1e-9);
  }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// In the first row 10 and 20 are already multiples of five and 30 + 5 = 35 is too. In the second,
// 10 + 1.5 and 20 + 1.5 go up to 12 and 22, while 30 + 2 stays as it is under step 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, ElecRecordTableTest,
    ::testing::Values(
        // Steps of five, 5.0 added along the axis.
        TableCase{"AbsentValuesGiveStepsOfFive", false, 2, {0.0, 5.0, 3, 3}, {10, 20, 35}},
        // 11.5 and 21.5 up to whole units, 32 unrounded.
        TableCase{"StoredValuesReplaceTheItems", true, 0, {1.5, 2.0, 2, 1}, {12, 22, 32}}),
    [](const ::testing::TestParamInfo<TableCase>& i) { return std::string(i.param.name); });

// Sizes are given as the two across the axis, then the one along it. Across, step 1 leaves 20 +
// 1.5 and 30 + 1.5 unrounded; along, step 2 takes 10 + 0.2 = 10.2 up to 11.
TEST_F(ElecRecordTest, OwnItemsSizeTheElectrodeWithoutTheTable) {
  const int e1 = Electrode("E01", 1);  // 10 x 20 x 30 along X for direction 3
  SetItem(e1, "dir", VX_ITEM_INT, 3);
  SetItem(e1, "divXYIdx", VX_ITEM_INT, 1);
  SetItem(e1, "divZIdx", VX_ITEM_INT, 2);
  SetItem(e1, "addXY", VX_ITEM_REAL, 1.5);
  SetItem(e1, "addZ", VX_ITEM_REAL, 0.2);
  SetItem(e1, "refFace", VX_ITEM_TEXT, 0, "12,x,7");
  const std::vector<ElecInfo> list = List();
  ASSERT_EQ(list.size(), 1u);
  // Across the X axis: Y and Z; along it: X.
  const double size[3] = {20, 30, 10}, stock[3] = {21.5, 31.5, 11};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(list[0].size[i], size[i], 1e-9);
    EXPECT_NEAR(list[0].stockSize[i], stock[i], 1e-9);
  }
  // A part of the text that is no number becomes 0 instead of being skipped, so the ids after it
  // keep their places.
  EXPECT_EQ(list[0].refFaceIds, (std::vector<int>{12, 0, 7}));
}

}  // namespace
