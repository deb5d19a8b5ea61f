// Several open parts: activation, unique ids, saving by type, closing.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "model_helpers.h"
#include "FileContents.h"
#include "ModelQueries.h"

namespace {

using file_query::FilesIn;
using file_query::Slurp;
using model_query::ActiveName;
using model_query::OpenList;

namespace fs = std::filesystem;

// The plug-ins build their paths as "%s\%s.%s" on the folder the host gave them.
std::string PluginPath(const fs::path& dir, const std::string& file) { return dir.string() + "\\" + file; }

// Block and cube hold entity ids and stay 0 until a test makes its bodies. Tests that don't call
// TwoParts start with Part1 alone.
class OpenParts : public ModelTest {
 protected:
  // Part1 holds a 10 x 20 x 30 block; "Second" (active afterwards) a 4 x 4 x 4 cube.
  void TwoParts() {
    // Box draws into the active part, so the block has to be made before NewPartBeside switches to
    // "Second". In the other order both bodies would land in one part.
    block = Box({0, 0, 0}, {10, 20, 30});
    std::string err;
    // A failed ASSERT returns from TwoParts only. The calling test goes on with cube still 0.
    ASSERT_EQ(ostrel::NewPartBeside("Second", &err), 0) << err;
    cube = Box({100, 0, 0}, {104, 4, 4});
  }
  int block = 0, cube = 0;
};

TEST_F(OpenParts, EachPartKeepsItsOwnModelAndIdsStayUniqueAcrossParts) {
  TwoParts();
  EXPECT_EQ(ActiveName(), "Second.o7");
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"Part1.o7", "Second.o7"}));
  EXPECT_EQ(Shapes(), std::vector<int>{cube});
  EXPECT_FALSE(cvxEntExists(block, -1)) << "the other part's block is not in the active one";
  // The point is 5 above the block's top (z 30) and 95 short of the cube in x. Only the cube can
  // be the answer if the inactive part is left out.
  EXPECT_EQ(Pick(5, 5, 35, VX_CLASS_SHAPE), cube) << "picks see the active part only";
  // The lambda activates Part1 before it reads the block's edges, since ids resolve in the active
  // part. Part1 stays active for the checks that follow.
  const std::vector<int> blockEdges = [&] {
    EXPECT_EQ(cvxFileActivate("Part1.o7"), 0);
    return Edges(block);
  }();
  EXPECT_EQ(Shapes(), std::vector<int>{block});
  EXPECT_EQ(Pick(102, 2, 10, VX_CLASS_SHAPE), block);
  EXPECT_NEAR(Volume(block), 6000.0, 1e-6);
  // The block's edges got their ids before the cube was made. The cube's id above the highest of
  // them shows that numbering went on from Part1 instead of starting over.
  EXPECT_GT(cube, *std::max_element(blockEdges.begin(), blockEdges.end()));

  // New entities in either part never take an id that the other part uses.
  const int more = Box({0, 0, 40}, {1, 1, 41});
  ASSERT_EQ(cvxFileActivate("second"), 0) << "by name without extension, any letter case";
  // Faces, edges and the shape itself count as entities with ids, so all of them are compared with
  // the box made while Second was inactive.
  const std::vector<int> cubeAll = [&] {
    std::vector<int> v = Faces(cube), e = Edges(cube);
    v.insert(v.end(), e.begin(), e.end());
    v.push_back(cube);
    return v;
  }();
  for (int id : cubeAll) EXPECT_NE(id, more);
  // Back in Second the next id follows the one last given in Part1, not the last one used in
  // Second.
  const int third = Box({0, 0, 0}, {2, 2, 2});
  EXPECT_GT(third, more);
  EXPECT_EQ(Shapes(), (std::vector<int>{cube, third}));
}

TEST_F(OpenParts, UndoAndOperationCountsBelongToTheirPart) {
  TwoParts();
  ASSERT_EQ(cvxFileActivate("Part1.o7"), 0);
  // The operation count is taken in Part1, before the extra box is made in Second. If both parts
  // shared one history, NewSince would report that box.
  const int count = cvxOpCount();
  ASSERT_EQ(cvxFileActivate("Second.o7"), 0);
  const int extra = Box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(cvxFileActivate("Part1.o7"), 0);
  EXPECT_TRUE(NewSince(count, VX_CLASS_SHAPE).empty()) << "made in the other part";
  // The extra box is the newest operation of the session, so one undo would remove it if undo were
  // not kept per part.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(Shapes().empty()) << "undo takes back Part1's own block";
  ASSERT_EQ(cvxFileActivate("Second.o7"), 0);
  EXPECT_EQ(Shapes(), (std::vector<int>{cube, extra}));
}

TEST_F(OpenParts, ActivationIsRefusedWhileABundleOrPreviewIsOpenAndForUnknownNames) {
  TwoParts();
  // The bundle and the preview are each closed before the next check, so every refusal has one
  // cause. The same activation succeeds at the end, which rules out the name as the reason.
  cvxUndoBundleStart();
  EXPECT_NE(cvxFileActivate("Part1.o7"), 0);
  cvxUndoBundleEnd();
  cvxEchoStart();
  EXPECT_NE(cvxFileActivate("Part1.o7"), 0);
  EXPECT_NE(cvxFileClose2("Second.o7", 2), 0) << "the active part cannot close under a preview";
  cvxEchoEnd();
  // An unknown name, an empty one and a null pointer all fail and leave the active part and its
  // shapes alone.
  EXPECT_NE(cvxFileActivate("Third.o7"), 0);
  EXPECT_NE(cvxFileActivate(""), 0);
  EXPECT_NE(cvxFileActivate(nullptr), 0);
  EXPECT_EQ(ActiveName(), "Second.o7");
  EXPECT_EQ(Shapes(), std::vector<int>{cube});
  EXPECT_EQ(cvxFileActivate("Part1.o7"), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{block});
}

TEST_F(OpenParts, ClosingGoesBackToThePartOpenedFirstAndTheLastLeavesAnEmptyPart) {
  TwoParts();
  std::string err;
  ASSERT_EQ(ostrel::NewPartBeside("Third", &err), 0) << err;
  // Third is active here, so closing Second must only take it off the list. The active part
  // changes only when it is closed itself.
  ASSERT_EQ(cvxFileClose2("Second.o7", 2), 0) << "an inactive part";
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"Part1.o7", "Third.o7"}));
  EXPECT_EQ(ActiveName(), "Third.o7");
  ASSERT_EQ(cvxFileClose2("Third.o7", 2), 0) << "the active part";
  EXPECT_EQ(ActiveName(), "Part1.o7");
  EXPECT_EQ(Shapes(), std::vector<int>{block});
  EXPECT_NE(cvxFileClose2("Second.o7", 2), 0) << "closed already";
  // Closing the last part succeeds too. The list is never empty afterwards: a Part1.o7 without
  // shapes takes its place.
  ASSERT_EQ(cvxFileClose2("Part1.o7", 2), 0);
  EXPECT_EQ(OpenList(), std::vector<std::string>{"Part1.o7"});
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(OpenParts, ASessionResetClosesTheOtherParts) {
  TwoParts();
  // The reset gets the same folder again. What has to go is the second part and the block in the
  // first.
  ostrel::ResetSession(tmp.string());
  EXPECT_EQ(OpenList(), std::vector<std::string>{"Part1.o7"});
  EXPECT_TRUE(Shapes().empty());
  EXPECT_NE(cvxFileActivate("Second.o7"), 0);
}

TEST_F(OpenParts, OpeningAPartFileBesideAndAFailedOpenChangesNothing) {
  block = Box({0, 0, 0}, {10, 20, 30});
  const fs::path file = tmp / "mold7.o7";
  ASSERT_EQ(ostrel::SavePart(file.string()), 0);
  // NewPart replaces the saved part instead of opening beside it, so Work.o7 is the only open part
  // when the broken file is tried.
  ostrel::NewPart("Work");
  const int mine = Box({0, 0, 0}, {3, 3, 3});
  std::string err;
  {
    // The inner scope closes the stream, so the text is on disk before the open. The JSON object
    // lacks its closing brace and can't be parsed.
    std::ofstream bad(tmp / "broken.o7");
    bad << "{\"format\": \"ostrel-part\", \"version\": 1";
  }
  EXPECT_NE(ostrel::OpenPartBeside((tmp / "broken.o7").string(), &err), 0);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(OpenList(), std::vector<std::string>{"Work.o7"});
  EXPECT_EQ(Shapes(), std::vector<int>{mine});

  ASSERT_EQ(ostrel::OpenPartBeside(file.string(), &err), 0) << err;
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"Work.o7", "mold7.o7"}));
  // The block comes back under the id it was saved with, although Work has made a box of its own
  // since.
  EXPECT_EQ(Shapes(), std::vector<int>{block});
  char dir[256];
  ASSERT_EQ(cvxFileDirectory(dir), 0);
  // The working directory follows the file just opened.
  EXPECT_EQ(std::string(dir), tmp.string());
  EXPECT_NE(ostrel::OpenPartBeside(file.string(), &err), 0) << "it is open already";
}

// Saving the active part by the type its extension names, then reading the file back.
struct SaveCase {
  // The extension picks the format in any letter case. A name without one, such as E12, is written
  // as a part file.
  const char* file;
  // Decides how the file is read back and whether saving renames the active part.
  enum Kind { kPart, kStep, kIges } kind;
};

class SaveByType : public OpenParts, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveByType, WritesThatFormatWholeAndReadsBack) {
  TwoParts();
  ASSERT_EQ(cvxFileActivate("Part1.o7"), 0);
  svxPoint a{0, 0, 40}, b{10, 0, 40};
  int line = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);  // a wire frame drawn into the part goes along
  // A folder of its own keeps the listing down to what the save wrote. It must exist first, as a
  // save into a missing folder is refused.
  const fs::path out = tmp / "out";
  fs::create_directories(out);
  const SaveCase& c = GetParam();
  ASSERT_EQ(cvxFileSaveAs(PluginPath(out, c.file).c_str()), 0) << ostrel::MessageLine();
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{c.file}) << "no temporary file is left";
  EXPECT_EQ(ActiveName(), c.kind == SaveCase::kPart ? std::string(c.file) : "Part1.o7")
      << "a part file renames the active part; an export does not";
  EXPECT_EQ(OpenList().size(), 2u);

  std::string err;
  // Reading back happens in a new, empty part. Otherwise the block still open in Part1 would be
  // counted with the imported shape.
  ASSERT_EQ(ostrel::NewPartBeside("Check", &err), 0) << err;
  const std::string path = (out / c.file).string();
  // A part file keeps its ids, so block and line are looked up by their old numbers. An import is
  // checked by the number of shapes, and the measuring below takes the id it finds.
  if (c.kind == SaveCase::kPart) {
    ASSERT_EQ(ostrel::OpenPart(path, &err), 0) << err;
    EXPECT_EQ(Shapes(), std::vector<int>{block});
    EXPECT_EQ(cvxEntClassNum(line), VX_CLASS_CURVE_LINE);
  } else {
    ASSERT_EQ(c.kind == SaveCase::kStep ? ostrel::ImportStep(path, &err) : ostrel::ImportIges(path, &err), 0)
        << err;
    ASSERT_EQ(Shapes().size(), 1u);
    // Each format is known by its opening. In IGES every record has 80 columns and column 73,
    // index 72 here, names the section.
    const std::string text = Slurp(path);
    if (c.kind == SaveCase::kStep)
      EXPECT_EQ(text.rfind("ISO-10303-21;", 0), 0u);
    else
      EXPECT_TRUE(text.size() > 72 && text[72] == 'S') << "an IGES file opens with its start section";
  }
  const int back = Shapes().at(0);
  // The volume is 10 x 20 x 30 = 6000. The extents also catch a wrong length unit: 10 mm read as
  // inches would come back as 254.
  EXPECT_NEAR(Volume(back), 6000.0, 1e-3);
  const svxBndBox box = BoxOf(back);
  EXPECT_NEAR(box.xMax - box.xMin, 10.0, 1e-3);
  EXPECT_NEAR(box.zMax - box.zMin, 30.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SaveByType,
    ::testing::Values(SaveCase{"E01.O7PRT", SaveCase::kPart}, SaveCase{"E01.o7", SaveCase::kPart},
                      SaveCase{"E12", SaveCase::kPart}, SaveCase{"E01.STEP", SaveCase::kStep},
                      SaveCase{"E12.stp", SaveCase::kStep}, SaveCase{"E01.IGES", SaveCase::kIges},
                      SaveCase{"E12.igs", SaveCase::kIges}),
    [](const ::testing::TestParamInfo<SaveCase>& info) {
      std::string n = info.param.file;
      // Test names may hold only letters, digits and underscores, so E01.STEP runs as E01_STEP.
      std::replace(n.begin(), n.end(), '.', '_');
      return n;
    });

// A save that cannot be done writes nothing, keeps the part and tells the user why.
struct SaveFailure {
  // Used as the test's name, so it is limited to letters, digits and underscores.
  const char* label;
  const char* file;     // below the output folder
  bool emptyPart;       // the active part has nothing to export
  const char* message;  // part of the message line
};

class SaveRefused : public OpenParts, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(SaveRefused, WritesNothingAndSaysWhy) {
  const SaveFailure& c = GetParam();
  if (!c.emptyPart) block = Box({0, 0, 0}, {10, 20, 30});
  const fs::path out = tmp / "out";
  fs::create_directories(out);
  // The older file has the very name the first case wants to write. A refusal that comes after
  // opening the target would have emptied it.
  const std::string old = "an older file of that name";
  {
    std::ofstream keep(out / "E01.X_T");
    keep << old;
  }
  EXPECT_NE(cvxFileSaveAs(PluginPath(out, c.file).c_str()), 0);
  EXPECT_NE(ostrel::MessageLine().find(c.message), std::string::npos) << ostrel::MessageLine();
  // Exactly the older file is left, so neither the target nor a temporary file was created.
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"E01.X_T"});
  std::ifstream in(out / "E01.X_T");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, old);
  EXPECT_EQ(ActiveName(), "Part1.o7");
  char dir[256];
  ASSERT_EQ(cvxFileDirectory(dir), 0);
  // The part has never been saved, so its directory is empty. A refused save must not set it to
  // the folder that was tried.
  EXPECT_STREQ(dir, "");
  if (!c.emptyPart) EXPECT_EQ(Shapes(), std::vector<int>{block});
}

// The X_T cases have a block to save, so the format alone is the reason. The empty-part cases name
// formats that can be written, so the missing geometry is.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefused,
    ::testing::Values(SaveFailure{"xt", "E01.X_T", false, "X_T files cannot be written"},
                      SaveFailure{"xt_lower_case", "E01.x_t", false, "X_T files cannot be written"},
                      SaveFailure{"missing_folder", "no\\such\\E01.O7PRT", false, "the folder does not exist"},
                      SaveFailure{"step_of_an_empty_part", "E01.STEP", true, "no shape or curve"},
                      SaveFailure{"iges_of_an_empty_part", "E01.IGES", true, "no shape or curve"}),
    [](const ::testing::TestParamInfo<SaveFailure>& info) { return std::string(info.param.label); });

TEST_F(OpenParts, AFailedSaveWithErrorsSwitchedOffStaysOffTheMessageLine) {
  Box({0, 0, 0}, {1, 1, 1});
  // Switching errors off silences the message only; the call still returns its failure. Errors are
  // switched on again so that the setting does not outlast the check.
  cvxErrDisable();
  EXPECT_NE(cvxFileSaveAs(PluginPath(tmp, "E01.X_T").c_str()), 0);
  cvxErrEnable();
  EXPECT_EQ(ostrel::MessageLine().find("X_T"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp / "E01.X_T"));
}

}  // namespace
