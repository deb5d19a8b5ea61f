// Reading outside files: damaged part, STEP and IGES files that crash or hang the kernel's
// readers fail with a reason and leave the session as it was; what a good file holds arrives,
// free curves and points included.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "model_helpers.h"
#include "FileContents.h"
#include "PartFileReading.h"
#include "ModelQueries.h"

namespace {

namespace fs = std::filesystem;
using file_query::Slurp;
using model_query::ActiveName;

const fs::path kCorpus = fs::path(VEMRA_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
const fs::path kData = fs::path(VEMRA_SOURCE_DIR) / "tests" / "host" / "data";

enum class Reader { kPart, kStep, kIges };

int Read(Reader r, const fs::path& file, std::string* err) {
  switch (r) {
    case Reader::kPart: return ostrel::OpenPart(file.string(), err);
    case Reader::kStep: return ostrel::ImportStep(file.string(), err);
    case Reader::kIges: return ostrel::ImportIges(file.string(), err);
  }
  return -1;
}

struct Reproducer {
  const char* label;
  Reader reader;
  const char* file;       // below the corpus folder
  const char* timeLimit;  // OSTREL_READ_TIME_LIMIT for the case, null: the default
  const char* reason;     // part of the error
};

// Cases that set the read time limit give the default back afterwards.
class ReadLimitTest : public ModelTest {
 protected:
  void TearDown() override {
    unsetenv("OSTREL_READ_TIME_LIMIT");
    ModelTest::TearDown();
  }
};

class DamagedInput : public ReadLimitTest, public ::testing::WithParamInterface<Reproducer> {};

// The session before the damaged read: a part saved and opened, with an unsaved block added.
TEST_P(DamagedInput, FailsWithAReasonAndTheSessionGoesOn) {
  const Reproducer& c = GetParam();
  const int saved = Box({0, 0, 0}, {10, 10, 10});
  const fs::path kept = tmp / "kept.o7", good = tmp / "good.stp";
  ASSERT_EQ(ostrel::SavePart(kept.string()), 0);
  ASSERT_EQ(ostrel::ExportStep(good.string()), 0);
  ASSERT_EQ(ostrel::OpenPart(kept.string()), 0);
  const int unsaved = Box({20, 0, 0}, {22, 2, 2});
  if (c.timeLimit) setenv("OSTREL_READ_TIME_LIMIT", c.timeLimit, 1);

  const fs::path bad = kCorpus / c.file;
  ASSERT_TRUE(fs::exists(bad)) << bad;
  const auto start = std::chrono::steady_clock::now();
  std::string err;
  EXPECT_NE(Read(c.reader, bad, &err), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  unsetenv("OSTREL_READ_TIME_LIMIT");
  EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  EXPECT_NE(err.find(bad.string()), std::string::npos) << "the message names the file: " << err;
  EXPECT_LT(seconds, 10.0);
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no reader process is left behind";

  EXPECT_EQ(Shapes(), (std::vector<int>{saved, unsaved}));
  EXPECT_EQ(ActiveName(), "kept.o7");
  EXPECT_NEAR(Volume(unsaved), 8.0, 1e-9);
  ASSERT_EQ(ostrel::ImportStep(good.string(), &err), 0) << err;
  EXPECT_EQ(Shapes().size(), 3u) << "a later good import works";
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, DamagedInput,
    ::testing::Values(
        Reproducer{"part_offset_curve_without_base", Reader::kPart, "part/offset-curve-without-base.o7", nullptr,
                   "the part file is damaged"},
        // A small file is refused within seconds under the default limit, which grows with the size.
        Reproducer{"part_endless_location_count", Reader::kPart, "part/endless-location-count.o7", nullptr,
                   "reading took longer than 5.0"},
        Reproducer{"step_missing_references", Reader::kStep, "step/missing-references.stp", nullptr,
                   "the STEP file is damaged"},
        Reproducer{"iges_shell_with_null_face", Reader::kIges, "iges/shell-with-null-face.igs", nullptr,
                   "the IGES file is damaged"},
        Reproducer{"step_read_over_its_time_limit", Reader::kStep, "step/missing-references.stp", "0.000001",
                   "reading took longer than 1e-06 s"}),
    [](const auto& info) { return std::string(info.param.label); });

// Entities made since a count, by class.
std::map<int, int> ClassesSince(int count) {
  std::map<int, int> out;
  int n = 0, *ids = nullptr;
  EXPECT_EQ(cvxEntNewList(count, VX_CLASS_ANY, &n, &ids), 0);
  for (int i = 0; i < n; ++i) ++out[cvxEntClassNum(ids[i])];
  cvxMemFree(ids);
  out.erase(VX_CLASS_FACE);
  out.erase(VX_CLASS_EDGE);
  return out;
}

class CurvesFile : public ModelTest, public ::testing::WithParamInterface<Reader> {};

// A file of another system's making: a block, a wire of three lines, a circle, a spline, a line
// and a point. Every edge of the wire and every free curve becomes a curve of its kind.
TEST_P(CurvesFile, FreeCurvesWiresAndPointsAreKept) {
  const fs::path file = kData / (GetParam() == Reader::kStep ? "curves.stp" : "curves.igs");
  const int count = cvxOpCount();
  std::string err;
  ASSERT_EQ(Read(GetParam(), file, &err), 0) << err;
  const std::map<int, int> want = {{VX_CLASS_SHAPE, 1},        {VX_CLASS_CURVE_LINE, 4}, {VX_CLASS_CURVE_CIRCLE, 1},
                                   {VX_CLASS_CURVE_SPLINE, 1}, {VX_CLASS_POINT, 1}};
  EXPECT_EQ(ClassesSince(count), want);
  const int line = Pick(25, 0, 0, VX_CLASS_ANY);
  EXPECT_EQ(cvxEntClassNum(line), VX_CLASS_CURVE_LINE);
  EXPECT_NEAR(Volume(Shapes().at(0)), 1000.0, 1e-6);
  EXPECT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(ClassesSince(count).empty()) << "the import is one undo step";
}

INSTANTIATE_TEST_SUITE_P(Readers, CurvesFile, ::testing::Values(Reader::kStep, Reader::kIges),
                         [](const auto& info) { return info.param == Reader::kStep ? "step" : "iges"; });

// Curves drawn into a part go out with its export and come back as curves.
TEST_F(ModelTest, CurvesOfAPartComeBackFromItsStepAndIgesExports) {
  Box({0, 0, 0}, {5, 5, 5});
  svxPoint a{10, 0, 0}, b{20, 0, 0};
  int line = 0, circle = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
  svxMatrix at;
  cvxMatInit(&at);
  at.xx[0][3] = 40;
  ASSERT_EQ(cvxPartCirRad(&at, 3.0, &circle), 0);
  std::string err;
  for (const char* name : {"out.stp", "out.igs"})
    ASSERT_EQ(ostrel::SaveByExtension((tmp / name).string(), true, &err), 0) << err;
  for (const char* name : {"out.stp", "out.igs"}) {
    ostrel::NewPart("Back");
    const int count = cvxOpCount();
    ASSERT_EQ(ostrel::ImportByExtension((tmp / name).string(), &err), 0) << err;
    const std::map<int, int> want = {{VX_CLASS_SHAPE, 1}, {VX_CLASS_CURVE_LINE, 1}, {VX_CLASS_CURVE_CIRCLE, 1}};
    EXPECT_EQ(ClassesSince(count), want) << name;
  }
}

// Meshes are made when facets or pictures need them and are not kept in the part file, which
// stays no bigger than the part's STEP export; they are made again after a reopen.
TEST_F(ModelTest, APartFileHoldsNoMeshAndIsNoBiggerThanItsStepExport) {
  const int block = Box({0, 0, 0}, {100, 80, 30});
  for (int i = 0; i < 12; ++i) {
    svxCylRec c{};
    c.centre = svxPoint{10.0 + 7 * i, 40, -1};
    c.radius = 2.5;
    c.height = 32;
    c.axis = svxPoint{0, 0, 1};
    int hole = 0;
    ASSERT_EQ(cvxPartCyl(&c, &hole), 0);
    ASSERT_EQ(cvxPartBool(2, block, 1, &hole, 0), 0);
  }
  const int wall = Pick(12.5, 40, 15, VX_CLASS_FACE);
  int n = 0;
  svxFacet* facets = nullptr;
  ASSERT_EQ(cvxPartInqFaceFacets(wall, &n, &facets), 0);
  cvxMemFree(facets);
  ASSERT_GT(n, 0);

  const fs::path part = tmp / "holes.o7", step = tmp / "holes.stp";
  ASSERT_EQ(ostrel::SavePart(part.string()), 0);
  ASSERT_EQ(ostrel::ExportStep(step.string()), 0);
  EXPECT_LE(fs::file_size(part), fs::file_size(step));
  EXPECT_NE(Slurp(part).find("Triangulations 0"), std::string::npos);

  ostrel::NewPart();
  ASSERT_EQ(ostrel::OpenPart(part.string()), 0);
  facets = nullptr;
  int again = 0;
  ASSERT_EQ(cvxPartInqFaceFacets(wall, &again, &facets), 0);
  cvxMemFree(facets);
  EXPECT_EQ(again, n) << "the same mesh is made again";
}

// A part file whose records and geometry still carry the writer's sum is read in this process;
// any other (an older writer's without a sum, an edited one) goes through the child. A time limit
// that no child can keep tells the two apart. Files of the earlier all-json layout are edited
// from a stored one: the sum there is that of the geometry's text, however json lays it out.
struct SumCase {
  const char* label;
  std::string (*edit)(std::string);
  bool opens;
  const char* stored;  // the file edited; null: a block saved now
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string SumLine(const std::string& text) {
  const size_t at = text.find(" \"brepSum\": ");
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) + 1 - at);
}

std::string Edited(const std::string& file, void (*edit)(part_file::Layout&)) {
  part_file::Layout l = part_file::Split(file);
  EXPECT_TRUE(l.head.is_object());
  edit(l);
  return part_file::Join(l);
}

// The last of a sum's hex digits changed.
std::string OtherSum(std::string sum) {
  sum.back() = sum.back() == '0' ? '1' : '0';
  return sum;
}

class GeometrySum : public ReadLimitTest, public ::testing::WithParamInterface<SumCase> {};

TEST_P(GeometrySum, OnlyTheWritersOwnGeometryIsReadWithoutTheChild) {
  const SumCase& c = GetParam();
  const int block = Box({0, 0, 0}, {10, 20, 30});
  const fs::path file = tmp / "summed.o7";
  ASSERT_EQ(ostrel::SavePart(file.string()), 0);
  const std::string edited = c.edit(c.stored ? Slurp(kCorpus / "part" / c.stored) : Slurp(file));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << edited;
  ostrel::NewPart();
  setenv("OSTREL_READ_TIME_LIMIT", "0.000001", 1);
  std::string err;
  const int rc = ostrel::OpenPart(file.string(), &err);
  unsetenv("OSTREL_READ_TIME_LIMIT");
  if (c.opens) {
    ASSERT_EQ(rc, 0) << err;
    if (c.stored) {
      EXPECT_EQ(Shapes().size(), 2u);
    } else {
      EXPECT_EQ(Shapes(), std::vector<int>{block});
      EXPECT_NEAR(Volume(block), 6000.0, 1e-6);
    }
  } else {
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("reading took longer than 1e-06 s"), std::string::npos) << err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeometrySum,
    ::testing::Values(
        SumCase{"as_written", [](std::string t) { return t; }, true, nullptr},
        SumCase{"sum_removed",
                [](std::string t) { return Edited(t, [](part_file::Layout& l) { l.head.erase("sum"); }); }, false,
                nullptr},
        SumCase{"sum_changed",
                [](std::string t) {
                  return Edited(t, [](part_file::Layout& l) { l.head["sum"] = OtherSum(l.head["sum"]); });
                },
                false, nullptr},
        SumCase{"records_changed",
                [](std::string t) { return Edited(t, [](part_file::Layout& l) { l.records.back() ^= 4; }); }, false,
                nullptr},
        SumCase{"geometry_changed",
                [](std::string t) {
                  return Edited(t,
                                [](part_file::Layout& l) { l.geometry = Replaced(l.geometry, "Curves ", "Curves  "); });
                },
                false, nullptr},
        SumCase{"text_as_written", [](std::string t) { return t; }, true, "attributes.o7"},
        SumCase{"text_sum_removed", [](std::string t) { return Replaced(t, SumLine(t), ""); }, false, "attributes.o7"},
        SumCase{"text_sum_changed",
                [](std::string t) {
                  const std::string line = SumLine(t);
                  std::string other = line;
                  other[other.size() - 4] = other[other.size() - 4] == '0' ? '1' : '0';
                  return Replaced(t, line, other);
                },
                false, "attributes.o7"},
        // The same text in another layout or with other escapes is the same geometry.
        SumCase{"text_laid_out_otherwise", [](std::string t) { return nlohmann::json::parse(t).dump(2); }, true,
                "attributes.o7"},
        SumCase{"text_escaped_otherwise", [](std::string t) { return Replaced(t, "\\nCurves ", "\\u000aCurves "); },
                true, "attributes.o7"},
        SumCase{"text_geometry_changed", [](std::string t) { return Replaced(t, "\\nCurves ", "\\nCurves  "); }, false,
                "attributes.o7"}),
    [](const auto& info) { return std::string(info.param.label); });

// A part file of the earlier all-json layout, with its sum, opens with every attribute of its
// entities, faces and edges as it was written, and saved again in today's layout keeps them all.
TEST_F(ModelTest, APartFileOfTheEarlierTextKeepsEveryAttribute) {
  std::string err;
  ASSERT_EQ(ostrel::OpenPart((kCorpus / "part" / "attributes.o7").string(), &err), 0) << err;
  EXPECT_EQ(Shapes(), (std::vector<int>{1, 43}));
  EXPECT_NEAR(Volume(1), 1000.0 - 5 * 6 * 6, 1e-6);
  EXPECT_NEAR(Volume(43), 1000.0, 1e-6);
  char text[64];
  ASSERT_EQ(cvxEntName(1, text), 0);
  EXPECT_STREQ(text, "E\"01\\x");
  ASSERT_EQ(cvxEntName(43, text), 0);
  EXPECT_STREQ(text, "\xff\xfe");
  EXPECT_TRUE(cvxEntIsBlanked(43));
  svxAtItem item{};
  std::strcpy(item.name, "note");
  ASSERT_EQ(cvxShellAtItemGet(1, 0, &item), 0);
  EXPECT_STREQ(item.text, "cover");
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  EXPECT_EQ(top, 7);
  unsigned char r = 0, g = 0, b = 0;
  ASSERT_EQ(cvxEntRgbGet(top, &r, &g, &b), 0);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({253, 252, 251}));
  // The second box is blanked, so its faces and edges are not picked: they are known by id.
  const std::vector<int> faces = Faces(43), edges = Edges(43);
  const int side = 46, bottom = 48, rim = 55;
  for (int f : {side, bottom}) EXPECT_NE(std::find(faces.begin(), faces.end(), f), faces.end()) << f;
  EXPECT_NE(std::find(edges.begin(), edges.end(), rim), edges.end());
  svxBndBox box{};
  ASSERT_EQ(cvxEntBndBox(side, &box), 0);
  EXPECT_NEAR(box.yMax, 0.0, 1e-6) << "the side at y = 0";
  ASSERT_EQ(cvxEntBndBox(bottom, &box), 0);
  EXPECT_NEAR(box.zMax, 0.0, 1e-6) << "the bottom at z = 0";
  ASSERT_EQ(cvxEntName(side, text), 0);
  EXPECT_STREQ(text, "side");
  ASSERT_EQ(cvxEntLayer(side, text), 0);
  EXPECT_STREQ(text, "hidden");
  EXPECT_EQ(cvxEntColorGet(bottom, nullptr), 4);
  ASSERT_EQ(cvxEntName(rim, text), 0);
  EXPECT_STREQ(text, "rim");
  char* words = nullptr;
  ASSERT_EQ(cvxEntTextInq(63, &words), 0);
  EXPECT_STREQ(words, "A\tB");
  cvxMemFree(words);
  EXPECT_TRUE(cvxEntIsBlanked(64));
  svxAtItem part{};
  std::strcpy(part.name, "moldName");
  ASSERT_EQ(cvxPartAtItemGet(0, &part), 0);
  EXPECT_STREQ(part.text, "cover");
  EXPECT_TRUE(cvxLayerExists("\xeb\x8f\x84 layer"));

  const std::string opened = part_file::Entities(80, {"note"});
  const fs::path again = tmp / "again.o7";
  ASSERT_EQ(ostrel::SavePart(again.string(), &err), 0) << err;
  ostrel::NewPart();
  ASSERT_EQ(ostrel::OpenPart(again.string(), &err), 0) << err;
  EXPECT_EQ(part_file::Entities(80, {"note"}), opened);
  EXPECT_GT(Box({50, 0, 0}, {51, 1, 1}), 64) << "new ids above the file's";
}

// A part file as the writer before the sum wrote it still opens, through the child.
TEST_F(ModelTest, APartFileWithoutAGeometrySumOpens) {
  const fs::path stored = kCorpus / "part" / "box.o7";
  ASSERT_EQ(Slurp(stored).find("brepSum"), std::string::npos);
  std::string err;
  ASSERT_EQ(ostrel::OpenPart(stored.string(), &err), 0) << err;
  const std::vector<int> shapes = Shapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_NEAR(Volume(shapes[0]), 20.0 * 10 * 5, 1e-6);
}

}  // namespace
