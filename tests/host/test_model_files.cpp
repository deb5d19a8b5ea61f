// The part file and STEP exchange: round trips keep what matters, bad files change nothing.
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "FileContents.h"
#include "PartFileReading.h"
#include "model_helpers.h"
#include "ostrel/geom.h"

namespace {

namespace fs = std::filesystem;
using file_query::Slurp;

// Binary mode matters here: the damaged files hold raw bytes and a head that gives section sizes,
// and a newline widened to two characters would shift what follows it. Truncation lets a test
// write over an existing file.
void Spill(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The part file opens with a line of json holding the part's state and the sizes of the entity
// records and the geometry after it; every record comes back as it was, texts that are not
// UTF-8 or hold quotes, backslashes and tabs included.
TEST_F(ModelTest, PartFileHeadIsJsonAndEveryRecordComesBack) {
  std::string err;
  // The two layer names take different routes into the json head: this one is valid UTF-8 and is
  // stored as a plain string, the next has a stray 0xff byte and is stored as an object with a
  // "hex" text.
  ASSERT_EQ(cvxLayerAdd("\xeb\x8f\x84 layer"), 0);
  ASSERT_EQ(cvxLayerAdd("\xff layer"), 0);
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int cutter = Box({5, 2, 2}, {15, 8, 8});
  // Operation 2 subtracts, so the cutter leaves a pocket open at x = 10. This has to come before
  // the picks below, which look up faces and edges of the finished shapes by a point on them.
  ASSERT_EQ(cvxPartBool(2, a, 1, &cutter, 0), 0);  // faces and edges of other ids and stamps
  const int b = Box({20, 0, 0}, {30, 10, 10});
  ASSERT_EQ(cvxEntSetNameTag(a, "E\"01\\x"), 0);  // a quote and a backslash
  ASSERT_EQ(cvxEntSetNameTag(b, "\xff\xfe"), 0);    // not UTF-8
  svxAtItem it{};
  std::strcpy(it.name, "note");
  it.kind = VX_ITEM_TEXT;
  std::strcpy(it.text, "cover\xff");
  // A negative fraction that binary floating point holds exactly, as do 1.25, 2.5 and 6.5 below,
  // so the comparison of the entity texts cannot differ through rounding.
  it.num = -0.125;
  ASSERT_EQ(cvxShellAtItemSet(a, 0, &it), 0);
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntRgbSet(top, 253, 252, 251), 0);
  ASSERT_EQ(cvxLayerAssign("\xeb\x8f\x84 layer", 1, &b), 0);
  const int side = Pick(25, 0, 5, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntSetNameTag(side, "side"), 0);
  ASSERT_EQ(cvxLayerAssign("\xff layer", 1, &side), 0);
  const int bottom = Pick(25, 5, 0, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntColorSet(4, 1, &bottom), 0);
  const int rim = Pick(30, 5, 10, VX_CLASS_EDGE);
  ASSERT_EQ(cvxEntSetNameTag(rim, "rim"), 0);
  svxLineAt dashed{};
  dashed.kind = 8;
  dashed.style = 3;
  dashed.width = 2;
  ASSERT_EQ(cvxEntLineAtSet(&dashed, 1, &rim), 0);
  svxMatrix m;
  cvxMatInit(&m);
  m.xx[0][3] = 1.25;
  int datum = 0, text = 0, line = 0;
  ASSERT_EQ(cvxPartDatum(&m, &datum), 0);
  ASSERT_EQ(ostrel::MakeText(svxPoint{1, 2, 3}, "A\tB", 2.5, &text), 0);
  svxPoint p{1, 2, 3}, q{4, 5, 6.5};
  ASSERT_EQ(cvxPartLine2pt(&p, &q, &line), 0);
  ASSERT_EQ(cvxEntLineAtSet(&dashed, 1, &line), 0);
  ASSERT_EQ(cvxEntBlank(0, 1, &line), 0);
  // The operation goes into the plan that is active when it is added, so P1 is made active first,
  // and again after the reload before the attribute is read.
  ostrel::SetActivePlan("P1");
  int op = 0;
  ASSERT_EQ(ostrel::AddPlanOperation("Rough", "first", &op, &err), 0) << err;
  // The value is text with a trailing zero. A reader that turned it into a number would give back
  // 12.5 and fail the comparison at the end.
  ASSERT_EQ(cvxCmOpSetAttr2(op, 14103, 2, "12.50"), 0);
  ostrel::SetActivePlan("");
  const int last = line + 1;
  // This text is the reference for the whole round trip. It must be taken after the last change to
  // the part and with the same upper id as the second call, or the two would differ for reasons
  // other than the file.
  const std::string before = part_file::Entities(last);

  const fs::path file = tmp / "layout.o7";
  ASSERT_EQ(ostrel::SavePart(file.string(), &err), 0) << err;
  const std::string written = Slurp(file);
  const part_file::Layout l = part_file::Split(written);
  ASSERT_TRUE(l.head.is_object()) << written.substr(0, 200);
  EXPECT_EQ(l.head.at("format"), "ostrel-part");
  EXPECT_EQ(l.head.at("version"), 2);
  EXPECT_EQ(l.head.at("layers").at(1).at("name"), "\xeb\x8f\x84 layer");
  // These are the bytes of the second added layer's name in hex: ff, then 20 for the space, then
  // 6c 61 79 65 72 for "layer". Index 0 is a layer the part had before the two were added.
  EXPECT_EQ(l.head.at("layers").at(2).at("name").at("hex"), "ff206c61796572");
  // Join writes sizes computed from the sections it is given, so getting the same bytes back shows
  // that the sizes in the saved head were already right.
  EXPECT_EQ(part_file::Join(l), written) << "the sizes in the head are those of the sections";
  EXPECT_EQ(l.geometry.rfind("\nOpen CASCADE Topology", 0), 0u) << "the kernel's binary BRep";

  // Another part takes the active place first, so that the records compared below come from the
  // file and not from what was still in memory.
  ostrel::NewPart("Other");
  ASSERT_EQ(ostrel::OpenPart(file.string(), &err), 0) << err;
  EXPECT_EQ(part_file::Entities(last), before);
  char name[64];
  ASSERT_EQ(cvxEntName(b, name), 0);
  EXPECT_STREQ(name, "\xff\xfe");
  ASSERT_EQ(cvxEntName(a, name), 0);
  EXPECT_STREQ(name, "E\"01\\x");
  ostrel::SetActivePlan("P1");
  char attr[256] = "";
  EXPECT_EQ(cvxCmOpGetAttr2(op, 14103, 2, 0, attr), 0);
  EXPECT_STREQ(attr, "12.50") << "the plan's operations come back";
  ostrel::SetActivePlan("");
}

TEST_F(ModelTest, PartFileRoundTripKeepsIdsAndRecords) {
  // The literal is split before the 1 because a hex escape takes in as many hex digits as follow
  // it; written in one piece, the 1 would become part of the last byte's escape.
  const std::string korean = "\xeb\x8f\x84\xeb\xa9\xb4" "1";
  ASSERT_EQ(cvxLayerAdd(korean.c_str()), 0);
  ASSERT_EQ(cvxLayerAdd("hidden"), 0);
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int b = Box({5, 2, 2}, {15, 8, 8});
  // Operation 1 unites the boxes and uses up b. The result keeps the id of a and reaches to x =
  // 15, which is why the end face is picked there and the reload expects a as the single shape.
  ASSERT_EQ(cvxPartBool(1, a, 1, &b, 0), 0);
  ASSERT_EQ(cvxLayerAssign(korean.c_str(), 1, &a), 0);
  ASSERT_EQ(cvxEntSetNameTag(a, "E01"), 0);
  svxAtItem it{};
  std::strcpy(it.name, "idPt");
  it.kind = VX_ITEM_INT;
  svxPoint p{1, 2, 3};
  int pt = 0;
  ASSERT_EQ(cvxPartPnt(&p, &pt), 0);
  it.num = pt;  // an id kept in an item must resolve after the reload
  ASSERT_EQ(cvxShellAtItemSet(a, 0, &it), 0);
  std::strcpy(it.name, "note");
  it.kind = VX_ITEM_TEXT;
  std::strcpy(it.text, korean.c_str());
  ASSERT_EQ(cvxShellAtItemSet(a, 0, &it), 0);
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntColorSet(4, 1, &top), 0);
  const int end = Pick(15, 5, 5, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntRgbSet(end, 253, 252, 251), 0);
  ASSERT_EQ(cvxLayerStateSet("hidden", 0, -1), 0);
  ASSERT_EQ(cvxEntBlank(0, 1, &pt), 0);
  svxAtItem part{};
  std::strcpy(part.name, "moldName");
  std::strcpy(part.text, "cover");
  ASSERT_EQ(cvxPartAtItemSet(0, &part), 0);
  // Ids are compared as ordered lists after the reload, so a face or edge that came back under
  // another id, or in another place in the list, fails the test.
  const std::vector<int> faces = Faces(a), edges = Edges(a);
  const double volume = Volume(a);

  const fs::path file = tmp / "sample.o7";
  std::string err;
  ASSERT_EQ(ostrel::SavePart(file.string(), &err), 0) << err;
  char name[256], dir[256];
  // Saving also names the active part after the file and makes the file's folder the part's
  // folder; NewPart below clears that folder again.
  ASSERT_EQ(cvxFileInqActive(name), 0);
  EXPECT_STREQ(name, "sample.o7");
  ASSERT_EQ(cvxFileDirectory(dir), 0);
  EXPECT_EQ(std::string(dir), tmp.string());

  ostrel::NewPart("Other");
  ASSERT_EQ(cvxFileDirectory(dir), 0);
  EXPECT_STREQ(dir, "") << "an unsaved part has no folder";
  EXPECT_TRUE(Shapes().empty());

  ASSERT_EQ(ostrel::OpenPart(file.string(), &err), 0) << err;
  EXPECT_EQ(Shapes(), std::vector<int>{a});
  EXPECT_EQ(Faces(a), faces);
  EXPECT_EQ(Edges(a), edges);
  EXPECT_NEAR(Volume(a), volume, 1e-9);
  // Picking by position ties the id to the geometry: the same point must still give the same face,
  // not merely a face list with the same numbers in it.
  EXPECT_EQ(Pick(5, 5, 10, VX_CLASS_FACE), top);
  EXPECT_EQ(cvxEntColorGet(top, nullptr), 4);
  unsigned char r, g, bl;
  ASSERT_EQ(cvxEntRgbGet(end, &r, &g, &bl), 0);
  // The three channels are packed into one number, 16645371 for 253, 252, 251, so a single check
  // covers them all and swapped channels would show.
  EXPECT_EQ((int)r * 65536 + g * 256 + bl, 253 * 65536 + 252 * 256 + 251);
  char text[32];
  ASSERT_EQ(cvxEntLayer(a, text), 0);
  EXPECT_EQ(std::string(text), korean);
  ASSERT_EQ(cvxEntName(a, text), 0);
  EXPECT_STREQ(text, "E01");
  svxAtItem back{};
  std::strcpy(back.name, "idPt");
  ASSERT_EQ(cvxShellAtItemGet(a, 0, &back), 0);
  // The item keeps the point's id as a double, hence the cast. The id is followed to the reloaded
  // entity, which must still be a point and still be blanked.
  EXPECT_EQ(cvxEntClassNum((int)back.num), VX_CLASS_POINT);
  EXPECT_TRUE(cvxEntIsBlanked((int)back.num));
  std::strcpy(back.name, "note");
  ASSERT_EQ(cvxShellAtItemGet(a, 0, &back), 0);
  EXPECT_EQ(std::string(back.text), korean);
  int s1, s2;
  ASSERT_EQ(cvxLayerStateGet("hidden", &s1, &s2), 0);
  EXPECT_EQ(s1, 0);
  svxAtItem partBack{};
  std::strcpy(partBack.name, "moldName");
  ASSERT_EQ(cvxPartAtItemGet(0, &partBack), 0);
  EXPECT_STREQ(partBack.text, "cover");

  // New ids continue above every id of the file.
  const int next = Box({20, 0, 0}, {21, 1, 1});
  // An id handed out twice would make stored references ambiguous, so the counter has to resume
  // past the loaded ids. The highest edge id and the later point's id serve as the marks to
  // exceed.
  EXPECT_GT(next, *std::max_element(edges.begin(), edges.end()));
  EXPECT_GT(next, pt);
}

TEST_F(ModelTest, SavingLeavesNoTemporaryFileAndReplacesTheOldOne) {
  Box({0, 0, 0}, {1, 1, 1});
  const fs::path file = tmp / "part.o7";
  // A file already in place makes the save go through the replacing path and not just the creation
  // of a new file.
  Spill(file, "old contents");
  ASSERT_EQ(ostrel::SavePart(file.string()), 0);
  // Everything in the folder is looked at, so this test must write nothing else into tmp; a
  // working file left by the save would turn up here under another name.
  for (const auto& entry : fs::directory_iterator(tmp))
    EXPECT_EQ(entry.path().filename(), "part.o7") << "left behind: " << entry.path();
  EXPECT_NE(Slurp(file), "old contents");
  std::string err;
  // The parent folders do not exist, so the file cannot be created. The caller must get both a
  // nonzero result and a text that says why.
  EXPECT_NE(ostrel::SavePart((tmp / "no" / "such" / "folder.o7").string(), &err), 0);
  EXPECT_FALSE(err.empty());
}

// Bad files of each kind: the open fails with a reason and the active part stays. A file of the
// earlier all-json layout is damaged from a stored one, a file of today's from one saved of a box.
struct BadFile {
  const char* label;
  std::function<std::string(const std::string& good)> make;  // "<none>": no file at all
  const char* why;                                           // what the message says
  const char* stored = nullptr;                              // the good file, when not a saved box
};

class DamagedPartFile : public ModelTest, public ::testing::WithParamInterface<BadFile> {};

// The good file is saved first, then a fresh part with a 3 by 3 by 3 box becomes the active one.
// After the failed open its shape, face ids, volume of 27 and name must be as before, so a reader
// that clears the part before it has checked the file fails here.
TEST_P(DamagedPartFile, FailsClearlyAndChangesNothing) {
  const BadFile& c = GetParam();
  Box({0, 0, 0}, {10, 10, 10});
  const fs::path goodPath = tmp / "good.o7";
  ASSERT_EQ(ostrel::SavePart(goodPath.string()), 0);
  const std::string good =
      c.stored ? Slurp(fs::path(VEMRA_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "part" / c.stored) : Slurp(goodPath);
  ASSERT_FALSE(good.empty());
  ostrel::NewPart("Work");
  const int mine = Box({0, 0, 0}, {3, 3, 3});
  const std::vector<int> faces = Faces(mine);

  const fs::path bad = tmp / "bad.o7";
  std::string contents = c.make(good);
  // The marker text leaves bad.o7 unwritten, which gives the open a path with no file behind it.
  // An empty string is different: it writes a file of zero bytes.
  if (contents != "<none>") Spill(bad, contents);
  std::string err;
  EXPECT_NE(ostrel::OpenPart(bad.string(), &err), 0);
  // The reason is searched for as a part of the message, so a case can give just the words that
  // tell its failure from the others.
  EXPECT_NE(err.find(c.why), std::string::npos) << err;
  EXPECT_EQ(Shapes(), std::vector<int>{mine});
  EXPECT_EQ(Faces(mine), faces);
  EXPECT_NEAR(Volume(mine), 27.0, 1e-9);
  char name[256];
  ASSERT_EQ(cvxFileInqActive(name), 0);
  EXPECT_STREQ(name, "Work.o7");
}

// Changes the first match only and returns the text as it came when there is none. The file then
// stays good, and the case shows it by failing the expectation that the open is refused.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The file of one box with its sections edited and the head's sizes made theirs again.
std::string Edited(const std::string& good, const std::function<void(part_file::Layout&)>& edit) {
  // Because Join sets the sizes again, an edit made here gets past the size check and has to be
  // caught by the code that reads the section itself.
  part_file::Layout l = part_file::Split(good);
  edit(l);
  return part_file::Join(l);
}

// Where the records of one box's faces start: its face count, then a flag byte for each of its
// six faces, the edge count and one for each of its twelve edges, all as a new box has them.
size_t BoxFaces(const part_file::Layout& l) {
  // The tail is 1 + 6 + 1 + 12 = 20 bytes and is counted back from the end of the records. The
  // returned offset is that of the face count, so the first face's flags are at offset + 1 and the
  // box's two flag bytes at offset - 2.
  const std::string tail = "\x06" + std::string(6, '\0') + "\x0c" + std::string(12, '\0');
  EXPECT_TRUE(l.records.size() > tail.size() && l.records.substr(l.records.size() - tail.size()) == tail);
  return l.records.size() - tail.size();
}

// Cases that change raw bytes test the outer layout and its sizes, those that go through Edited
// reach the records or the geometry behind them, and the Text cases replace words in the stored
// json file. The label becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedPartFile,
    ::testing::Values(
        BadFile{"Missing", [](const std::string&) { return std::string("<none>"); }, "the file cannot be opened"},
        BadFile{"Empty", [](const std::string&) { return std::string(); }, "the file is damaged or not a part file"},
        BadFile{"Garbage", [](const std::string&) { return std::string("\x01\x02 not a part \xff"); },
                "the file is damaged or not a part file"},
        BadFile{"Truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); },
                "the file does not hold the parts its header gives"},
        BadFile{"ForeignJson", [](const std::string&) { return std::string("{\"format\": \"other\"}"); },
                "the file is damaged or not a part file"},
        BadFile{"NewerVersion",
                [](const std::string& g) { return Edited(g, [](part_file::Layout& l) { l.head["version"] = 99; }); },
                "newer version"},
        BadFile{"BrokenGeometry",
                [](const std::string& g) {
                  return Edited(g, [](part_file::Layout& l) {
                    // The words come from the first line of the kernel's format. The replacement
                    // is 8 characters shorter, which Join allows for, so the refusal comes from
                    // the geometry reader and not from the size check.
                    l.geometry = Replace(l.geometry, "CASCADE Topology", "Nonsense");
                  });
                },
                "the file is damaged or not a part file: Storage_"},
        BadFile{"GeometryCutShort", [](const std::string& g) { return g.substr(0, g.size() - 100); },
                "the file does not hold the parts its header gives"},
        BadFile{"GeometryCutShortAndSized",
                [](const std::string& g) {
                  // The head is made to agree with the halved geometry, unlike in the case before,
                  // so here the kernel itself must run out of data and its failure must become a
                  // message.
                  return Edited(g, [](part_file::Layout& l) { l.geometry.resize(l.geometry.size() / 2); });
                },
                "the file is damaged or not a part file: Standard_Failure"},
        BadFile{"MoreAfterTheGeometry", [](const std::string& g) { return g + "more"; },
                "the file does not hold the parts its header gives"},
        BadFile{"RecordsCutShort",
                [](const std::string& g) { return Edited(g, [](part_file::Layout& l) { l.records.pop_back(); }); },
                "a count beyond the end of the records"},
        BadFile{"BytesAfterTheLastRecord",
                [](const std::string& g) { return Edited(g, [](part_file::Layout& l) { l.records += '\0'; }); },
                "bytes after the last record"},
        BadFile{"NegativeSize",
                [](const std::string& g) {
                  part_file::Layout l = part_file::Split(g);
                  // The head is written out by hand because Join would put the true size back. The
                  // cast to a signed type comes before the minus, since negating an unsigned size
                  // would wrap to a huge positive number.
                  l.head["records"] = -(long long)l.records.size();
                  return l.head.dump() + "\n" + l.records + l.geometry;
                },
                "no size of the records"},
        BadFile{"SizeBeyondTheFile",
                [](const std::string& g) {
                  part_file::Layout l = part_file::Split(g);
                  // The sections stay whole and only the head is wrong: it claims records twice as
                  // long as the entire file, which must be refused before anything is read by that
                  // size.
                  l.head["records"] = g.size() * 2;
                  return l.head.dump() + "\n" + l.records + l.geometry;
                },
                "the file does not hold the parts its header gives"},
        BadFile{"CountBeyondTheRecords",
                [](const std::string& g) {
                  return Edited(g, [](part_file::Layout& l) {
                    // The records open with their count. A failed assertion in this lambda returns
                    // from the lambda alone, and the test then carries on with the unedited
                    // sections.
                    ASSERT_EQ(l.records[0], '\x01') << "one record";
                    l.records.replace(0, 1, "\xff\xff\xff\xff\x0f");
                  });
                },
                "a count beyond the end of the records"},
        BadFile{"FacesNotThoseOfTheGeometry",
                [](const std::string& g) {
                  // The count says seven faces while the geometry of the box has six, so the two
                  // sections contradict each other although the head's sizes are right.
                  return Edited(g, [](part_file::Layout& l) { l.records[BoxFaces(l)] = '\x07'; });
                },
                "the faces of shape 1 are not those of its geometry"},
        BadFile{"FaceOfAnUnknownKind",
                [](const std::string& g) {
                  return Edited(g, [](part_file::Layout& l) { l.records.replace(BoxFaces(l) + 1, 1, "\x80\x40"); });
                },
                "bad face or edge record"},
        BadFile{"DuplicateIds",
                [](const std::string& g) {
                  // the first face takes the id before its own: the box's
                  return Edited(g, [](part_file::Layout& l) { l.records.replace(BoxFaces(l) + 1, 1, "\x80\x02\x01"); });
                },
                "bad or repeated id"},
        BadFile{"ShapeWithoutGeometry",
                [](const std::string& g) {
                  return Edited(g, [](part_file::Layout& l) {
                    const size_t flags = BoxFaces(l) - 2;
                    ASSERT_EQ(l.records.substr(flags, 2), "\x80\x01") << "the box's flags: it has geometry";
                    // The length 1 is given because a zero byte would otherwise end the text at
                    // once and insert nothing. The shape loses its geometry flag while its face
                    // records remain.
                    l.records.replace(flags, 2, "\x00", 1);
                  });
                },
                "shape without geometry"},
        BadFile{"TextNewerVersion",
                [](const std::string& g) { return Replace(g, "\"version\": 1", "\"version\": 99"); }, "newer version",
                "attributes.o7"},
        BadFile{"TextBrokenGeometry", [](const std::string& g) { return Replace(g, "CASCADE Topology", "Nonsense"); },
                "geometry unreadable", "attributes.o7"},
        BadFile{"TextFacePlaceOutOfRange",
                [](const std::string& g) { return Replace(g, "\"index\": 1", "\"index\": 99"); }, "face or edge place",
                "attributes.o7"},
        BadFile{"TextDuplicateIds", [](const std::string& g) { return Replace(g, "\"id\": 2,", "\"id\": 1,"); },
                "bad or repeated id", "attributes.o7"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ModelTest, StepRoundTripKeepsTheSolids) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int b = Box({5, 2, 2}, {15, 8, 8});
  // The cut takes x from 5 to 10 and y and z from 2 to 8, that is 5 * 6 * 6 = 180, and leaves a
  // volume of 820.
  ASSERT_EQ(cvxPartBool(2, a, 1, &b, 0), 0);  // a pocket through the +X side
  const double volume = Volume(a);
  EXPECT_NEAR(volume, 1000.0 - 5 * 6 * 6, 1e-6);
  Box({30, 0, 0}, {32, 2, 2});
  const fs::path file = tmp / "out.stp";
  std::string err;
  ASSERT_EQ(ostrel::ExportStep(file.string(), &err), 0) << err;
  ostrel::NewPart();
  ASSERT_EQ(ostrel::ImportStep(file.string(), &err), 0) << err;
  std::vector<int> shapes = Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  // The sum is compared so that the order in which the solids come back does not matter: 820 + 8 =
  // 828. The tolerance is wider than for the part file, as the shapes have been through another
  // format.
  EXPECT_NEAR(Volume(shapes[0]) + Volume(shapes[1]), volume + 8.0, 1e-4);
  // The point lies on the pocket's floor at z = 2, inside the original box, so a face can be found
  // there only if the pocket survived.
  const int pocketFloor = Pick(7, 5, 2, VX_CLASS_FACE);
  EXPECT_EQ(cvxEntClassNum(pocketFloor), VX_CLASS_FACE);
}

TEST_F(ModelTest, BadStepFilesFailAndChangeNothing) {
  const int mine = Box({0, 0, 0}, {1, 1, 1});
  const fs::path garbage = tmp / "garbage.stp";
  // The first line is a proper STEP opening, so the file cannot be turned down by that line alone;
  // the second path in the loop is never written.
  Spill(garbage, "ISO-10303-21;\nthis is not a step file\n");
  for (const fs::path& p : {garbage, tmp / "missing.stp"}) {
    std::string err;
    EXPECT_NE(ostrel::ImportStep(p.string(), &err), 0) << p;
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(Shapes(), std::vector<int>{mine});
  }
  ostrel::NewPart();
  std::string err;
  EXPECT_NE(ostrel::ExportStep((tmp / "empty.stp").string(), &err), 0) << "nothing to write";
  // A refused export must not leave an empty or half-written file behind for someone to import
  // later.
  EXPECT_FALSE(fs::exists(tmp / "empty.stp"));
}

}  // namespace
