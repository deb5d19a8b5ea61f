// Sketches, text profiles and inlays: a text written as closed loops into the active sketch, the
// loops carved into a planar face with their holes, what the commands refuse, and the fonts.
#include <cmath>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "host_cmd.h"
#include "ostrel/hostctl.h"

namespace {

class SketchTest : public HostFixture {
 protected:
  void TearDown() override {
    unsetenv("OSTREL_NO_UNICODE_FONT");
    HostFixture::TearDown();
  }
  // A sketch on the plane z = 30 with X along world X; made active.
  int Sketch(const svxPoint& origin) {
    svxMatrix m;
    cvxMatInit(&m);
    m.identity = 0;
    m.xx[0][3] = origin.x;
    m.xx[1][3] = origin.y;
    m.xx[2][3] = origin.z;
    int id = 0;
    EXPECT_EQ(0, cvxPartSkNew(&m, &id));
    return id;
  }
  static int Text(const char* text, const char* font = "Ostrel Mod SSS Regular", double h = 10, double x = 0) {
    return Cmd("CdPrfRdText").Pnt(2, {x, 0, 0}).Txt(1, text).Txt(19, font).Num(7, 0).Num(6, h, 2).Exec();
  }
  static int Inlay(int face, int sketch, double value) {
    return Cmd("FtInlay").Ent(2, face).Ent(4, sketch).Num(1, value, 2).Num(13, 1).Num(11, 0).Exec();
  }
};

TEST_F(SketchTest, TheTextLandsInTheActiveSketchAsLoopsOnItsPlane) {
  const int sketch = Sketch({10, 20, 30});
  ASSERT_EQ(0, Text("AO8"));
  cvxSkActivate(0, 1);
  svxBndBox box{};
  ASSERT_EQ(0, cvxEntBndBox(sketch, &box));
  EXPECT_NEAR(30.0, box.zMin, 1e-6);
  EXPECT_NEAR(30.0, box.zMax, 1e-6);
  // From the origin along X, about the height high.
  EXPECT_GT(box.xMin, 10.0 - 0.5);
  EXPECT_GT(box.xMax, 10.0 + 15.0);
  EXPECT_LT(box.xMax, 10.0 + 30.0);
  EXPECT_GE(box.yMin, 20.0 - 0.5);
  EXPECT_NEAR(20.0 + 7.3, box.yMax, 1.0);
  // With no sketch active the text has nowhere to go.
  EXPECT_NE(0, Text("A"));
}

TEST_F(SketchTest, InlayCutsTheLoopsWithTheirHolesIntoTheSolid) {
  const int block = Box({0, 0, 0}, {100, 50, 30});
  const int top = PickAt({50, 25, 30}, VX_CLASS_FACE);
  const int sketch = Sketch({10, 20, 30});
  ASSERT_EQ(0, Text("O"));
  ASSERT_EQ(0, Text("O", "@Arial Unicode MS", 10, 30));
  cvxSkActivate(0, 1);
  const double before = model_query::Volume(block);
  ASSERT_EQ(0, Inlay(top, sketch, -2.0)) << ostrel::Log().back();
  const double cut = before - model_query::Volume(block);
  EXPECT_TRUE(ostrel::ShapeIsValid(block));
  // Two rings of an O: far less than their filled discs.
  EXPECT_GT(cut, 2 * 10.0);
  EXPECT_LT(cut, 2 * M_PI * 4 * 4 * 2.0);
  // The solid no longer needs the sketch.
  ASSERT_EQ(0, cvxPartErase(1, &sketch));
  EXPECT_NEAR(before - cut, model_query::Volume(block), 1e-6);
  svxBndBox b = model_query::BoxOf(block);
  EXPECT_NEAR(30.0, b.zMax, 1e-6);
}

TEST_F(SketchTest, WhatTheCommandsRefuseLeavesThePartAsItWas) {
  const int block = Box({0, 0, 0}, {100, 50, 30});
  const int top = PickAt({50, 25, 30}, VX_CLASS_FACE);
  int cylinder = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder({200, 0, 0}, {0, 0, 1}, 10, 30, &cylinder));
  const int side = PickAt({210, 0, 15}, VX_CLASS_FACE);
  const int sketch = Sketch({10, 20, 30});
  // A character the font has no glyph for, an unknown font, no height.
  EXPECT_NE(0, Text("가"));
  EXPECT_NE(0, Text("A", "Comic Sans"));
  EXPECT_NE(0, Text("A", "Ostrel Mod SSS Regular", 0));
  // An empty sketch, a face that is not planar, a depth that is no cut.
  const double before = model_query::Volume(block);
  EXPECT_NE(0, Inlay(top, sketch, -1.0));
  ASSERT_EQ(0, Text("I"));
  EXPECT_NE(0, Inlay(side, sketch, -1.0));
  EXPECT_NE(0, Inlay(top, sketch, 0.0));
  EXPECT_NE(0, Inlay(top, block, -1.0));
  EXPECT_NEAR(before, model_query::Volume(block), 1e-9);
}

TEST_F(SketchTest, AMissingGlyphIsNamed) {
  Sketch({0, 0, 0});
  EXPECT_NE(0, Text("A가"));
  bool named = false;
  for (const std::string& l : ostrel::Log()) named |= l.find("has no glyph for U+AC00") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(SketchTest, TheFontListHoldsTheInstalledHostFonts) {
  ASSERT_EQ(0, cvxFieldInitFont("F", 20, 0, 0));
  char text[256] = {};
  cvxItemGet("F", 20, 1, text);
  EXPECT_STREQ("Ostrel Mod SSS Regular", text);
  cvxItemGet("F", 20, 2, text);
  EXPECT_STREQ("@Arial Unicode MS", text);
  cvxItemGet("F", 20, 3, text);
  EXPECT_STREQ("", text);
  setenv("OSTREL_NO_UNICODE_FONT", "1", 1);
  ASSERT_EQ(0, cvxFieldInitFont("F", 20, 0, 0));
  cvxItemGet("F", 20, 2, text);
  EXPECT_STREQ("", text);
}

TEST_F(SketchTest, TheUserFolderComesFromItsSetting) {
  char path[256] = {};
  setenv("OSTREL_USER_FOLDER", "/srv/users/kim/", 1);
  cvxPathUserFolder(path);
  unsetenv("OSTREL_USER_FOLDER");
  EXPECT_STREQ("/srv/users/kim", path);
}

TEST_F(SketchTest, AKeptSketchIsSavedWithThePart) {
  const int sketch = Sketch({1, 2, 3});
  ASSERT_EQ(0, Text("Z"));
  cvxSkActivate(0, 1);
  const std::string path = (tmp / "sk.o7").string();
  ASSERT_EQ(0, ostrel::SavePart(path));
  ostrel::NewPart("x");
  ASSERT_EQ(0, ostrel::OpenPart(path));
  svxMatrix m;
  ASSERT_EQ(0, cvxEntMatrix(sketch, &m));
  EXPECT_NEAR(2.0, m.xx[1][3], 1e-12);
  svxBndBox box{};
  ASSERT_EQ(0, cvxEntBndBox(sketch, &box));
  EXPECT_NEAR(3.0, box.zMax, 1e-6);
}

}  // namespace
