// Move and mirror copies of electrodes (KvMoveElec) through the loaded plug-in and its form.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "ostrel/commandctl.h"
#include "ostrel/form.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "test_design_support.h"

namespace {

// Drives the KvMoveElec form the way a user would and checks what its apply leaves in the part,
// the form, the log and the registry. A test builds a source with Electrode, starts the form
// through Open, fills the points (fields 3 and 4 for a move, 7 for a mirror) and applies; the copy
// is then read back through its attribute items, layer, faces and the plug-in's own record list.
// Form, log and part carry state from step to step, so a test clears the log or notes cvxOpCount
// just before the step it wants to judge. Attribute items tie the shapes together: moveIds on a
// source lists its move copies, beforeMoveId and beforeMirrorId point back.
const char kForm[] = "KvMoveElec";
const char kCopies[] = "KvMoveElecTable";
const char kElecKey[] = "SOFTWARE\\VEMRA\\Elec\\";

struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class MoveElecTest : public DesignTest {
 protected:
  // An electrode with every item of the attribute set, its position at the box's centre.
  int Electrode(const char* name, const svxPoint& a, const svxPoint& b, const char* layer = "ELEC") {
    const int body = BoxOn(layer, a, b);
    // The box from (0, 0, -10) to (12, 10, 0) gives (6, 5, -5), the position from which the move
    // tests work out their expected numbers.
    const svxPoint c{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    SetItem(body, "elecSetting", VX_ITEM_INT, 1);
    SetItem(body, "elecName", VX_ITEM_TEXT, 0, name);
    SetItem(body, "note", VX_ITEM_TEXT, 0, "rib");
    SetItem(body, "noteModify", VX_ITEM_INT, 0);
    // Left empty here because the face ids exist once the body is made; the mirror tests pick
    // faces and overwrite it.
    SetItem(body, "refFace", VX_ITEM_TEXT, 0, "");
    SetItem(body, "material", VX_ITEM_TEXT, 0, "CU");
    SetItem(body, "dir", VX_ITEM_INT, 1);
    SetItem(body, "roughNum", VX_ITEM_INT, 2);
    SetItem(body, "finishNum", VX_ITEM_INT, 1);
    SetItem(body, "divXYIdx", VX_ITEM_INT, 3);
    SetItem(body, "divZIdx", VX_ITEM_INT, 2);
    SetItem(body, "boxStep", VX_ITEM_INT, 1);
    SetItem(body, "refZIdx", VX_ITEM_INT, -1);
    // The item holds the id of a point entity at the same place as x, y and z, so a correct copy
    // needs a point of its own as well as new numbers.
    SetItem(body, "idPt", VX_ITEM_INT, Point(c));
    SetItem(body, "roughGap", VX_ITEM_REAL, -0.2);
    SetItem(body, "finishGap", VX_ITEM_REAL, -0.07);
    SetItem(body, "addXY", VX_ITEM_REAL, 0.0);
    SetItem(body, "addZ", VX_ITEM_REAL, 5.0);
    SetItem(body, "x", VX_ITEM_REAL, c.x);
    SetItem(body, "y", VX_ITEM_REAL, c.y);
    SetItem(body, "z", VX_ITEM_REAL, c.z);
    return body;
  }
  // The form started for a copy type, with the source picked and its field event seen.
  void Open(int type, int source, const char* suffix = nullptr) {
    // Types count from 0 (0 move, 1 mirror) while the form's entries count from 1. The type's
    // callback writes the suffix field, so a suffix of the test's own has to be filled in after
    // it. With source 0 the pick field stays empty, which the tests of a missing source use.
    StartCommand(kForm);
    Select(1, type + 1);
    Callback(1);
    if (suffix) FillItem(11, suffix);
    if (source) {
      PickIdsInto(2, {source});
      Callback(2);
    }
  }
  void ChooseLayer(int choice) {
    // The list has four entries, for choices 0 to 3; picking one and running its callback is how a
    // user sets the choice.
    if (choice < 4) {
      Select(9, choice + 1);
      Callback(9);
    } else {
      Var<int32_t>("VgKvMoveElecLayerIdx") = choice;  // a stored choice past the list: no entry makes it
    }
  }
  int MoveCopy(int source, const svxPoint& from, const svxPoint& to) {
    Open(0, source);
    PointInto(3, from);
    PointInto(4, to);
    // Zero from the apply does not prove that a copy was made. If none was, the result is simply
    // the last shape there is, possibly the source, which is why the first test asserts that the
    // two ids differ.
    EXPECT_EQ(Apply(), 0);
    return NewestShape();
  }
  static int NewestShape() {
    const std::vector<int> s = Shapes();
    return s.empty() ? 0 : s.back();
  }
  static std::string Text(int shell, const char* name) {
    svxAtItem item;
    return Item(shell, name, &item) ? item.text : "<none>";
  }
  // Gives -999 for a missing item, a number that no expected value here uses, so an absent item
  // cannot pass for a zero.
  static double Num(int shell, const char* name) {
    svxAtItem item;
    return Item(shell, name, &item) ? item.num : -999;
  }
  static int Kind(int shell, const char* name) {
    svxAtItem item;
    return Item(shell, name, &item) ? item.kind : -1;
  }
  static std::string Layer(int id) {
    char name[32] = "";
    cvxEntLayer(id, name);
    return name;
  }
  static Rgb ColorOf(int face) {
    Rgb c{};
    EXPECT_EQ(cvxEntRgbGet(face, &c.r, &c.g, &c.b), 0);
    return c;
  }
  // The middle of the bounding box equals the face's centre for the flat rectangular faces used
  // here; it would not do for a curved or L-shaped face.
  static svxPoint FaceCentre(int face) {
    svxBndBox b{};
    EXPECT_EQ(cvxEntBndBox(face, &b), 0);
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
  }
  static double FaceArea(int face) {
    double a = 0;
    EXPECT_EQ(cvxFaceGetArea(face, 0.01, &a), 0);
    return a;
  }
  static std::vector<int> Faces(int shape) {
    int n = 0, *ids = nullptr;
    cvxPartInqShapeFaces(shape, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  // Checks existence first, in whatever class, so a stale id after an undo gives false. The point
  // is then recognised by its box: the lower corner at p and no width.
  static bool PointAt(int id, const svxPoint& p) {
    svxBndBox b{};
    if (!cvxEntExists(id, -1) || cvxEntBndBox(id, &b) != 0) return false;
    return std::abs(b.xMin - p.x) < 1e-9 && std::abs(b.yMin - p.y) < 1e-9 && std::abs(b.zMin - p.z) < 1e-9 &&
           b.xMax - b.xMin < 1e-9;
  }
  // Asks the plug-in for its list, so the tests see how it reads the written items back. A move
  // copy is folded into its source's record, while a mirror copy gets a record of its own.
  std::vector<ElecInfo> Records() {
    std::vector<ElecInfo> list;
    Fn<void (*)(std::vector<ElecInfo>&, bool, bool)>("GetElecInfoList")(list, false, false);
    return list;
  }
  static std::string RegText(const char* name) {
    return test_registry::Stored(HKEY_CURRENT_USER, kElecKey, name);
  }
  // Matches the logged response with its mode, so the same text shown in another way would not
  // count.
  bool Responded(const std::string& text) const { return LogHas("response: (mode 1) " + text); }
};

TEST_F(MoveElecTest, AMoveCopyCarriesItsItemsPointAndLayerAndIsListedOnItsSource) {
  const int src = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  // Making the source may log as well; clearing here ties the later log check to the copy.
  ostrel::ClearLog();
  const int copy = MoveCopy(src, {0, 0, 0}, {100, 20, 12.3456789});
  ASSERT_NE(copy, src);
  EXPECT_EQ(ostrel::FormItem(kForm, 8), "E01");

  const svxPoint p{106, 25, 7.346};  // the source at (6, 5, -5), moved and rounded
  // Three groups are covered: items rewritten for the copy (elecSetting 2, position, name), items
  // emptied (moveIds, note) and items carried over (material, roughNum). The kind is compared too,
  // since a number stored under the wrong kind could still read back equal.
  const struct {
    const char* name;
    int kind;
    double num;
    const char* text;
  } items[] = {{"elecSetting", VX_ITEM_INT, 2, ""},  {"beforeMoveId", VX_ITEM_INT, double(src), ""},
               {"x", VX_ITEM_REAL, p.x, ""},         {"y", VX_ITEM_REAL, p.y, ""},
               {"z", VX_ITEM_REAL, p.z, ""},         {"elecName", VX_ITEM_TEXT, 0, "E01_Move"},
               {"moveIds", VX_ITEM_TEXT, 0, ""},     {"note", VX_ITEM_TEXT, 0, ""},
               {"material", VX_ITEM_TEXT, 0, "CU"},  {"roughNum", VX_ITEM_INT, 2, ""}};
  for (const auto& it : items) {
    svxAtItem got;
    ASSERT_TRUE(Item(copy, it.name, &got)) << it.name;
    EXPECT_EQ(got.kind, it.kind) << it.name;
    if (it.kind == VX_ITEM_TEXT)
      EXPECT_STREQ(got.text, it.text) << it.name;
    else
      EXPECT_NEAR(got.num, it.num, 1e-9) << it.name;
  }
  char tag[256] = "";
  cvxEntName(copy, tag);
  EXPECT_STREQ(tag, "E01_Move");
  const int point = static_cast<int>(Num(copy, "idPt"));
  // Sharing the source's point would tie two electrodes to one position entity.
  EXPECT_NE(point, static_cast<int>(Num(src, "idPt")));
  EXPECT_TRUE(PointAt(point, p));
  EXPECT_EQ(Layer(copy), "E01_Move");
  EXPECT_EQ(Layer(point), "E01_Move");
  EXPECT_EQ(ShapeBox(copy).xMin, 100.0);

  // The source keeps its items with their kinds and lists the copy.
  EXPECT_EQ(Text(src, "moveIds"), std::to_string(copy));
  EXPECT_EQ(Kind(src, "x"), VX_ITEM_REAL);
  EXPECT_EQ(Kind(src, "dir"), VX_ITEM_INT);
  EXPECT_EQ(Kind(src, "elecName"), VX_ITEM_TEXT);
  EXPECT_EQ(Num(src, "divZIdx"), 2);
  EXPECT_EQ(Num(src, "elecSetting"), 1);
  const std::vector<ElecInfo> list = Records();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].moveIds, std::vector<int>{copy});
  ASSERT_EQ(list[0].moveX.size(), 1u);
  EXPECT_DOUBLE_EQ(list[0].moveZ[0], p.z);
  // The remark joins the copy's name with the note of the source, as the copy's own note was
  // emptied.
  EXPECT_EQ(list[0].remark, "E01_Move, rib");

  ASSERT_EQ(ostrel::TableRows(kCopies, 10), 1);
  EXPECT_EQ(ostrel::TableCell(kCopies, 10, 0, 0), "1");
  EXPECT_EQ(ostrel::TableCell(kCopies, 10, 0, 1), "(106, 25, 7.346)");
  EXPECT_EQ(RegText("MoveElecName"), "_Move");
  EXPECT_TRUE(LogHas("send ~CdLyrListRegen"));
  // The newest operation took the history name: no other can have it.
  int n = 0, *ops = nullptr;
  cvxPartHistList(0, &n, &ops);
  // With at least two operations, ops[0] is not the newest one, so the refused rename below shows
  // that another operation holds the name. ElecCopy2 being free shows that one copy used up one
  // number.
  ASSERT_GT(n, 1);
  EXPECT_NE(cvxPartHistRename(ops[0], "ElecCopy1", ""), 0);
  EXPECT_EQ(cvxPartHistRename(ops[0], "ElecCopy2", ""), 0);
  cvxMemFree(ops);

  // One undo takes the copy back whole.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_FALSE(cvxEntExists(copy, VX_CLASS_SHAPE));
  EXPECT_FALSE(cvxEntExists(point, -1));
  EXPECT_FALSE(cvxLayerExists("E01_Move"));
  // The item was added by the copy, so the undo has to remove it altogether; an empty text would
  // show a half undone apply.
  EXPECT_EQ(Text(src, "moveIds"), "<none>");
}

TEST_F(MoveElecTest, TheNextApplyReusesTheSourceAndFromPointAndAppendsToTheList) {
  const int src = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  const int first = MoveCopy(src, {0, 0, 0}, {50, 0, 0});
  // The host clears the picks after an apply; the next preview puts them back.
  EXPECT_EQ(Preview(), 0);
  // Starts at 0, so the id found afterwards must come from the field that the preview refilled.
  int again = 0;
  ASSERT_EQ(cvxDataGetEnt(ostrel::ActiveDataId(), 2, &again), 0);
  EXPECT_EQ(again, src);
  svxPoint from{};
  ASSERT_EQ(cvxDataGetPnt(ostrel::ActiveDataId(), 3, &from), 0);
  EXPECT_EQ(from.x, 0.0);
  // Source and start point are back, so the focus goes to the one field still to be filled, the
  // target point.
  EXPECT_EQ(ostrel::FormFocus(kForm), 4);
  PointInto(4, {0, 30, 0});
  ASSERT_EQ(Apply(), 0);
  const int second = NewestShape();
  // The list keeps the order of making. The second target moves the source's (6, 5, -5) by 30 in
  // Y, which gives the (6, 35, -5) in the table.
  EXPECT_EQ(Text(src, "moveIds"), std::to_string(first) + "," + std::to_string(second));
  ASSERT_EQ(ostrel::TableRows(kCopies, 10), 2);
  EXPECT_EQ(ostrel::TableCell(kCopies, 10, 1, 0), "2");
  EXPECT_EQ(ostrel::TableCell(kCopies, 10, 1, 1), "(6, 35, -5)");

  // A copy that is gone since is left out of the table, which counts on without a gap.
  ASSERT_EQ(cvxPartErase(1, &first), 0);
  // Picking the source again runs the field event that fills the table anew; erasing a copy does
  // not by itself reach the form.
  PickIdsInto(2, {src});
  Callback(2);
  ASSERT_EQ(ostrel::TableRows(kCopies, 10), 1);
  EXPECT_EQ(ostrel::TableCell(kCopies, 10, 0, 0), "1");
  EXPECT_EQ(ostrel::TableCell(kCopies, 10, 0, 1), "(6, 35, -5)");
}

TEST_F(MoveElecTest, MovePositionsRoundToThreeDecimalsHalvesAwayFromZero) {
  const auto round = Fn<double (*)(double)>("RoundMovePosition");
  // The inputs are doubles, not decimals. The double nearest 1.2345 lies just below the half and
  // goes to 1.234, while the one nearest -0.0005 lies just beyond it and goes to -0.001.
  const struct {
    double in, out;
  } cases[] = {{12.3456789, 12.346}, {99.99951, 100.0}, {0.00049, 0.0},    {-0.0005, -0.001},
               {1.2345, 1.234},      {-7.25, -7.25},    {-12.3456, -12.346}, {300000.0004, 300000.0},
               {-250000.1236, -250000.124}};
  for (const auto& c : cases) EXPECT_NEAR(round(c.in), c.out, 1e-9) << c.in;
  // Doubles of this size are 0.5 apart, so there are no decimals to round and the value must come
  // back exactly; scaled by 1000 it would pass 2^53, where whole numbers are no longer all exact.
  EXPECT_EQ(round(3e15), 3e15);
}

// A mirror copy of a block at (80, 10, 5) with three reference faces, through each plane.
struct MirrorCase {
  // Counts from 0 for the planes normal to X, Y and Z. The position is the image of the block's
  // centre: with the plane at x 100, x 80 goes to 2 * 100 - 80 = 120.
  int plane;
  svxPoint through, position;
  // Where the images of the top, the -X side and the -Y side lie.
  svxPoint top, minusX, minusY;
};

// GoogleTest finds this by its name and argument type and prints it for a failing case in place of
// the raw bytes.
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << "plane " << c.plane; }

class MirrorTest : public MoveElecTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, AMirrorCopyFindsItsReferenceFacesAndEveryFaceGetsItsColourBack) {
  const MirrorCase& mc = GetParam();
  const int src = Electrode("E01", {70, 0, 0}, {90, 20, 10});
  const int top = PickAt({80, 10, 10}, VX_CLASS_FACE), minusX = PickAt({70, 10, 5}, VX_CLASS_FACE),
            minusY = PickAt({80, 0, 5}, VX_CLASS_FACE), plusY = PickAt({80, 20, 5}, VX_CLASS_FACE);
  // The order matters: the copy's list is later compared entry by entry with the images of top, -X
  // side and -Y side.
  SetItem(src, "refFace", VX_ITEM_TEXT, 0,
          (std::to_string(top) + "," + std::to_string(minusX) + "," + std::to_string(minusY)).c_str());
  ASSERT_EQ(cvxEntRgbSet(top, 10, 20, 30), 0);
  ASSERT_EQ(cvxEntRgbSet(minusX, 40, 50, 60), 0);
  // A face that already shows the first marker colour must not be taken for a reference face.
  ASSERT_EQ(cvxEntRgbSet(plusY, 253, 253, 253), 0);
  // This face gets no colour from the test, so its default is noted now, before the apply marks
  // the reference faces with colours of its own.
  const Rgb minusYBefore = ColorOf(minusY);
  // Taken before the form runs, so a mirror plane left behind would show up among the entities
  // newer than this.
  const int count = cvxOpCount();

  Open(1, src);
  Select(6, mc.plane + 1);
  Callback(6);
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "_Mirror");
  PointInto(7, mc.through);
  ASSERT_EQ(Apply(), 0);
  const int copy = NewestShape();
  ASSERT_NE(copy, src);

  // Splits the id list at its commas: atoi stops at the comma, the loop then steps over it, and an
  // empty text gives an empty list.
  const std::vector<int> refs = [&] {
    std::vector<int> ids;
    const std::string text = Text(copy, "refFace");
    for (const char* p = text.c_str(); *p;) {
      ids.push_back(std::atoi(p));
      while (*p && *p != ',') ++p;
      if (*p) ++p;
    }
    return ids;
  }();
  ASSERT_EQ(refs.size(), 3u) << Text(copy, "refFace");
  const std::vector<int> copyFaces = Faces(copy);
  const svxPoint want[3] = {mc.top, mc.minusX, mc.minusY};
  const int sources[3] = {top, minusX, minusY};
  for (int i = 0; i < 3; ++i) {
    // The copy takes over the source's items, so an id left unchanged would still name a face of
    // the source. Membership in the copy's own faces rules that out before place and area are
    // compared.
    ASSERT_NE(std::find(copyFaces.begin(), copyFaces.end(), refs[i]), copyFaces.end()) << i;
    const svxPoint c = FaceCentre(refs[i]);
    EXPECT_NEAR(c.x, want[i].x, 1e-6) << i;
    EXPECT_NEAR(c.y, want[i].y, 1e-6) << i;
    EXPECT_NEAR(c.z, want[i].z, 1e-6) << i;
    EXPECT_NEAR(FaceArea(refs[i]), FaceArea(sources[i]), 1e-3) << i;
  }
  EXPECT_EQ(ColorOf(top), (Rgb{10, 20, 30}));
  EXPECT_EQ(ColorOf(minusX), (Rgb{40, 50, 60}));
  EXPECT_EQ(ColorOf(minusY), minusYBefore);
  // The image must show the source's real colour, not the marker by which it was found.
  EXPECT_EQ(ColorOf(refs[0]), (Rgb{10, 20, 30}));
  EXPECT_EQ(ColorOf(refs[1]), (Rgb{40, 50, 60}));
  EXPECT_EQ(ColorOf(refs[2]), minusYBefore);

  EXPECT_EQ(Num(copy, "beforeMirrorId"), src);
  EXPECT_EQ(Num(copy, "jigId"), 0);
  // A mirror copy keeps 1 and so counts as an electrode itself; a move copy gets 2.
  EXPECT_EQ(Num(copy, "elecSetting"), 1) << "carried over from the source";
  EXPECT_EQ(Text(copy, "elecName"), "E01_Mirror");
  EXPECT_EQ(Text(copy, "note"), "");
  const svxPoint pos{Num(copy, "x"), Num(copy, "y"), Num(copy, "z")};
  EXPECT_NEAR(pos.x, mc.position.x, 1e-9);
  EXPECT_NEAR(pos.y, mc.position.y, 1e-9);
  EXPECT_NEAR(pos.z, mc.position.z, 1e-9);
  const int point = static_cast<int>(Num(copy, "idPt"));
  EXPECT_TRUE(PointAt(point, mc.position));
  EXPECT_EQ(Layer(copy), "E01_Mirror");
  EXPECT_EQ(Layer(point), "E01_Mirror");
  EXPECT_EQ(Text(src, "moveIds"), "<none>") << "a mirror copy is not listed on its source";
  EXPECT_EQ(RegText("MirrorElecName"), "_Mirror");
  int n = 0, *datums = nullptr;
  cvxEntNewList(count, 95, &n, &datums);
  cvxMemFree(datums);
  EXPECT_EQ(n, 0) << "the mirror plane is erased";

  const std::vector<ElecInfo> list = Records();
  ASSERT_EQ(list.size(), 2u);
  // The order of the two records is not relied on; the one whose first body is the copy is taken.
  const ElecInfo& mirrored = list[0].bodyIds[0] == copy ? list[0] : list[1];
  EXPECT_EQ(mirrored.mirrorSourceId, src);
  EXPECT_EQ(mirrored.remark, "E01(Mirror)");
}

// The expected points are worked out by hand. For the second case, through y 30, the centre goes
// from y 10 to 50 and the -Y side from 0 to 60; for the third, through z 0, the top goes from 10
// to -10.
INSTANTIATE_TEST_SUITE_P(Planes, MirrorTest,
                         ::testing::Values(MirrorCase{0, {100, 0, 0}, {120, 10, 5}, {120, 10, 10}, {130, 10, 5}, {120, 0, 5}},
                                           MirrorCase{1, {0, 30, 0}, {80, 50, 5}, {80, 50, 10}, {70, 50, 5}, {80, 60, 5}},
                                           MirrorCase{2, {0, 0, 0}, {80, 10, -5}, {80, 10, -10}, {70, 10, -5}, {80, 0, -5}}),
                         [](const auto& info) { return "NormalTo" + std::string(1, "XYZ"[info.param.plane]); });

TEST_F(MoveElecTest, AMirrorThatGivesNoShapeWritesNothingAndGivesTheColoursBack) {
  const int src = Electrode("E01", {70, 0, 0}, {90, 20, 10});
  const int top = PickAt({80, 10, 10}, VX_CLASS_FACE);
  SetItem(src, "refFace", VX_ITEM_TEXT, 0, std::to_string(top).c_str());
  ASSERT_EQ(cvxEntRgbSet(top, 10, 20, 30), 0);
  ostrel::SetHostCommandStandIn("FtMirrorGeom", [](int) { return 1; });
  const int count = cvxOpCount();
  const size_t shapes = Shapes().size();
  ostrel::ClearLog();
  Open(1, src);
  PointInto(7, {100, 0, 0});
  EXPECT_EQ(Apply(), 0);
  ostrel::SetHostCommandStandIn("FtMirrorGeom", nullptr);
  EXPECT_EQ(Shapes().size(), shapes);
  int n = 0, *made = nullptr;
  cvxEntNewList(count, -1, &n, &made);
  cvxMemFree(made);
  EXPECT_EQ(n, 0) << "no copy, point or plane is left";
  EXPECT_EQ(ColorOf(top), (Rgb{10, 20, 30}));
  EXPECT_FALSE(cvxLayerExists("E01_Mirror"));
  EXPECT_FALSE(LogHas("send ~CdLyrListRegen"));
  // The suffix is stored with a finished copy; storing it here would make a failed mirror change
  // the next session's default.
  EXPECT_EQ(RegText("MirrorElecName"), "");
}

// A face listed over and over: only its last mark reaches the mirror image, and the copy's list
// of zeros and that face outgrows the item.
TEST_F(MoveElecTest, AReferenceFaceListThatOutgrowsItsItemIsCutAfterAWholeIdAndTold) {
  const int src = Electrode("E01", {70, 0, 0}, {90, 20, 10});
  const int top = PickAt({80, 10, 10}, VX_CLASS_FACE);
  // 128 one-digit ids and 127 commas make exactly 255 bytes, the longest text the item takes. A
  // longer id would make the source's own list too long before the mirror starts.
  ASSERT_LT(top, 10) << "the case needs a one-digit face id";
  std::string refs = std::to_string(top);
  for (int i = 1; i < 128; ++i) refs += "," + std::to_string(top);
  ASSERT_EQ(refs.size(), 255u);
  SetItem(src, "refFace", VX_ITEM_TEXT, 0, refs.c_str());
  ASSERT_EQ(cvxEntRgbSet(top, 10, 20, 30), 0);
  Open(1, src);
  PointInto(7, {100, 0, 0});
  ASSERT_EQ(Apply(), 0);
  const int copy = NewestShape();
  const std::string got = Text(copy, "refFace");
  // 127 zeros and 126 commas are 253 bytes. The found face's id has at least two digits, so with
  // its comma it would need 256 and is left out whole.
  EXPECT_EQ(got.size(), 253u) << got;
  EXPECT_EQ(got.find_first_not_of("0,"), std::string::npos) << "only whole ids: " << got;
  EXPECT_NE(MessageLine().find("do not all fit"), std::string::npos);
  // The face was marked once per entry, so giving back the colour seen at a later entry would
  // leave a marker on it; the colour from before the first mark has to win.
  EXPECT_EQ(ColorOf(top), (Rgb{10, 20, 30}));
  EXPECT_EQ(ColorOf(PickAt({120, 10, 10}, VX_CLASS_FACE)), (Rgb{10, 20, 30}));
}

TEST_F(MoveElecTest, ThePreviewShowsTheMirrorPlaneOnlyInItsEchoAndComesBackToThePlanePoint) {
  const int src = Electrode("E01", {70, 0, 0}, {90, 20, 10});
  Open(1, src);
  PointInto(7, {100, 0, 0});
  const int count = cvxOpCount();
  ostrel::ClearLog();
  EXPECT_EQ(Preview(), 0);
  // The preview's datum shows up in the log alone; the entity list below proves that the part got
  // none.
  EXPECT_TRUE(LogHas("preview datum at (100, 0, 0) normal (-1, 0, 0)"));
  int n = 0, *made = nullptr;
  cvxEntNewList(count, -1, &n, &made);
  cvxMemFree(made);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(ostrel::FormFocus(kForm), 7);
  int again = 0;
  ASSERT_EQ(cvxDataGetEnt(ostrel::ActiveDataId(), 2, &again), 0);
  EXPECT_EQ(again, src);
}

TEST_F(MoveElecTest, APickThatIsNoElectrodeIsRefusedWithMessageEight) {
  const int src = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  const int copy = MoveCopy(src, {0, 0, 0}, {50, 0, 0});
  EndCommand();
  const int plain = Box({200, 0, 0}, {210, 10, 10});
  // Two ways of not being an original: the move copy carries elecSetting 2, the plain box has no
  // electrode items at all.
  for (int picked : {copy, plain}) {
    ostrel::ClearLog();
    Open(0, picked);
    EXPECT_EQ(Preview(), 0);
    EXPECT_TRUE(Responded("The picked shape is not an electrode. Pick an original electrode.")) << picked;
    int left = 0;
    // A result other than zero means that the field holds no pick: the preview cleared it along
    // with its message.
    EXPECT_NE(cvxDataGetEnt(ostrel::ActiveDataId(), 2, &left), 0);
    EXPECT_EQ(ostrel::TableRows(kCopies, 10), 0);
    // The apply refuses it as well, and nothing is copied onto the copy.
    PickIdsInto(2, {picked});
    PointInto(3, {0, 0, 0});
    PointInto(4, {0, 50, 0});
    const size_t shapes = Shapes().size();
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Shapes().size(), shapes);
    EndCommand();
  }
  EXPECT_EQ(Text(copy, "moveIds"), "");
}

TEST_F(MoveElecTest, TheHostPlaneListIsOpenedAndEscapedOncePerLoad) {
  // Counts over the whole log, which is not cleared in this test, so the expected totals run on: 1
  // after two starts, 2 after the reload.
  auto sends = [&] {
    int n = 0;
    for (const auto& l : Log()) n += l == "command: send !CdPlnAll";
    return n;
  };
  for (int i = 0; i < 2; ++i) {
    StartCommand(kForm);
    EndCommand();
  }
  EXPECT_EQ(sends(), 1);
  EXPECT_TRUE(LogHas("send: |FormEscape"));
  // The memory of having opened the list lives in the plug-in, so unloading it must bring the step
  // back once.
  UnloadPlugin("KV_ElecUtil");
  LoadPlugin("KV_ElecUtil");
  StartCommand(kForm);
  EXPECT_EQ(sends(), 2);
  EXPECT_EQ(ostrel::ActiveCommand(), kForm) << "the escape closes the host's form alone";
}

TEST_F(MoveElecTest, TheFormShowsTheFieldsOfItsTypeAndKeepsItsChoices) {
  Open(1, 0);
  // Choice 2 is the named layer, the one choice here that shows the name field 10.
  ChooseLayer(2);
  for (int f : {3, 4, 5, 15}) EXPECT_EQ(ostrel::FormVisibility(kForm, f), 0) << f;
  for (int f : {6, 7, 10}) EXPECT_EQ(ostrel::FormVisibility(kForm, f), 1) << f;
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "_Mirror");
  Select(1, 1);  // move
  Callback(1);
  for (int f : {3, 4, 5}) EXPECT_EQ(ostrel::FormVisibility(kForm, f), 1) << f;
  for (int f : {6, 7}) EXPECT_EQ(ostrel::FormVisibility(kForm, f), 0) << f;
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "_Move");
  EXPECT_EQ(ostrel::FormFocus(kForm), 2);
  EXPECT_EQ(RegText("MoveElecType"), "dword:0");
  FillItem(11, "_복사");
  Callback(11);
  // Stored by the field's own event, without an apply. The numeric choices below are stored
  // counting from 0, so entry 3 of the plane list becomes 2.
  EXPECT_EQ(RegText("MoveElecName"), "_복사");
  Select(9, 1);
  Callback(9);
  EXPECT_EQ(ostrel::FormVisibility(kForm, 10), 0);
  EXPECT_EQ(RegText("MoveElecLayerIdx"), "dword:0");
  Select(6, 3);
  Callback(6);
  EXPECT_EQ(RegText("MoveElecPtIdx"), "dword:2");
}

// Layers by choice, and names the host cannot take.
TEST_F(MoveElecTest, LayerChoicesNameTheCopysLayerAndTooLongNamesMakeNothing) {
  const int src = Electrode("전극01", {0, 0, -10}, {12, 10, 0}, "SRC");
  ASSERT_EQ(cvxLayerAdd("WORK"), 0);
  // The active layer must differ from the source's SRC, or choices 1 and 3 could not be told
  // apart.
  ASSERT_EQ(cvxLayerActivate("WORK"), 0);
  const struct {
    int choice;
    const char* named;
    const char* layer;
  } cases[] = {{0, "", "전극01_이동"}, {1, "", "WORK"}, {2, "복사층", "복사층"}, {3, "", "SRC"}, {7, "", "SRC"}};
  for (const auto& c : cases) {
    Open(0, src, "_이동");
    ChooseLayer(c.choice);
    // Filled for every case, with an empty text where the choice does not use it, so a name from
    // an earlier round cannot slip in.
    FillItem(10, c.named);
    PointInto(3, {0, 0, 0});
    PointInto(4, {0, 40, 0});
    ASSERT_EQ(Apply(), 0) << c.choice;
    const int copy = NewestShape();
    EXPECT_EQ(Layer(copy), c.layer) << c.choice;
    EXPECT_EQ(Layer(static_cast<int>(Num(copy, "idPt"))), c.layer) << c.choice;
    EXPECT_EQ(Text(copy, "elecName"), "전극01_이동");
    EndCommand();
  }

  // A copy name past 255 bytes is cut, never inside a character.
  std::string base;
  for (int i = 0; i < 84; ++i) base += "전";
  Open(0, src, "_이동");
  // The source's own layer is chosen because a layer made from so long a copy name would be
  // refused and no copy would be made.
  ChooseLayer(3);
  // Field 8 holds the name the copy is built from; overwriting it after the pick gives 84
  // characters of three bytes each, 252 in all. The first character of the suffix brings 253, and
  // the next would need 256.
  FillItem(8, base);
  PointInto(3, {0, 0, 0});
  PointInto(4, {0, 40, 0});
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(Text(NewestShape(), "elecName"), base + "_") << "252 bytes and the '_': the next character would not fit";
  EndCommand();

  // A layer of 32 bytes, named or made from the copy name: a message and no copy.
  const std::string moves = Text(src, "moveIds");
  const size_t shapes = Shapes().size();
  for (int choice : {2, 0}) {
    ostrel::ClearLog();
    // For choice 0 the layer comes from the copy name: 8 bytes of source name and 28 of suffix
    // make 36, above the limit of 31, although it has far fewer characters. For choice 2 the 32
    // letters in field 10 are one too many.
    Open(0, src, choice == 0 ? "_가나다라마바사아자" : "_Move");
    ChooseLayer(choice);
    FillItem(10, std::string(32, 'L'));
    PointInto(3, {0, 0, 0});
    PointInto(4, {0, 40, 0});
    EXPECT_EQ(Apply(), 1) << choice;
    EXPECT_EQ(Shapes().size(), shapes) << choice;
    EXPECT_NE(MessageLine().find("at most 31 characters"), std::string::npos) << choice;
    EndCommand();
  }
  EXPECT_EQ(Text(src, "moveIds"), moves);
  // Layer choice 2 without a name, and no source: nothing is tried.
  Open(0, src);
  ChooseLayer(2);
  FillItem(10, "");
  EXPECT_EQ(Apply(), 1);
  EndCommand();
  Open(0, 0);
  ChooseLayer(0);
  EXPECT_EQ(Apply(), 1);
}

TEST_F(MoveElecTest, AMissingPointCopiesNothingAndRenamesNoHistory) {
  const int src = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  Open(0, src, "_X");
  PointInto(3, {0, 0, 0});
  const size_t shapes = Shapes().size();
  ostrel::ClearLog();
  // An open point field is not an error to the apply, unlike a bad layer or a missing source,
  // which give 1; so the checks below, not the result, show that nothing happened.
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(RegText("MoveElecName"), "");
  EXPECT_FALSE(LogHas("send ~CdLyrListRegen"));
  EXPECT_EQ(Text(src, "moveIds"), "<none>");
}

TEST_F(MoveElecTest, AFullListOfCopiesIsToldAndNeverCutInsideAnId) {
  const int src = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  // The loop below stops at 41 ids of five digits and 40 commas, 245 bytes. A comma and a short id
  // would still fit in 255, but a ten-digit id would not, and the apply refuses at this length.
  std::string full;
  while (full.size() < 245) full += (full.empty() ? "" : ",") + std::string("99999");
  SetItem(src, "moveIds", VX_ITEM_TEXT, 0, full.c_str());
  Open(0, src);
  PointInto(3, {0, 0, 0});
  PointInto(4, {0, 40, 0});
  const size_t shapes = Shapes().size();
  EXPECT_EQ(Apply(), 1);
  // The refusal has to come before the copying; a copy made first would stand in the part without
  // being listed on its source.
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_NE(MessageLine().find("is full"), std::string::npos);
  EXPECT_EQ(Text(src, "moveIds"), full);
}

TEST_F(MoveElecTest, ASourceWithoutMostItemsIsCopiedWithTheDefaults) {
  const int src = Box({0, 0, 0}, {10, 10, 10});
  SetItem(src, "elecSetting", VX_ITEM_INT, 1);
  Open(0, src, "_M");
  PointInto(3, {0, 0, 0});
  PointInto(4, {20, 0, 0});
  ASSERT_EQ(Apply(), 0);
  const int copy = NewestShape();
  ASSERT_NE(copy, src);
  EXPECT_EQ(Text(copy, "elecName"), "_M");
  // Missing x, y and z count as 0 and are then moved, so the result is 20 and not the 25 that the
  // moved centre of the box would give.
  EXPECT_EQ(Num(copy, "x"), 20.0);
  EXPECT_EQ(Num(copy, "y"), 0.0);
  EXPECT_EQ(Text(src, "moveIds"), std::to_string(copy));
  EXPECT_EQ(Text(src, "dir"), "<none>") << "nothing is invented on the source";
  // A mirror of it has no reference faces to find.
  EndCommand();
  Open(1, src, "_R");
  PointInto(7, {50, 0, 0});
  ASSERT_EQ(Apply(), 0);
  const int mirror = NewestShape();
  // The same zero position mirrored in the plane at x 50 gives 2 * 50 - 0 = 100.
  EXPECT_EQ(Num(mirror, "x"), 100.0);
  EXPECT_EQ(Text(mirror, "refFace"), "<none>");
}

}  // namespace
