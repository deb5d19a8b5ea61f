// Jigs, placement, the move utility and repositioning, run through their forms in the host.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_design_support.h"

namespace {

using InfoListFn = void (*)(std::vector<ElecInfo>&, bool, bool);

// Runs the jig, placement, move and repositioning commands through their forms and measures the
// geometry they leave. A test starts a command, fills its fields by number, fires callbacks or
// previews, and applies. What an apply created is found by taking cvxOpCount just before it and
// asking for the shapes made since. Some settings live in plug-in variables rather than in a form
// field, so they are set or read by name, and the placement's turn count carries over from one run
// of the form to the next.
class PositioningTest : public DesignTest {
 protected:
  static std::vector<int> NewShapes(int since) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(since, VX_CLASS_SHAPE, &n, &ids);
    std::vector<int> out(ids, ids + n);
    // The host allocates the list, so it is copied into the vector first and then handed back.
    // With n at 0 and ids still null, the range and the result are empty.
    cvxMemFree(ids);
    return out;
  }
  static int ItemNum(int shell, const char* name) {
    svxAtItem it;
    // A missing item gives -999, which cannot be confused with the -1 that marks a laid-out copy.
    return Item(shell, name, &it) ? static_cast<int>(it.num) : -999;
  }
  // An electrode box with its position items (direction 1, its top along +Z).
  int Electrode(const std::string& name, const svxPoint& a, const svxPoint& b, int dir = 1) {
    const int id = Box(a, b);
    SetItem(id, "elecSetting", VX_ITEM_INT, 1);
    SetItem(id, "elecName", VX_ITEM_TEXT, 0, name.c_str());
    SetItem(id, "dir", VX_ITEM_INT, dir);
    // The x and y items are the middle of the box but z is its top: (0, 0, 0) to (20, 10, 12)
    // gives (10, 5, 12).
    SetItem(id, "x", VX_ITEM_REAL, (a.x + b.x) / 2);
    SetItem(id, "y", VX_ITEM_REAL, (a.y + b.y) / 2);
    SetItem(id, "z", VX_ITEM_REAL, b.z);
    // The name also goes on the entity itself, where cvxEntName reads it. EXPECT is used because
    // ASSERT cannot return from a function with a result.
    EXPECT_EQ(cvxEntSetNameTag(id, name.c_str()), 0);
    return id;
  }
  // The jig's top face pick: a face of x by y on top of a 10 high box at the origin.
  int TopFace(double x, double y, double x0 = 0, double y0 = 0) {
    // The box stays in the part as its newest shape, which is why callers can fetch it with
    // Shapes().back() right after the pick.
    Box({x0, y0, 0}, {x0 + x, y0 + y, 10});
    return PickAt({x0 + x / 2, y0 + y / 2, 10}, VX_CLASS_FACE);
  }
  std::string Inserted() const {
    std::string last;
    // Runs through the whole log so that the latest insertion wins; without one the result is
    // empty.
    for (const auto& line : Log())
      if (line.find("insert ") != std::string::npos) last = line;
    return last;
  }
};

// ---------------------------------------------------------------------------------- jigs

TEST_F(PositioningTest, JigPreviewChoosesTheSizeAndLeavesNothing) {
  const struct {
    double x, y;
    const char* label;
    // The expected rotation flag is 1 when y exceeds x, even by 0.01 as with 50.02 by 50.03,
    // except for the 60x110 entry.
    int turned;
    const char* part;
  } cases[] = {
      {77, 150, "40x40", 1, "JIG11.O7"},  // turned, but a square jig has no turned part
      {150, 60, "40x40", 0, "JIG11.O7"},
      {120, 170, "60x110", 0, "JIG32.O7"},  // row 4 turns the rotation back off
      {50.02, 50.03, "40x40", 1, "JIG11.O7"},
      {60, 250, "40x180", 1, "JIG12R.O7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + std::string(" ") + std::to_string(c.x));
    // A new part for each case keeps the last case's box out of the shape count and the face pick.
    ostrel::NewPart("P");
    StartCommand("KvElecJig");
    const int face = TopFace(c.x, c.y);
    PickIdsInto(1, {face});
    // Taken after TopFace, whose box would otherwise look like something the preview left behind.
    const size_t before = Shapes().size();
    Preview();
    EXPECT_EQ(Shapes().size(), before);
    EXPECT_NE(Inserted().find(c.part), std::string::npos) << Inserted();
    EXPECT_NE(Inserted().find("(preview)"), std::string::npos);
    char text[256] = "";
    // The preview has selected the matching list entry in field 2, so the text of the current
    // selection is the chosen size.
    cvxItemGet("KvElecJig", 2, cvxItemSelected("KvElecJig", 2), text);
    EXPECT_STREQ(text, c.label);
    EXPECT_EQ(Var<int32_t>("VgKvElecJigRotCheck"), c.turned);
    EndCommand();
  }
}

TEST_F(PositioningTest, JigApplyPutsThePreviewedJigOnTheFacesLayerAndWritesJigId) {
  // Index 4 and index 2 with the rotation on: the preview and the apply agree on the part.
  const struct {
    int index;
    const char* part;
  } cases[] = {{4, "JIG32R.O7"}, {2, "JIG21.O7"}};
  for (const auto& c : cases) {
    ostrel::NewPart("P");
    StartCommand("KvElecJig");
    const int face = TopFace(40.9, 30.9, 12.0, -28.0);  // centre (32.45, -12.55) -> (32, -13)
    // Read before a jig is inserted, while the box under the face is still the last shape.
    const int shape = Shapes().back();
    OnLayer("E01", {shape});
    PickIdsInto(1, {face});
    Preview();  // the automatic size
    // The choice has to follow the first preview, which selects the automatic size; the second
    // preview then keeps it.
    Select(2, c.index);
    Check(3, 1);
    Preview();
    const std::string previewed = Inserted();
    EXPECT_NE(previewed.find(c.part), std::string::npos) << previewed;
    // Counted after both previews, so NewShapes reports only what the apply adds.
    const int since = cvxOpCount();
    EXPECT_EQ(Apply(), 0);
    EXPECT_NE(Inserted().find(c.part), std::string::npos) << Inserted();
    const auto jigs = NewShapes(since);
    ASSERT_EQ(jigs.size(), 1u);
    // The jig's id is written on the shape that owns the face, not on the face that was picked.
    EXPECT_EQ(ItemNum(shape, "jigId"), jigs[0]);
    char layer[32] = "";
    cvxEntLayer(jigs[0], layer);
    EXPECT_STREQ(layer, "E01");
    const svxBndBox b = ShapeBox(jigs[0]);
    EXPECT_NEAR((b.xMin + b.xMax) / 2, 32, 1e-6);
    // The centre -12.55 goes to -13; cutting toward zero would have given -12.
    EXPECT_NEAR((b.yMin + b.yMax) / 2, -13, 1e-6);
    // The jig stands on the picked face, so its bottom is at the box's height of 10.
    EXPECT_NEAR(b.zMin, 10, 1e-6);
    EndCommand();
  }
}

TEST_F(PositioningTest, AnEmptiedFaceFieldBringsTheAutomaticSizeBack) {
  StartCommand("KvElecJig");
  PickIdsInto(1, {TopFace(30, 30)});
  Preview();
  // A size chosen by hand survives the next preview although the 30 by 30 face would get entry 1.
  Select(2, 14);
  Preview();
  EXPECT_NE(Inserted().find("JIG61.O7"), std::string::npos);
  ostrel::ClearField(1);
  // The callback on the emptied field makes the form forget the manual choice; picking the same
  // face again then brings entry 1 back.
  Callback(1);
  PickIdsInto(1, {PickAt({15, 15, 10}, VX_CLASS_FACE)});
  Callback(1);
  Preview();
  EXPECT_NE(Inserted().find("JIG11.O7"), std::string::npos) << Inserted();
  EXPECT_EQ(cvxItemSelected("KvElecJig", 2), 1);
}

TEST_F(PositioningTest, AMissingOrDamagedJigPartInsertsNothingAndNamesTheFile) {
  const auto elec = installDir / "Vemra" / "db" / "Elec";
  std::filesystem::remove(elec / "JIG11.O7");
  // One part is absent and the other unreadable, to show that both end alike.
  std::ofstream(elec / "JIG21.O7") << "{ not a part";
  for (int index : {1, 2}) {
    ostrel::NewPart("P");
    StartCommand("KvElecJig");
    const int face = TopFace(30, 30);
    const int shape = Shapes().back();
    PickIdsInto(1, {face});
    Select(2, index);
    const size_t before = Shapes().size();
    // The apply still returns 0; the failure shows only in the message line, the unchanged shape
    // count and the absent jigId.
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Shapes().size(), before);
    svxAtItem it;
    EXPECT_FALSE(Item(shape, "jigId", &it));
    EXPECT_NE(MessageLine().find(index == 1 ? "JIG11.O7" : "JIG21.O7"), std::string::npos) << MessageLine();
    EndCommand();
  }
}

TEST_F(PositioningTest, TheJigListKeepsOnlyFiveFieldLines) {
  const auto list = installDir / "Vemra" / "db" / "AutoLockJIG.dat";
  // Binary mode keeps the line ends as written. The comment, the heading, the blank line, the 600
  // characters and the four-field 50x50 line are dropped, while the 60x60 line is kept despite its
  // CR LF end.
  std::ofstream(list, std::ios::binary) << "! comment\n[head]\n40x40\t40\t40\t10\tJIG11\n\n"
                                        << std::string(600, 'x') << "\n50x50\t50\t50\tJIG21\n"
                                        << "60x60\t60\t60\t10\tJIG31\r\n";
  StartCommand("KvElecJig");
  char text[256] = "";
  cvxItemGet("KvElecJig", 2, 1, text);
  EXPECT_STREQ(text, "40x40");
  cvxItemGet("KvElecJig", 2, 2, text);
  EXPECT_STREQ(text, "60x60");
  // No third entry exists, so the dropped lines leave no gaps and 60x60 moves up to position 2.
  EXPECT_NE(cvxItemGet("KvElecJig", 2, 3, text), 0);
  EndCommand();

  std::filesystem::remove(list);
  StartCommand("KvElecJig");
  PickIdsInto(1, {TopFace(30, 30)});
  const size_t before = Shapes().size();
  EXPECT_EQ(Apply(), 0);  // no entry selected: nothing inserted
  EXPECT_EQ(Shapes().size(), before);
}

TEST_F(PositioningTest, JigApplyWithoutAFaceOrItsShapeFails) {
  StartCommand("KvElecJig");
  // A missing face gives 1, unlike a missing jig part, where the apply returns 0.
  EXPECT_EQ(Apply(), 1);
  const int box = Box({0, 0, 0}, {10, 10, 10});
  PickIdsInto(1, {box});  // a shape is no face
  const size_t before = Shapes().size();
  EXPECT_EQ(Apply(), 1);
  EXPECT_EQ(Shapes().size(), before);
}

TEST_F(PositioningTest, AListPositionPastTheJigTableInsertsNothing) {
  // A jig list longer than the table: its 15th line has no jig part.
  std::ofstream out(installDir / "Vemra" / "db" / "AutoLockJIG.dat", std::ios::binary);
  // The part field reads JIG on all 15 lines, yet position 14 inserts JIG61.O7, so the part
  // follows from the position in the list and not from this field.
  for (const char* label : {"40x40", "50x50", "60x60", "60x110", "40x180", "50x180", "60x200", "40x300", "50x300",
                            "60x300", "160x160", "200x200", "200x300", "300x300", "400x400"})
    out << label << "\t1\t1\t10\tJIG\n";
  // Closing writes the buffered text out before the form reads the list.
  out.close();
  for (int position : {15, 14}) {
    SCOPED_TRACE(position);
    ostrel::NewPart("P");
    StartCommand("KvElecJig");
    const int face = TopFace(30, 30);
    const int shape = Shapes().back();
    PickIdsInto(1, {face});
    Select(2, position);
    const int since = cvxOpCount();
    EXPECT_EQ(Apply(), 0);
    svxAtItem it;
    if (position == 15) {
      EXPECT_TRUE(NewShapes(since).empty());
      EXPECT_FALSE(Item(shape, "jigId", &it));
    } else {
      ASSERT_EQ(NewShapes(since).size(), 1u);
      EXPECT_NE(Inserted().find("JIG61.O7"), std::string::npos) << Inserted();
      EXPECT_EQ(ItemNum(shape, "jigId"), NewShapes(since)[0]);
    }
    EndCommand();
  }
}

// ---------------------------------------------------------------------------------- placement

class PlacementTest : public PositioningTest {
 protected:
  // Places the 10 x 20 x 30 box at the origin from P to Q and returns the copy's box.
  svxBndBox Place(int flip, int turns, double offset, const svxPoint& p, const svxPoint& q) {
    const int box = Box({0, 0, 0}, {10, 20, 30});
    StartCommand("KvElecPlacement");
    // The form ties the flip and the lift to no field number the plug-in knows.
    Var<int32_t>("VgKvPlacementCheck") = flip;
    Var<double>("VgKvPlacementOffset") = offset;
    // Field 1 takes the body, field 3 the from point and field 4 the to point.
    PickIdsInto(1, {box});
    PointInto(3, p);
    PointInto(4, q);
    // One callback on field 7 is one quarter turn, added to those already counted.
    for (int i = 0; i < turns; ++i) Callback(7);
    Callback(3);
    const int since = cvxOpCount();
    Apply();
    EndCommand();
    const auto copies = NewShapes(since);
    // EXPECT lets the function go on to return a value; with no copy the caller gets a zeroed box,
    // which fails its own check.
    EXPECT_EQ(copies.size(), 1u);
    EXPECT_EQ(MessageLine(), "Copy Apply!");
    return copies.empty() ? svxBndBox{} : ShapeBox(copies[0]);
  }
};

TEST_F(PlacementTest, TheCopyIsCarriedTurnedAndFlippedAsAsked) {
  const svxPoint p{0, 0, 0}, q{100, 50, 0};
  EXPECT_BOX(Place(0, 0, 0, p, q), 100, 110, 50, 70, 0, 30);  // pure translation
  EXPECT_BOX(Place(0, 0, 10, p, q), 100, 110, 50, 70, 10, 40);  // P's image 10 above Q
  // The flip turns x 0 to 10 into -10 to 0 and z 0 to 30 into -30 to 0; adding Q's 100 gives x 90
  // to 100.
  EXPECT_BOX(Place(1, 0, 0, p, q), 90, 100, 50, 70, -30, 0);  // 180 about Y through P
}

TEST_F(PlacementTest, FlippedCopiesTurnAboutTheToPointAfterTheFlip) {
  // p goes to Q + turns(flip(p - P)): flipped about Y, then turned about Z.
  const svxPoint p{0, 0, 0}, q{100, 50, 0};
  // For one turn, the flipped box spans x -10 to 0 and y 0 to 20. With (x, y) -> (-y, x) it spans
  // x -20 to 0 and y -10 to 0, and adding Q gives 80 to 100 and 40 to 50.
  const struct {
    int turns;
    double x0, x1, y0, y1;
  } cases[] = {{1, 80, 100, 40, 50}, {2, 100, 110, 30, 50}, {3, 100, 120, 50, 60}, {4, 90, 100, 50, 70}};
  int pressed = 0;  // the turns count on from one placement to the next
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    // Only the missing presses are passed, so the total reaches c.turns. Four turns end where none
    // would.
    const svxBndBox placed = Place(1, c.turns - pressed, 0, p, q);
    EXPECT_BOX(placed, c.x0, c.x1, c.y0, c.y1, -30, 0);
    pressed = c.turns;
  }
}

TEST_F(PlacementTest, FiveQuarterTurnsEqualOne) {
  const svxPoint p{0, 0, 0}, q{100, 50, 0};
  const svxBndBox five = Place(0, 5, 0, p, q);
  EXPECT_BOX(five, 80, 100, 50, 60, 0, 30);  // (x, y) -> (-y, x)
}

TEST_F(PlacementTest, ThePreviewLeavesTheModelAsItWas) {
  const int box = Box({0, 0, 0}, {10, 20, 30});
  StartCommand("KvElecPlacement");
  PickIdsInto(1, {box});
  PointInto(3, {0, 0, 0});
  PointInto(4, {100, 0, 0});
  Preview();
  // A turn while the preview is up must not add a shape or move the source either.
  Callback(7);
  EXPECT_EQ(Shapes().size(), 1u);
  EXPECT_BOX(ShapeBox(box), 0, 10, 0, 20, 0, 30);
}

TEST_F(PlacementTest, PickingFillsInTheFromPoint) {
  // The box is deliberately away from the x, y and z items, so the from point shows that an
  // electrode is placed by its items and not by its geometry.
  const int elec = Box({0, 0, 0}, {5, 5, 5});
  SetItem(elec, "elecSetting", VX_ITEM_INT, 1);
  SetItem(elec, "x", VX_ITEM_REAL, 10);
  SetItem(elec, "y", VX_ITEM_REAL, 20);
  SetItem(elec, "z", VX_ITEM_REAL, 30);
  const int body = Box({100, 0, 0}, {110, 10, 10});
  const int second = Box({0, 0, -5}, {40, 20, 10});
  StartCommand("KvElecPlacement");
  auto from = [&] {
    svxPoint p{};
    EXPECT_EQ(cvxDataGetPnt(ostrel::ActiveDataId(), 3, &p), 0);
    return p;
  };
  PickIdsInto(1, {elec});
  Callback(1);
  EXPECT_EQ(from().x, 10);
  EXPECT_EQ(from().y, 20);
  EXPECT_EQ(from().z, 30);
  PickIdsInto(2, {second});
  Callback(2);
  EXPECT_EQ(from().z, 30);  // unchanged for an electrode

  PickIdsInto(1, {body});
  Callback(1);
  EXPECT_EQ(from().x, 105);  // a body's own bottom middle
  // Field 2 still holds the second body, so its callback alone moves the from point to that body's
  // bottom middle: x (0 + 40) / 2, y (0 + 20) / 2, z -5.
  Callback(2);
  EXPECT_EQ(from().x, 20);
  EXPECT_EQ(from().y, 10);
  EXPECT_EQ(from().z, -5);
}

// ---------------------------------------------------------------------------------- move utility

TEST_F(PositioningTest, MoveStepsFollowTheButtonTable) {
  // A case is a button row, a button in it and the step that one press adds; button 2 of row 12
  // adds nothing.
  const struct {
    int row, button;
    svxPoint t;
  } cases[] = {{7, 1, {100, 100, 0}}, {12, 2, {0, 0, 0}}, {8, 3, {-100, -100, 0}},
               {12, 3, {100, 0, 0}},  {7, 9, {0, 0, 100}}};
  const int box = Box({0, 0, 0}, {10, 10, 10});
  StartCommand("KvMoveUtil");
  PickIdsInto(1, {box});
  Callback(1);
  // Running totals, since the box is never put back: the x steps 100, 0, -100, 100 and 0 leave it
  // at 100.
  double x = 0, y = 0, z = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.button));
    std::string err;
    ASSERT_EQ(ostrel::FireCallbackValue(c.row, c.button, "", nullptr, &err), 0) << err;
    x += c.t.x, y += c.t.y, z += c.t.z;
    EXPECT_BOX(ShapeBox(box), x, x + 10, y, y + 10, z, z + 10);
  }
}

TEST_F(PositioningTest, FaceOntoFaceMovesTheFirstBodyIntoTheSecondPlane) {
  const int moved = Box({0, 0, 0}, {10, 10, 5});
  const int target = Box({50, 0, 0}, {60, 10, 12});
  const int turned = Box({100, 0, 0}, {110, 10, 10});
  svxMatrix r;
  const svxPoint at{105, 5, 5}, axis{1, 0, 0};
  cvxMatRotate(&r, 45, &at, &axis);
  ASSERT_EQ(cvxPartMoveTransform(turned, &r), 0);
  StartCommand("KvMoveUtil");
  PickIdsInto(5, {PickAt({5, 5, 5}, VX_CLASS_FACE)});
  PickIdsInto(6, {PickAt({55, 5, 12}, VX_CLASS_FACE)});
  Apply();
  // The top at z 5 is lifted 7 to the target's plane at 12. Only the distance along the normal
  // counts, so x and y stay although the target is 50 away.
  EXPECT_BOX(ShapeBox(moved), 0, 10, 0, 10, 7, 12);
  // Opposite normals: the bottom of the moved body goes into the target's top plane.
  PickIdsInto(5, {PickAt({5, 5, 7}, VX_CLASS_FACE)});
  PickIdsInto(6, {PickAt({55, 5, 12}, VX_CLASS_FACE)});
  Apply();
  // The bottom at z 7 rises 5 to the plane at 12, so the body now stands on the target's height.
  EXPECT_BOX(ShapeBox(moved), 0, 10, 0, 10, 12, 17);
  // 45 degrees apart, or a pick that is no face: nothing moves.
  PickIdsInto(5, {PickAt({5, 5, 17}, VX_CLASS_FACE)});
  PickIdsInto(6, {PickAt({105, 10, 5}, VX_CLASS_FACE)});
  Apply();
  PickIdsInto(5, {moved});
  PickIdsInto(6, {PickAt({55, 5, 12}, VX_CLASS_FACE)});
  Apply();
  EXPECT_BOX(ShapeBox(moved), 0, 10, 0, 10, 12, 17);
  (void)target;
}

TEST_F(PositioningTest, AFaceWhoseSurfaceCannotBeReadMovesNothing) {
  const int moved = Box({0, 0, 0}, {10, 10, 5});
  const int target = Box({50, 0, 0}, {60, 10, 12});
  StartCommand("KvMoveUtil");
  // The unreadable face is tried first as the one to move and then as the one to move onto.
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    const int gone = Box({100, 0, 0}, {110, 10, 20});
    // The face has to be picked while its shape still exists; only the id is needed afterwards.
    const int stale = PickAt({105, 5, 20}, VX_CLASS_FACE);
    PickIdsInto(5, {first ? stale : PickAt({5, 5, 5}, VX_CLASS_FACE)});
    PickIdsInto(6, {first ? PickAt({55, 5, 12}, VX_CLASS_FACE) : stale});
    // The picked face's shape is gone: the face id holds no surface any more.
    ASSERT_EQ(cvxPartErase(1, &gone), 0);
    svxSurface srf{};
    // Confirms that the surface really cannot be read, without which the unmoved boxes would prove
    // nothing.
    ASSERT_NE(cvxPartInqFaceSrf(stale, &srf), 0);
    Apply();
    EXPECT_BOX(ShapeBox(moved), 0, 10, 0, 10, 0, 5);
    EXPECT_BOX(ShapeBox(target), 50, 60, 0, 10, 0, 12);
  }
}

TEST_F(PositioningTest, MoveUtilityShowsTheFieldsOfItsMode) {
  auto vis = [](int field) { return ostrel::FormVisibility("KvMoveUtil", field); };
  StartCommand("KvMoveUtil");  // the form opens on its first mode, face onto face
  EXPECT_EQ(ostrel::FormItems("KvMoveUtil", 3).size(), 2u);
  for (int f : {5, 6}) EXPECT_EQ(vis(f), 1) << f;
  for (int f : {1, 2, 7, 8, 12, 9}) EXPECT_EQ(vis(f), -1) << f;
  Select(3, 2);
  // Selecting sets the option, and the callback is what has the form show the fields of that mode.
  Callback(3);
  for (int f : {1, 2, 7, 8, 12}) EXPECT_EQ(vis(f), 1) << f;
  // Field 9 is hidden in both modes, while the others change places.
  for (int f : {5, 6, 9}) EXPECT_EQ(vis(f), -1) << f;
  Select(3, 1);
  Callback(3);
  for (int f : {5, 6}) EXPECT_EQ(vis(f), 1) << f;
  for (int f : {1, 2, 7, 8, 12}) EXPECT_EQ(vis(f), -1) << f;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------- repositioning

class ReposTest : public PositioningTest {
 protected:
  // Lays out the ids from (200, 0) and returns the copies in creation order.
  std::vector<int> Layout(const std::vector<int>& ids, int order, const char* classSize = "10") {
    StartCommand("KvElecRepos");
    // The order counts from 0 and the form's list entries from 1.
    Select(3, order + 1);
    Callback(3);
    FillItem(7, classSize);
    PickIdsInto(1, ids);
    PointInto(2, {200, 0, 5});
    const int since = cvxOpCount();
    EXPECT_EQ(Apply(), 0);
    std::vector<int> copies;
    // Copies carry -1 in elecSetting; other new shapes, such as a copied jig, are left out of the
    // result.
    for (int s : NewShapes(since))
      if (ItemNum(s, "elecSetting") == -1) copies.push_back(s);
    return copies;
  }
  static int Labels() {
    int n = 0, *ids = nullptr;
    // Counting from operation 0 takes in the labels of the whole part, and the ids are freed
    // unread because only the number matters.
    cvxEntNewList(0, VX_CLASS_PMI, &n, &ids);
    cvxMemFree(ids);
    return n;
  }
};

TEST_F(ReposTest, CopiesStandOnTheFloorInRowsAndAreNoElectrodes) {
  const int a = Electrode("E01", {0, 0, 0}, {20, 10, 12});
  const int b = Electrode("E02", {50, 0, 0}, {80, 10, 18});
  const int c = Electrode("E03", {100, 0, 0}, {110, 10, 25});
  const int flat = Box({0, 50, 0}, {10, 60, 0.001});  // dropped by the volume filter
  Var<int32_t>("VgElecReposRotYCheck") = 0;  // upright, so the rows read as built
  // The ids are picked out of order on purpose, and the copies still come back as E01, E02, E03.
  const auto copies = Layout({c, flat, a, b}, 1);
  ASSERT_EQ(copies.size(), 3u);
  // Heights 12 and 18 share class 1, 25 opens the next row.
  const svxBndBox e1 = ShapeBox(copies[0]), e2 = ShapeBox(copies[1]), e3 = ShapeBox(copies[2]);
  // The copies stand at z 0 although the layout point has z 5.
  for (const svxBndBox& bx : {e1, e2, e3}) EXPECT_NEAR(bx.zMin, 0, 1e-6);
  EXPECT_NEAR(e1.xMin, 200, 1e-6);
  EXPECT_NEAR(e2.xMin, 230, 1e-6);  // 20 wide, gap 10
  EXPECT_NEAR(e1.yMax, 0, 1e-6);
  // Rows run toward lower y: the first is 10 deep and the gap is 20, so the next starts at -30.
  EXPECT_NEAR(e3.yMax, -10 - 20, 1e-6);  // one row depth and gap Y lower
  char name[32] = "";
  cvxEntName(copies[1], name);
  EXPECT_STREQ(name, "E02");
  std::vector<ElecInfo> list;
  Fn<InfoListFn>("GetElecInfoList")(list, false, false);
  EXPECT_EQ(list.size(), 3u);  // the sources only
  EXPECT_EQ(Labels(), 6);      // sources and copies
  EXPECT_TRUE(cvxEntIsBlanked(a));  // the sources stay hidden, the copies are shown
  EXPECT_FALSE(cvxEntIsBlanked(copies[0]));
}

TEST_F(ReposTest, AJigPickedWithItsElectrodeTravelsWithIt) {
  const int e = Electrode("E01", {0, 0, 0}, {20, 10, 12});
  const int jig = Box({0, 0, 12}, {20, 10, 22});
  // The link on the electrode makes the two picked bodies one item: one electrode copy, and two
  // labels for source and copy.
  SetItem(e, "jigId", VX_ITEM_INT, jig);
  const auto copies = Layout({e, jig}, 4);
  EXPECT_EQ(copies.size(), 1u);
  EXPECT_EQ(Labels(), 2);
}

TEST_F(ReposTest, RunningNamesContinueAndTheAutoScaleComesBack) {
  const std::vector<int> ids = {Electrode("A", {0, 0, 0}, {10, 10, 10}), Electrode("B", {20, 0, 0}, {30, 10, 10}),
                                Electrode("C", {40, 0, 0}, {50, 10, 10})};
  StartCommand("KvElecRepos");
  Select(13, 3);  // running names
  Callback(13);
  EXPECT_TRUE(ostrel::FormEnabled("KvElecRepos", 14));
  EXPECT_EQ(ostrel::FormItem("KvElecRepos", 14), "E01");
  EndCommand();
  // The naming mode and the start name outlast the ended form, so the three copies take E01 to E03
  // and the field moves on to E04.
  ASSERT_EQ(Layout(ids, 3).size(), 3u);
  EXPECT_EQ(ostrel::FormItem("KvElecRepos", 14), "E04");
  EXPECT_EQ(cvxConfigGetYesNo("O7.AutoScaleDim"), 1);
  // The log shows that the setting was switched off for the layout, so the value of 1 read above
  // means it was put back.
  EXPECT_TRUE(LogHas("O7.AutoScaleDim = 0"));
}

TEST_F(ReposTest, AFailedCopySkipsTheLabelsAndGivesTheDisplayBack) {
  const int a = Electrode("E01", {0, 0, 0}, {20, 10, 12});
  const int b = Electrode("E02", {50, 0, 0}, {80, 10, 18});
  // E02's jig is gone from the model: the host copies nothing of that pair.
  const int jig = Box({50, 0, 18}, {80, 10, 28});
  SetItem(b, "jigId", VX_ITEM_INT, jig);
  // Erasing the jig leaves its id on E02, so the pair can no longer be copied as a whole.
  ASSERT_EQ(cvxPartErase(1, &jig), 0);
  // The display starts on, so finding it on at the end shows that the failed run did not leave it
  // off.
  cvxDispState(1, 1);
  const auto copies = Layout({a, b}, 1);
  EXPECT_EQ(copies.size(), 1u);
  // E01 was copied, yet a single failure drops the labels for all bodies, sources included.
  EXPECT_EQ(Labels(), 0);
  EXPECT_EQ(cvxDispState(1), 1) << "the display is on again";
  EXPECT_FALSE(cvxEntIsBlanked(copies.empty() ? 0 : copies[0]));
  EXPECT_EQ(cvxConfigGetYesNo("O7.AutoScaleDim"), 1);
}

}  // namespace
