// The job language: steps against the host, errors that name their line, and the example jobs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>
#include <sys/wait.h>

#include "../excel/xlsx_files.h"
#include "../host/PartFileReading.h"
#include "FileContents.h"
#include "HostFixture.h"
#include "ModelQueries.h"
#include "jobs.h"
#include "job_fixture.h"

namespace fs = std::filesystem;
using file_query::Slurp;

// Job texts and the example jobs are run against the host, then judged by return code, by the text
// in out and err, by the files written and by the model left behind. Most example tests open a
// saved part before they query it, which replaces whatever the job left open, so ids and counts
// from one part must be used or copied before the next is opened. Where several examples run in
// one test they share tmp/output and their order matters. Id arrays from the host are copied or
// counted, then freed with cvxMemFree.
TEST_F(JobTest, ABadLineStopsTheJobWithItsNumberAndReason) {
  struct Case {
    std::string line;
    // A fragment that may stand anywhere in the error text, so the wording around it is free to
    // change.
    std::string reason;
  } cases[] = {
      {"frobnicate 1 2", "unknown verb 'frobnicate'"},
      {"box 0 0 0 10 x 10", "bad number 'x'"},
      {"box 0 0 0 10 10", "usage: box X1 Y1 Z1 X2 Y2 Z2"},
      {"load KV_Nothing", "no plug-in file"},
      {"load ../KV_TestPlug", "by its library name"},
      {"select 3", "usage: select FIELD POS"},
      {"select x 1", "bad integer 'x'"},
      {"apply", "no command is active"},
      {"start KvNothing", "unknown command KvNothing"},
      {"var VgKvNothing int 3", "variable VgKvNothing is not registered"},
      {"pick 2 solid at 0 0 0", "unknown entity kind 'solid'"},
      {"answer phone 1", "unknown dialog 'phone'"},
      {"open missing.o7", "open missing.o7"},
      {"subtract 5 5 5 1 2 3 4", "points of three numbers each"},
      {"unite 500 500 500 1 1 1", "no shape at point 1"},
      {"save x.txt", "\".txt\" in x.txt: use .o7 (part file), .stp or .step (STEP), .igs or .iges (IGES)"},
      {"export x", "no extension in x"},
      {"save x.x_t", "\".x_t\" in x.x_t"},
      {"import x.o7", "a part file is opened, not imported"},
      {"import x.dwg", "\".dwg\" in x.dwg"},
      {"color 4 1 2 3 4", "a palette index and points of three numbers each"},
      {"color 4 500 500 500", "no shape at point 1"},
      {"form KvNothing", "form KvNothing is not shown"},
      {"callback 3 KvTestCb 4 5", "usage: callback FIELD [NAME] [VALUE]"},
      {"layer " + std::string(32, 'L'), "at most 31 characters"},
  };
  for (const Case& c : cases) {
    // The comment and the blank line count too, which makes the tried line number 3. The echo
    // behind it would print "after" if the job went on past the error.
    EXPECT_EQ(Run("# first line\n\n" + c.line + "\necho after\n"), 1) << c.line;
    // rfind from position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(err.str().rfind("job:3: ", 0), 0u) << c.line << " -> " << err.str();
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.line << " -> " << err.str();
    EXPECT_EQ(out.str().find("after"), std::string::npos) << c.line;
  }
  // Holds when the folder was never made as well as when it is there but empty.
  EXPECT_FALSE(fs::exists(tmp / "out") && !fs::is_empty(tmp / "out")) << "a refused save writes nothing";
}

TEST_F(JobTest, ACommandRunsThroughItsFormFromAJob) {
  // 31 is picked before 30 so that the apply message can show that picks keep their order and are
  // not sorted by id. The first print shows the callback's message and the second the one from
  // apply, because each prints the message line as it stands at that moment.
  ASSERT_EQ(Run("load KV_TestPlug\n"
                "registered\n"
                "start KvTest\n"
                "var VgKvTestInt int 9\n"
                "var VgKvTestText text 도면 1\n"
                "callback 3\n"
                "print\n"
                "select 4 2\n"
                "item 42:2 notepad\n"
                "pick 2 id 31\n"
                "pick 2 id 30\n"
                "apply\n"
                "print\n"
                "end\n"
                "unload KV_TestPlug\n"
                "registered\n"),
            0)
      << err.str();
  const std::string d = std::to_string(ostrel::FormDataId("KvTest"));
  // The whole output is compared, so an extra or missing line fails too. The 7 that apply returns
  // is printed and does not fail the job, which goes on to end and unload.
  EXPECT_EQ(out.str(),
            "loaded KV_TestPlug\n"
            "registered: 7 functions, 3 callbacks, 3 variables\n"
            "message: Cb KvTest 3 " + d + " int 9\n"
            "apply KvTest -> 7\n"
            "message: apply " + d + " ents 31 30\n"
            "unloaded KV_TestPlug\n"
            "registered: 0 functions, 0 callbacks, 0 variables\n");
  // Read after end and unload: what the job set in the form's fields outlasts both the command and
  // its plug-in.
  EXPECT_EQ(ostrel::FormSelected("KvTest", 4), 2);
  EXPECT_EQ(ostrel::FormItem("KvTest", 42, 2), "notepad");
}

namespace {
// Filled by a plain function pointer that carries no context, so it has to be global; the test
// clears it before use.
std::vector<std::string> shownEvents;
// Notes the first item of the called field and the choice in field 2 at the time of the call,
// which proves that the item and select lines took effect before the callback ran. It is
// registered through a void pointer, so the compiler won't notice if this signature and the host's
// call drift apart.
int ShownCb(char* form, int field, int value) {
  char text[256] = "";
  cvxItemGet(form, field, 1, text);
  shownEvents.push_back(std::string(form) + " " + std::to_string(field) + " " + std::to_string(value) + " " +
                        text + " sel " + std::to_string(cvxItemSelected(form, 2)));
  return 0;
}
}  // namespace

TEST_F(JobTest, FieldLinesReachAShownFormWhileACommandRunsAndLayersTakeNewGeometry) {
  LoadPlugin("KV_TestPlug");
  shownEvents.clear();
  ASSERT_EQ(cvxCmdCallback("KvShownCb", reinterpret_cast<void*>(&ShownCb)), 0);
  ASSERT_EQ(cvxFormCreate("KvShown", 0), 0);
  ASSERT_EQ(cvxFormShow("KvShown"), 0);
  // Two entries give "select 2 2" a second position to choose; positions count from 1.
  cvxItemAdd("KvShown", 2, "a");
  cvxItemAdd("KvShown", 2, "b");
  // A form line with a name sends the item, select, check and callback lines after it to that
  // form, although KvTest is the running command. The bare form line ends this, so "callback 3 -4"
  // reaches KvTest again.
  ASSERT_EQ(Run("start KvTest\n"
                "form KvShown\n"
                "item 1 ELEC\n"
                "select 2 2\n"
                "check 3 1\n"
                "callback 1\n"
                "callback 1 12\n"
                "form\n"
                "callback 3 -4\n"
                "print\n"
                "layer 7\n"
                "box 0 0 0 1 1 1\n"),
            0)
      << err.str();
  const std::string d = std::to_string(ostrel::FormDataId("KvShown"));
  // A callback step without a value passes the form's data id, and one with a value passes that
  // value: hence d in the first event and 12 in the second.
  EXPECT_EQ(shownEvents, (std::vector<std::string>{"KvShown 1 " + d + " ELEC sel 2", "KvShown 1 12 ELEC sel 2"}));
  EXPECT_EQ(ostrel::FormState("KvShown", 3), 1);
  EXPECT_EQ(ostrel::FormItem("KvTest", 1), "") << "the running command's form was left alone";
  EXPECT_EQ(MessageLine().rfind("Cb KvTest 3 -4", 0), 0u) << "form alone goes back to the command: " << MessageLine();
  char layer[32] = "";
  int n = 0, *ids = nullptr;
  ASSERT_EQ(cvxPartInqShapes(0, 0, &n, &ids), 0);
  ASSERT_EQ(n, 1);
  cvxEntLayer(ids[0], layer);
  cvxMemFree(ids);
  // The layer step comes before the box, and new geometry goes to the layer current at that time.
  EXPECT_STREQ(layer, "7");
}

// A host form that no command shows takes its items and list choices by name.
TEST_F(JobTest, HostFormLinesSetItemsAndChoicesByName) {
  // Each list gets a higher choice first and a lower one after it. UiNoSuchList starts without
  // entries, so choosing 3 creates three and choosing 2 then adds none; RefFace already has four,
  // enough for both. In "13:2" the number after the colon is the item within the field.
  ASSERT_EQ(Run("hostselect RefFace 10 3\n"
                "hostselect RefFace 10 2\n"
                "hostitem RefFace 12 2.5\n"
                "hostitem RefFace 13:2 round\n"
                "hostselect UiNoSuchList 4 3\n"
                "hostselect UiNoSuchList 4 2\n"),
            0)
      << err.str();
  EXPECT_EQ(cvxItemSelected("RefFace", 10), 2);
  EXPECT_EQ(ostrel::FormItems("RefFace", 10).size(), 4u) << "the host's own entries of the corner list";
  EXPECT_EQ(cvxItemSelected("UiNoSuchList", 4), 2);
  EXPECT_EQ(ostrel::FormItems("UiNoSuchList", 4).size(), 3u) << "entries added only up to the first choice";
  EXPECT_EQ(ostrel::FormItem("RefFace", 12), "2.5");
  EXPECT_EQ(ostrel::FormItem("RefFace", 13, 2), "round");
  // A choice beyond the end of a list can add entries, but a negative one is refused.
  EXPECT_NE(Run("hostselect RefFace 10 -1\n"), 0);
  EXPECT_NE(err.str().find("no entry -1"), std::string::npos) << err.str();
}

TEST_F(JobTest, PickByPointTakesTheEntityAUserWouldClick) {
  LoadPlugin("KV_TestPlug");
  ASSERT_EQ(Run("box 0 0 0 10 10 10\n"
                "box 20 0 0 30 10 10\n"
                "start KvTest\n"
                "pick 2 shape at 25 5 10\n"
                "apply\n"),
            0)
      << err.str();
  int second = 0;
  // Looks the box up from its centre, not from the clicked point on its top face. The id is thus
  // found independently of the job, and the "at 25 5 10" in the message has to come from the pick
  // itself.
  ASSERT_EQ(ostrel::PickNearest({25, 5, 5}, VX_CLASS_SHAPE, &second), 0);
  EXPECT_EQ(MessageLine(), "apply " + std::to_string(ostrel::FormDataId("KvTest")) + " ents " +
                              std::to_string(second) + " at 25 5 10");
}

// A pocket cut into a block and a boss united with it, each named by a point inside it.
TEST_F(JobTest, BooleansTakeTheShapesAtTheirPoints) {
  // The points are chosen so that each lies in one body alone. (35, 40, 35) is in the part of the
  // tool above the block's top at 30, and (50, 70, 10) is in the block but outside the tool, which
  // ends at y = 60. A point in the overlap would leave the choice open.
  ASSERT_EQ(Run("box 0 0 0 100 80 30\n"
                "box 20 20 20 50 60 40\n"
                "subtract 50 70 10  35 40 35\n"
                "box 65 30 30 85 50 40\n"
                "unite 50 70 10  75 40 35\n"),
            0)
      << err.str();
  std::vector<int> shapes;
  int count = 0, *ids = nullptr;
  ASSERT_EQ(cvxPartInqShapes(0, 0, &count, &ids), 0);
  shapes.assign(ids, ids + count);
  cvxMemFree(ids);
  ASSERT_EQ(shapes.size(), 1u);
  svxMassProp mass{};
  ASSERT_EQ(cvxPartInqShapeMass(shapes[0], 1.0, &mass), 0);
  // The tool reaches from z = 20 to 40 but the block ends at 30, so just 10 of its height is cut
  // away: 240000 - 12000 + 4000 = 232000.
  EXPECT_NEAR(mass.volume, 100.0 * 80 * 30 - 30.0 * 40 * 10 + 20.0 * 20 * 10, 1e-6);
}

TEST_F(JobTest, FileDialogAnswersLandInTheOutputFolder) {
  ASSERT_EQ(Run("answer filedialog report.nc\nanswer response yes\n"), 0) << err.str();
  char path[256];
  // The answers outlive the job that queued them and are used up by these calls. The bare name
  // report.nc comes back as a full path in the job's output folder.
  ASSERT_EQ(cvxGetFile(0, "Save File", "", "*.nc", path), 0);
  EXPECT_EQ(fs::path(path), tmp / "out" / "report.nc");
  EXPECT_EQ(cvxGetResponse(2, "replace?"), 1);
}

TEST_F(JobTest, SampleJobLeavesAPartFileAndAStepFileThatReadBack) {
  ASSERT_EQ(RunExample("sample.job"), 0) << err.str();
  EXPECT_NE(out.str().find("registered: 0 functions, 0 callbacks, 0 variables"), std::string::npos);
  for (const char* f : {"sample.o7", "sample.step"})
    EXPECT_GT(fs::file_size(tmp / "output" / f), 0u) << f;

  // Both files bring the blocks back: the top of the highest block can be clicked again.
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "sample.o7").string(), &e), 0) << e;
  int id = 0;
  EXPECT_EQ(ostrel::PickNearest({30, 30, 55}, VX_CLASS_FACE, &id), 0);
  // Empties the host first; otherwise the face from the part file would still be there and the
  // pick would succeed whatever the STEP file held.
  ostrel::NewPart();
  ASSERT_EQ(ostrel::ImportStep((tmp / "output" / "sample.step").string(), &e), 0) << e;
  EXPECT_EQ(ostrel::PickNearest({30, 30, 55}, VX_CLASS_FACE, &id), 0);
}

TEST_F(JobTest, ElectrodeJobAddsTheSupportsAndTheExtendedFaceAndTheirPicture) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  std::ifstream picture(tmp / "output" / "support_iso.bmp", std::ios::binary);
  // Zeroed so that a missing or empty picture compares as two null bytes and fails the check.
  char magic[2] = {};
  picture.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "supports.o7").string(), &e), 0) << e;
  // E01's blank side y = 15 moved out by 3 with a support 2 beyond it; E02's side y = 25 the
  // same with a round one; the core's front y = 0 grew a slab 5 thick.
  struct Expect {
    const char* name;
    double yMin;
  } expects[] = {{"E01", 10}, {"E02", 20}};
  // The expected values are the old side less both additions: 15 - 3 - 2 = 10 for E01 and 25 - 3 -
  // 2 = 20 for E02.
  for (const Expect& x : expects) {
    int id = 0;
    ASSERT_NE(cvxEntByName(x.name, &id), 0) << x.name;
    svxBndBox b;
    ASSERT_EQ(cvxPartInqShapeBox(id, 0, &b), 0);
    EXPECT_NEAR(b.yMin, x.yMin, 0.05) << x.name;
  }
  int core = 0;
  // The point lies halfway through the slab, which spans y = -5 to 0. The xMin of -5 below shows
  // that the slab also reaches 5 past x = 0.
  ASSERT_EQ(ostrel::PickNearest({50, -2.5, 15}, VX_CLASS_SHAPE, &core), 0);
  svxBndBox b;
  ASSERT_EQ(cvxPartInqShapeBox(core, 0, &b), 0);
  EXPECT_NEAR(b.yMin, -5, 1e-6);
  EXPECT_NEAR(b.xMin, -5, 1e-6);
}

TEST_F(JobTest, TheProgramExitsNonZeroOnABadJobAndPrintsItsUsage) {
  // The two strings are joined at compile time, so the macro has to expand to a string literal.
  const std::string program = OSTREL_INSTALL_DIR "/ostrel";
  std::ofstream(tmp / "bad.job") << "new\nbogus\n";
  const std::string errFile = (tmp / "err.txt").string();
  // This goes through the shell, so standard error can be redirected into a file and read back.
  // The result is a wait status and not the exit code itself, which is enough for a test against
  // zero.
  int rc = std::system((program + " run " + (tmp / "bad.job").string() + " 2>" + errFile).c_str());
  EXPECT_NE(rc, 0);
  std::ifstream in(errFile);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, (tmp / "bad.job").string() + ":2: unknown verb 'bogus'");

  rc = std::system((program + " 2>" + errFile).c_str());
  // The exact exit code has to be unpacked from the wait status: 2 marks a call without arguments.
  EXPECT_EQ(WEXITSTATUS(rc), 2);
  std::ifstream usage(errFile);
  std::stringstream text;
  text << usage.rdbuf();
  EXPECT_NE(text.str().find("usage: ostrel run JOB [--out DIR]"), std::string::npos);
  EXPECT_NE(text.str().find("answer msgbox|response|filedialog VALUE"), std::string::npos);
}

// save and export write the format the extension names; a part file saved takes the part's
// name, an export leaves it; import reads STEP and IGES alike.
TEST_F(JobTest, SaveExportAndImportGoByTheExtension) {
  enum Format { kPart, kStep, kIges };
  struct Case {
    const char* step;
    const char* file;
    Format format;
    // The active part's name after the step. It starts as Core.o7, made by "new Core", and changes
    // just where a part file is saved.
    const char* activeAfter;
  } cases[] = {
      {"save", "a.o7", kPart, "a.o7"},        {"save", "b.O7PRT", kPart, "b.O7PRT"},
      {"export", "c.o7", kPart, "Core.o7"},   {"save", "d.stp", kStep, "Core.o7"},
      {"export", "e.STEP", kStep, "Core.o7"}, {"save", "f.igs", kIges, "Core.o7"},
      {"export", "g.iges", kIges, "Core.o7"},
  };
  for (const Case& c : cases) {
    // Each case makes its own new Core, since a save in the case before may have renamed the
    // active part.
    ASSERT_EQ(Run(std::string("new Core\nbox 0 0 0 10 20 30\n") + c.step + " " + c.file + "\n"), 0) << err.str();
    const fs::path file = tmp / "out" / c.file;
    const std::string text = Slurp(file);
    switch (c.format) {
      case kPart: {
        const nlohmann::json head = part_file::Split(text).head;
        EXPECT_TRUE(head.is_object() && head.value("format", "") == "ostrel-part") << c.file;
        break;
      }
      // A STEP file opens with this token, the number of the exchange standard.
      case kStep: EXPECT_EQ(text.rfind("ISO-10303-21;", 0), 0u) << c.file; break;
      // IGES records carry their section letter in column 73, index 72 from zero, and the first
      // section is the start section, S. The size test keeps the index inside the text.
      case kIges: EXPECT_TRUE(text.size() > 72 && text[72] == 'S') << c.file; break;
    }
    char name[256];
    // Has to come before the second Run, which makes Check the active part.
    ASSERT_EQ(cvxFileInqActive(name), 0);
    EXPECT_STREQ(name, c.activeAfter) << c.step << " " << c.file;

    const std::string back = c.format == kPart ? "open " : "import ";
    // "new Check" drops the block of the first job, so the one picked next must come from the
    // file. An open replaces the part, an import adds to the empty one.
    ASSERT_EQ(Run("new Check\n" + back + (tmp / "out" / c.file).string() + "\n"), 0) << err.str();
    int id = 0;
    ASSERT_EQ(ostrel::PickNearest({5, 10, 15}, VX_CLASS_SHAPE, &id), 0) << c.file;
    svxMassProp mass{};
    ASSERT_EQ(cvxPartInqShapeMass(id, 1.0, &mass), 0);
    // 10 x 20 x 30 = 6000, so a file read back in the wrong unit would miss by far.
    EXPECT_NEAR(mass.volume, 6000.0, 1e-3) << c.file;
  }
}

// Colour counts per kind of pixel in a 24-bit bitmap: grey, red-brown and olive.
struct Tints {
  int grey = 0, red = 0, olive = 0;
};

// Steps through the pixel data three bytes at a time without regard to rows. Bitmap rows are
// padded to a multiple of four bytes, so this fits pictures whose row length already is one, such
// as 800 pixels with 2400 bytes.
Tints TintsOf(const fs::path& bmp) {
  const std::string b = Slurp(bmp);
  Tints t;
  // 54 bytes are the file header of 14 and the info header of 40. Anything shorter, or without the
  // BM mark, gives zero counts, which fail the lower bounds of the caller.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return t;
  // Bytes 10 to 13 hold the start of the pixels, lowest byte first, and are read in the machine's
  // own byte order.
  const unsigned offset = *reinterpret_cast<const uint32_t*>(&b[10]);
  for (size_t i = offset; i + 3 <= b.size(); i += 3) {
    // Pixels are stored blue, green, red. The cast to unsigned keeps values above 127 from turning
    // negative where char is signed.
    const int blue = (unsigned char)b[i], green = (unsigned char)b[i + 1], red = (unsigned char)b[i + 2];
    // A pixel counts for one tint at most: (120, 30, 30) is red, (120, 118, 30) olive and (120,
    // 120, 120) grey. Pixels too dark to tell, with red at 40 or less, count for none.
    if (red > 40 && green < red / 3 && blue < red / 3) ++t.red;
    if (red > 40 && std::abs(red - green) < 8 && blue < red / 3) ++t.olive;
    if (red > 60 && std::abs(red - green) < 4 && std::abs(red - blue) < 4) ++t.grey;
  }
  return t;
}

// The modeling part of the electrode job: the pocket body E03 fills the pocket up to the
// offset above it, the boss and rim blocks stand on the core without entering it, the box
// around the boss is hollowed by the core, and the picture was taken.
TEST_F(JobTest, ElectrodeJobModelsBodiesFromTheCoresFacesAndEdges) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  EXPECT_TRUE(fs::exists(tmp / "output" / "modeling_iso.bmp"));
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "modeling.o7").string(), &e), 0) << e;
  int e03 = 0;
  ASSERT_NE(cvxEntByName("E03", &e03), 0);
  EXPECT_BOX_WITHIN(model_query::BoxOf(e03), 1e-6, 20, 50, 20, 60, 20, 30.5);
  // The volume equals that of the box just checked, 30 x 40 x 10.5 = 12600, so the body fills its
  // box completely.
  EXPECT_NEAR(model_query::Volume(e03), 30 * 40 * 10.5, 1e-6);
  int core = 0;
  ASSERT_EQ(ostrel::PickNearest({50, 5, 10}, VX_CLASS_SHAPE, &core), 0);
  const std::vector<int> shapes = model_query::Shapes();
  EXPECT_EQ(shapes.size(), 5u) << "the core, E03, two blocks and the box";
  for (int s : shapes) {
    // The core would intersect itself, so it is left out. The blocks that stand on it touch it, so
    // the check below has to tell contact from overlap.
    if (s == core) continue;
    EXPECT_EQ(cvxPartIsectShpChk(s, core) != 0, false) << "body " << s << " enters the core";
    EXPECT_GT(model_query::Volume(s), 0) << s;
  }
}

// The example electrode job: the blanks are made, every file is written, and the picture
// tells the core from the two electrodes by their colours.
TEST_F(JobTest, ElectrodeJobShowsTheCoreAndTheElectrodesInTheirColours) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  for (const char* f : {"electrode.o7", "electrode.step", "electrode.igs", "electrode_iso.bmp",
                        "Sheet/electrode_orderList.xlsx", "Sheet/electrode_partList.xlsx"})
    EXPECT_TRUE(fs::exists(tmp / "output" / f)) << f;
  const Tints t = TintsOf(tmp / "output" / "electrode_iso.bmp");
  // Lower bounds on pixel counts, not exact ones, so small shifts in view or shading don't matter.
  EXPECT_GT(t.grey, 10000) << "the core";
  EXPECT_GT(t.red, 2000) << "E01";
  EXPECT_GT(t.olive, 2000) << "E02";

  int core = 0, e01 = 0, e02 = 0;
  // These queries go to the part the job leaves open, not to a saved file. Each point is chosen to
  // lie in or next to one body.
  ASSERT_EQ(ostrel::PickNearest({50, 70, 10}, VX_CLASS_SHAPE, &core), 0);
  ASSERT_EQ(ostrel::PickNearest({35, 40, 35}, VX_CLASS_SHAPE, &e01), 0);
  ASSERT_EQ(ostrel::PickNearest({112, 40, 10}, VX_CLASS_SHAPE, &e02), 0);
  char name[64];
  ASSERT_EQ(cvxEntName(e01, name), 0);
  EXPECT_STREQ(name, "E01");
  ASSERT_EQ(cvxEntName(e02, name), 0);
  EXPECT_STREQ(name, "E02");
  EXPECT_NE(cvxEntColorGet(core, nullptr), cvxEntColorGet(e01, nullptr));
  EXPECT_NE(cvxEntColorGet(e01, nullptr), cvxEntColorGet(e02, nullptr));
}

namespace {

// Starts from a zeroed box and drops the status, so a failed query shows up as a mismatch in the
// caller's bounds.
svxBndBox BoxOfShape(int id) {
  svxBndBox b{};
  cvxPartInqShapeBox(id, 0, &b);
  return b;
}

// Copies the ids so that the host's array can be freed at once. The host's order is kept, and the
// recognize test relies on it when it takes the body first and the holder second.
std::vector<int> PartShapes() {
  int n = 0, *ids = nullptr;
  cvxPartInqShapes(0, 0, &n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// The status is not passed on, so use it for items known to be on the shape, as for an electrode
// found by its elecName.
double RealItem(int shell, const char* name) {
  svxAtItem it{};
  std::snprintf(it.name, sizeof it.name, "%s", name);
  cvxShellAtItemGet(shell, 0, &it);
  return it.num;
}

#define EXPECT_BOX_NEAR(b, x0, x1, y0, y1, z0, z1) EXPECT_BOX_WITHIN(b, 1e-3, x0, x1, y0, y1, z0, z1)

}  // namespace

// E01 (+Z) and E02 (+X, its position kept by the blank box command as (Y, Z, X)) each stand on
// their reference plane in their files, half turned about X.
TEST_F(JobTest, ElectrodeJobExportsEachElectrodeIntoItsFrame) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/electrode.job", options, out, err), 0)
      << err.str();
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "electrode.o7").string(), &e), 0) << e;
  // Filled from the saved part, so the test follows the example job if its electrodes move. The
  // check of found makes sure both entries were set before they are used.
  svxBndBox expected[2];
  int found = 0;
  for (int s : PartShapes()) {
    svxAtItem it{};
    std::strcpy(it.name, "elecName");
    // Shapes without an electrode name, such as the core, are skipped.
    if (cvxShellAtItemGet(s, 0, &it) != 0) continue;
    const svxBndBox w = BoxOfShape(s);
    const double x = RealItem(s, "x"), y = RealItem(s, "y"), z = RealItem(s, "z");
    if (std::string(it.text) == "E01") {
      // A half turn about X keeps x and negates y and z, so the old maximum gives the new minimum.
      // With a reference y of 40, for example, the range 15 to 65 becomes 40 - 65 = -25 to 40 - 15
      // = 25.
      expected[0] = {w.xMin - x, w.xMax - x, y - w.yMax, y - w.yMin, z - w.zMax, z - w.zMin};
      ++found;
    } else if (std::string(it.text) == "E02") {
      // The items are stored as (Y, Z, X), so x holds world Y, y holds world Z and z holds world
      // X. A world point goes to (y - Z, x - Y, z - X): the blank's +X becomes the file's -Z, and
      // all three axes are negated, which again swaps minimum and maximum.
      expected[1] = {y - w.zMax, y - w.zMin, x - w.yMax, x - w.yMin, z - w.xMax, z - w.xMin};
      ++found;
    }
  }
  ASSERT_EQ(found, 2);
  const char* files[] = {"E01.STEP", "E02.STEP"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(files[i]);
    // Clears the part before each import, so the count of one shape covers this file alone.
    ostrel::NewPart();
    ASSERT_EQ(ostrel::ImportStep((tmp / "output" / "ELEC" / files[i]).string(), &e), 0) << e;
    const std::vector<int> shapes = PartShapes();
    ASSERT_EQ(shapes.size(), 1u);
    const svxBndBox& x = expected[i];
    EXPECT_BOX_NEAR(BoxOfShape(shapes[0]), x.xMin, x.xMax, x.yMin, x.yMax, x.zMin, x.zMax);
  }
}

TEST_F(JobTest, RecognizeJobSetsUpEachElectrodeLayerInAFileOfItsOwn) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/recognize.job", options, out, err), 0)
      << err.str();
  const fs::path dir = tmp / "output" / "recognize_Export";
  std::string e;
  // Layer 7, +Z with its holder: not turned, the reference plane 15 below the body's top.
  ASSERT_EQ(ostrel::OpenPart((dir / "7.o7").string(), &e), 0) << e;
  std::vector<int> shapes = PartShapes();
  // The size is checked before the entries are used by position: the body first, then its holder.
  // Their boxes meet at z = 15, the body's top.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_BOX_NEAR(BoxOfShape(shapes[0]), -20, 20, -25, 25, -10, 15);
  EXPECT_BOX_NEAR(BoxOfShape(shapes[1]), -10, 10, -10, 10, 15, 40);
  // Layer 12, +X: a quarter turn back about Y at its plate face.
  ASSERT_EQ(ostrel::OpenPart((dir / "12.o7").string(), &e), 0) << e;
  shapes = PartShapes();
  ASSERT_EQ(shapes.size(), 1u);
  // The plate face lies at z = 0 and the body rises 20 above it.
  EXPECT_BOX_NEAR(BoxOfShape(shapes[0]), -15, 15, -20, 20, 0, 20);
}

TEST_F(JobTest, LinesArcsCirclesAndCurvePicks) {
  ASSERT_EQ(0, Run("line 0 0 0 10 0 0\n"
                   "arc 0 0 0 5 0 90\n"
                   "circle 20 0 0 2\n"
                   "load KV_CurveUtil\n"
                   "start KvCheckCurve\n"
                   "pick 1 curve at 4 4 0\n"
                   "pick 1 curve at 9 0.5 0\n"
                   "pick 1 curve at 22.5 0 0\n"))
      << err.str();
  EXPECT_EQ(1, Count(VX_CLASS_CURVE_LINE));
  EXPECT_EQ(1, Count(VX_CLASS_CURVE_ARC));
  EXPECT_EQ(1, Count(VX_CLASS_CURVE_CIRCLE));
  const std::string o = out.str();
  // The pick point is 5.66 from the arc's centre, 0.66 outside its radius of 5, while the line is
  // 4 away. For pick 1, (9, 0.5) is half a unit above the line and about 4 off the arc.
  EXPECT_NE(std::string::npos, o.find("picked 2: #2 class 56")) << "the arc is the curve nearest to (4, 4)\n" << o;
  EXPECT_NE(std::string::npos, o.find("picked 1: #1 class 54")) << o;
  EXPECT_NE(std::string::npos, o.find("picked 3: #3 class 60")) << o;

  // A surplus word is refused even though the pick in front of it is complete.
  EXPECT_EQ(1, Run("pick 1 curve at 4 4 0 extra"));
  // Curves stay in the part between two Runs, so it takes the step new to leave nothing to pick.
  EXPECT_EQ(1, Run("new\npick 1 curve at 4 4 0\n"));
  EXPECT_NE(std::string::npos, err.str().find("nothing of kind curve")) << err.str();
  // A negative radius is an error and not an arc drawn the other way round.
  EXPECT_EQ(1, Run("arc 0 0 0 -5 0 90\n"));
}

TEST_F(JobTest, CurveLooksAndWindowPicks) {
  // The window spans x from -1 to 11 and y from -1 to 8. The line and the circle, which covers 3
  // to 7 both ways, lie wholly inside it; the arc begins at x = 50. The options behind a curve may
  // come in different mixes and apply to that curve alone.
  ASSERT_EQ(0, Run("line 0 0 0 10 0 0 style 3 color 1 layer 5\n"
                   "circle 5 5 0 2 layer 5\n"
                   "arc 50 0 0 5 0 90 color 3\n"
                   "load KV_CurveUtil\n"
                   "start KvCheckCurve\n"
                   "pick 1 curves in -1 -1 11 8\n"))
      << err.str();
  svxLineAt at{};
  // Ids follow the order of creation: 1 is the line, 2 the circle and 3 the arc.
  ASSERT_EQ(0, cvxEntLineAtGet(1, &at));
  EXPECT_EQ(3, at.style);
  EXPECT_EQ(1, cvxEntColorGet(1, nullptr));
  EXPECT_EQ(3, cvxEntColorGet(3, nullptr));
  char layer[32] = "";
  cvxEntLayer(2, layer);
  EXPECT_STREQ("5", layer);
  EXPECT_NE(std::string::npos, out.str().find("picked 2 curves in the window")) << out.str();
  // The job has no end step, so the command is still active and its field 1 still holds the picks.
  const std::vector<svxData> picked = ostrel::DataValues(ostrel::ActiveDataId(), 1);
  ASSERT_EQ(2u, picked.size());
  EXPECT_EQ(1, picked[0].idEntity);
  EXPECT_EQ(2, picked[1].idEntity);

  const int made = Count(VX_CLASS_CURVE_LINE);
  // One option lacks its value and the other has an unknown name; the count below shows that both
  // were refused before a line was made.
  EXPECT_EQ(1, Run("line 0 0 0 10 0 0 style\n"));
  EXPECT_EQ(1, Run("line 0 0 0 10 0 0 weight 2\n"));
  EXPECT_EQ(made, Count(VX_CLASS_CURVE_LINE)) << "a bad option makes no curve";
  // A window that catches nothing is an error, like a pick at an empty place.
  EXPECT_EQ(1, Run("pick 1 curves in 100 100 110 110\n"));
}

TEST_F(JobTest, APlanKeepsThePartClosedUntilACommandOpensIt) {
  // The plan stays open after the job fails, since Run resets the streams and not the host; the
  // next job has to close it.
  EXPECT_EQ(1, Run("plan Plan1\nline 0 0 0 1 0 0\n")) << "nothing can be made in the plan itself";
  EXPECT_NE(std::string::npos, out.str().find("plan Plan1"));
  ASSERT_EQ(0, Run("plan\nline 0 0 0 1 0 0\n")) << err.str();
  EXPECT_NE(std::string::npos, out.str().find("plan closed"));
}

TEST_F(JobTest, TheCurveExampleLeavesItsPartAndPicture) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/curves.job", options, out, err), 0) << err.str();
  EXPECT_GT(fs::file_size(tmp / "output" / "curves.bmp"), 0u);
  EXPECT_TRUE(LogHas("msgbox: [Vemra] Of 8 curves, 1 duplicate curves were blanked."));
  EXPECT_TRUE(LogHas("plan: back in Plan1"));

  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "curves.o7").string(), &e), 0) << e;
  int n = 0;
  int* points = nullptr;
  ASSERT_EQ(0, cvxPartInqPoints(&n, &points));
  cvxMemFree(points);
  // Three lines each way cross at 3 x 3 = 9 points.
  EXPECT_EQ(4 + 9, n) << "two open ends of the polyline, two of the triangle's gap, the grid's crossings";
  int blanked = 0;
  // Which of the two coinciding sides is blanked is left open; the other must stay visible.
  for (int id = 4; id <= 5; ++id) blanked += cvxEntIsBlanked(id) ? 1 : 0;
  EXPECT_EQ(1, blanked) << "one of the two left sides";

  int* curves = nullptr;
  ASSERT_EQ(0, cvxPartInqCurves(&n, &curves));
  int grid = 0, joined = 0, projected = 0, toolLines = 0;
  std::vector<double> offsetRadii;
  // The curves are told apart by where they lie, since the example keeps its cases in separate
  // ranges of x. One whose box can't be read keeps zeros and falls in none of them.
  for (int i = 0; i < n; ++i) {
    svxBndBox b{};
    cvxEntBndBox(curves[i], &b);
    if (b.xMin >= 799 && b.xMax <= 841) ++grid;
    // The height of more than 39 counts just a curve that covers the whole outline; a side or a
    // blend left on its own in the upper or lower edge would not reach it.
    if (b.xMin >= 599 && b.xMax <= 641 && b.yMax - b.yMin > 39) ++joined;
    if (b.xMin >= 300 && b.xMax <= 340 && std::fabs(b.zMax - 20) < 1e-6) ++projected;
    if (b.xMin >= 470 && b.xMax <= 530 && b.zMax < 20) ++toolLines;  // the border lines lie higher
    if (b.xMin >= 680 && b.xMax <= 720) {
      svxCurve rec{};
      cvxPartInqCurve(curves[i], 0, &rec);
      offsetRadii.push_back(rec.radius);
      // The curve record can own memory of its own, which has to be released for each curve read.
      cvxCurveFree(&rec);
    }
  }
  cvxMemFree(curves);
  // Each line is cut at its three crossings, which leaves four pieces: 6 x 4 = 24.
  EXPECT_EQ(24, grid) << "each of the six lines cut in four";
  EXPECT_EQ(1, joined) << "the four sides and their blends are one curve";
  EXPECT_EQ(1, projected);
  EXPECT_GT(toolLines, 0);
  // Sorted so that the order of the curves in the part doesn't matter. The sizes are compared
  // before the loop indexes both lists.
  std::sort(offsetRadii.begin(), offsetRadii.end());
  const std::vector<double> radii = {10, 12, 15, 17};
  ASSERT_EQ(radii.size(), offsetRadii.size()) << "the arcs kept and their offsets";
  for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], offsetRadii[i], 1e-6);
}

namespace {

int Lines() {
  int n = 0, *ids = nullptr;
  cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &ids);
  cvxMemFree(ids);
  return n;
}

std::string MoldItem(const char* name) {
  svxAtItem item{};
  snprintf(item.name, sizeof item.name, "%s", name);
  return cvxPartAtItemGet(0, &item) == 0 ? item.text : "<none>";
}

}  // namespace

TEST_F(JobTest, DocsJobStoresTheLayerViewsTheMoldDataAndTheJigBoxes) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  ASSERT_EQ(RunExample("recognize.job"), 0) << err.str();
  ASSERT_EQ(RunExample("electrode_docs.job"), 0) << err.str();
  // Matches the list as one block, so the number of views, their names and their order are all
  // fixed.
  EXPECT_NE(out.str().find("views: 4\n  E07_elec\n  E12_elec\n  E07_jig\n  E12_jig\n"), std::string::npos) << out.str();
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "layout.o7").string(), &e), 0) << e;
  // Counted in the saved layout so that just the difference is tested, and taken before docs.o7
  // replaces that part in the host.
  const int before = Lines();
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "docs.o7").string(), &e), 0) << e;
  EXPECT_EQ(Lines(), before + 12);
  EXPECT_EQ(MoldItem("moldNo"), "M-2026-15");
  EXPECT_EQ(MoldItem("company"), "Vemra Tooling 100%");
  // The views are checked in a part file of their own, so docs_views.o7 has to be opened first.
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "docs_views.o7").string(), &e), 0) << e;
  for (const char* view : {"E07_elec", "E12_elec", "E07_jig", "E12_jig"}) EXPECT_TRUE(ostrel::RestoreNamedView(view)) << view;
  // The pixels of 800 x 600 at three bytes each make 1440000 bytes, and the header comes on top,
  // so a full picture is always larger.
  for (const char* picture : {"docs_iso.bmp", "docs_E07.bmp"})
    EXPECT_GT(fs::file_size(tmp / "output" / picture), 800u * 600u * 3u) << picture;
}

TEST_F(JobTest, SheetsJobWritesTheThreeWorkbooksWithTheirPictures) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  ASSERT_EQ(RunExample("electrode_sheets.job"), 0) << err.str();
  EXPECT_NE(out.str().find("views: 3\n  ElecUtilView\n  E01\n  E02\n"), std::string::npos) << out.str();
  const fs::path sheet = tmp / "output" / "Sheet";
  const struct {
    const char* file;
    // The number of pictures applies to every sheet of the book: electrode_sheet.xlsx has two
    // sheets with five each.
    size_t sheets, pictures;
  } books[] = {{"electrode_placement.xlsx", 1, 3}, {"electrode_sheet.xlsx", 2, 5}, {"electrode_전극 배치도.xlsx", 1, 3}};
  for (const auto& b : books) {
    const nlohmann::json j = xlsxtest::ReadBack(sheet / b.file);
    ASSERT_FALSE(j.contains("error")) << b.file << j.dump();
    ASSERT_EQ(j["sheets"].size(), b.sheets) << b.file;
    for (const auto& s : j["sheets"]) EXPECT_EQ(s["pictures"].size(), b.pictures) << b.file;
  }
}

// The pocket electrode works along +Z, which takes no view dimensions: its sheet stays as the
// template's, the side electrode's carries its five pictures.
TEST_F(JobTest, ListsJobWritesTheFormSheetThePartListAndThePurchaseOrder) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  ASSERT_EQ(RunExample("electrode_lists.job"), 0) << err.str();
  EXPECT_NE(out.str().find("text 4:4: ElecSheet\n"), std::string::npos) << out.str();
  const fs::path sheet = tmp / "output" / "Sheet";
  const struct {
    const char* file;
    std::vector<size_t> pictures;  // per sheet
  } books[] = {{"electrode_ElecSheet.xlsx", {0, 5}}, {"electrode_partList.xlsx", {2}}, {"electrode_purchaseOrder.xlsx", {0}}};
  for (const auto& b : books) {
    const nlohmann::json j = xlsxtest::ReadBack(sheet / b.file);
    ASSERT_FALSE(j.contains("error")) << b.file << j.dump();
    // The sizes must agree first, because the loop below uses k as an index into both lists.
    ASSERT_EQ(j["sheets"].size(), b.pictures.size()) << b.file;
    for (size_t k = 0; k < b.pictures.size(); ++k) EXPECT_EQ(j["sheets"][k]["pictures"].size(), b.pictures[k]) << b.file << k;
  }
}

TEST_F(JobTest, TheDrawingExampleAssignsItsViewsAndLeavesItsPartAndPicture) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/drawing.job", options, out, err), 0) << err.str();
  EXPECT_GT(fs::file_size(tmp / "output" / "drawing_top.bmp"), 0u);
  // Each view button's sub-command ran above the open conversion form and went back to it.
  const std::string text = out.str();
  // The three counts belong to three separate picks, one for each view assigned.
  for (const char* picked : {"picked 33 curves", "picked 39 curves", "picked 12 curves"})
    EXPECT_NE(std::string::npos, text.find(picked)) << picked;
  int starts = 0;
  // Up to the depth pick (the second part of the job starts the form again).
  for (const std::string& line : ostrel::Log()) {
    // Stops at the depth call, since the later start of the form would raise the count to more
    // than the one expected.
    if (line.find("call: Kv2DTo3DRefD(") != std::string::npos) break;
    starts += line.find("start Kv2DTo3D (") != std::string::npos;
  }
  EXPECT_EQ(1, starts) << "the conversion form stayed open through the three assignments";
  EXPECT_TRUE(LogHas("call: Kv2DTo3DRefD("));

  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "drawing.o7").string(), &e), 0) << e;
  int n = 0;
  int* ids = nullptr;
  ASSERT_EQ(0, cvxPartInqCurves(&n, &ids));
  int centre = 0;
  for (int i = 0; i < n; ++i) {
    svxLineAt at{};
    cvxEntLineAtGet(ids[i], &at);
    // Counts the lines whose style 3 came back from the file.
    centre += at.style == 3;
  }
  cvxMemFree(ids);
  EXPECT_EQ(91, n) << "the drawing's curves, nothing added";
  EXPECT_EQ(22, centre) << "line styles are saved with the part";
  ASSERT_EQ(0, cvxEntNewList(0, 76, &n, &ids));
  cvxMemFree(ids);
  EXPECT_EQ(5, n) << "its notes as texts";

  // The automatic conversion: the plate with its shoulder and seven holes, and the main view
  // alone extruded by the single depth.
  const double pi = 3.14159265358979323846;
  // Two slabs of 500000 and 1380000, less four stepped holes (radius 5.5 for 30, then 8.75 for
  // 10), two of radius 8 and one of radius 6 through the full 40: about 1838366.
  const double plate = 250.0 * 200 * 10 + 230.0 * 200 * 30 - 4 * pi * (5.5 * 5.5 * 30 + 8.75 * 8.75 * 10) -
                       2 * pi * 8 * 8 * 40 - pi * 6 * 6 * 40;
  EXPECT_GT(fs::file_size(tmp / "output" / "plate.step"), 0u);
  EXPECT_GT(fs::file_size(tmp / "output" / "plate_iso.bmp"), 1024u * 768u * 3u);
  struct Saved {
    const char* file;
    double volume;
  };
  // The main view's area of 9400 times the depth of 40 gives 376000. The tolerance grows with the
  // volume, one part in a thousand, which is 376 here.
  for (const Saved& saved : {Saved{"plate.o7", plate}, Saved{"plate_main.o7", 9400.0 * 40}}) {
    ASSERT_EQ(ostrel::OpenPart((tmp / "output" / saved.file).string(), &e), 0) << e;
    ASSERT_EQ(0, cvxPartInqShapes(0, 0, &n, &ids));
    std::vector<int> shapes(ids, ids + n);
    cvxMemFree(ids);
    ASSERT_EQ(1u, shapes.size()) << saved.file;
    svxMassProp m{};
    ASSERT_EQ(0, cvxPartInqShapeMass(shapes[0], 1.0, &m)) << saved.file;
    EXPECT_NEAR(saved.volume, m.volume, saved.volume * 0.001) << saved.file;
  }
}

// After the automatic conversion the job goes on by hand on the same plate: a rib on the back
// face and a support pillar above it and below the front face, united; four ejector pin holes
// cut through, picked by their size; the guide pin turned about its centre line beside the plate.
TEST_F(JobTest, TheDrawingExampleFinishesThePlateByHand) {
  ASSERT_EQ(RunExample("drawing.job"), 0) << err.str();
  const fs::path output = tmp / "output";
  EXPECT_GT(fs::file_size(output / "plate_manual.step"), 0u);
  EXPECT_GT(fs::file_size(output / "plate_manual_iso.bmp"), 1024u * 768u * 3u);
  auto curves = [] {
    int count = 0;
    int* ids = nullptr;
    cvxPartInqCurves(&count, &ids);
    cvxMemFree(ids);
    return count;
  };
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((output / "plate.o7").string(), &e), 0) << e;
  // Has to be taken before plate_manual.o7 is opened, which replaces this part.
  const int curvesBefore = curves();
  ASSERT_EQ(ostrel::OpenPart((output / "plate_manual.o7").string(), &e), 0) << e;
  EXPECT_EQ(curvesBefore, curves()) << "no working curve left";
  EXPECT_TRUE(model_query::Points().empty());
  std::vector<int> shapes = model_query::Shapes();
  ASSERT_EQ(2u, shapes.size()) << "the plate and the guide pin";
  // Puts the larger body first, so the plate is told from the pin without relying on ids: about
  // 1.82 million against 14600.
  std::sort(shapes.begin(), shapes.end(),
            [](int a, int b) { return model_query::Volume(a) > model_query::Volume(b); });
  const int plate = shapes[0], pin = shapes[1];

  const double pi = 3.14159265358979323846;
  const double automatic = 250.0 * 200 * 10 + 230.0 * 200 * 30 - 4 * pi * (5.5 * 5.5 * 30 + 8.75 * 8.75 * 10) -
                           2 * pi * 8 * 8 * 40 - pi * 6 * 6 * 40;
  // The rib adds 5040 and the two pillars about 3142, while the ejector holes take away about
  // 22619. Those run along the plate's length of 200, not through its thickness of 40. The plain
  // sum is right because the holes miss the rib: it starts at x = 136 and ends at 178, between the
  // holes at 114 and 208.
  const double rib = 42.0 * 8 * 15, pillars = 2 * pi * 5 * 5 * 20, ejectors = 4 * pi * 3 * 3 * 200;
  EXPECT_NEAR(automatic + rib + pillars - ejectors, model_query::Volume(plate), 1.0);
  const svxBndBox box = model_query::BoxOf(plate);
  EXPECT_NEAR(-20.0, box.zMin, 0.01) << "the pillar under the front face";
  EXPECT_NEAR(220.0, box.zMax, 0.01) << "the pillar on the back face";
  // Guide pin: head 22 x 8, shank 16 to 66 with a 2 mm chamfer down to 12.
  EXPECT_NEAR(pi * (11 * 11 * 8 + 8 * 8 * 56 + 2.0 / 3 * (64 + 48 + 36)), model_query::Volume(pin), 1.0);
  const svxBndBox p = model_query::BoxOf(pin);
  EXPECT_NEAR(66.0, p.yMax - p.yMin, 0.01);
  EXPECT_NEAR(600.0, (p.xMin + p.xMax) / 2, 0.01) << "about its centre line";

  int n = 0;
  int* ids = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(plate, &n, &ids));
  std::vector<svxBndBox> faces;
  for (int i = 0; i < n; ++i) {
    svxBndBox b{};
    cvxEntBndBox(ids[i], &b);
    faces.push_back(b);
  }
  cvxMemFree(ids);
  // Looks for one face whose box matches all six bounds within 0.01. A flat face has equal bounds
  // across its plane, as in z0 = z1 = 215 for the rib's top.
  auto hasFace = [&](double x0, double x1, double y0, double y1, double z0, double z1) {
    return std::any_of(faces.begin(), faces.end(), [&](const svxBndBox& b) {
      return std::fabs(b.xMin - x0) < 0.01 && std::fabs(b.xMax - x1) < 0.01 && std::fabs(b.yMin - y0) < 0.01 &&
             std::fabs(b.yMax - y1) < 0.01 && std::fabs(b.zMin - z0) < 0.01 && std::fabs(b.zMax - z1) < 0.01;
    });
  };
  // The job clicks one of them in the arc picking, which takes the others of its size.
  EXPECT_TRUE(LogHas("call: Kv2DTo3DAddArc("));
  // Each hole has radius 3 about (x, 25), so its wall spans x - 3 to x + 3 and y from 22 to 28.
  // Bounds of 0 and 200 in z show that it goes right through as one face.
  for (double x : {40.0, 74.0, 114.0, 208.0})
    EXPECT_TRUE(hasFace(x - 3, x + 3, 22, 28, 0, 200)) << "an ejector pin hole through the plate at x " << x;
  EXPECT_TRUE(hasFace(136, 178, 21, 29, 215, 215)) << "the rib's top, 15 above the back face";
  EXPECT_TRUE(hasFace(136, 178, 21, 21, 200, 215)) << "the rib's side, standing on the back face";

  // The STEP file carries the same two solids.
  const double plateVolume = model_query::Volume(plate), pinVolume = model_query::Volume(pin);
  // Both volumes are read above because the ids lose their meaning once a new part is started.
  ostrel::NewPart("StepBack");
  ASSERT_EQ(0, ostrel::ImportStep((output / "plate_manual.step").string(), &e)) << e;
  std::vector<double> volumes;
  for (int s : model_query::Shapes()) volumes.push_back(model_query::Volume(s));
  // Ascending here, unlike the order above, so the pin comes first.
  std::sort(volumes.begin(), volumes.end());
  ASSERT_EQ(2u, volumes.size());
  EXPECT_NEAR(pinVolume, volumes[0], 0.1);
  EXPECT_NEAR(plateVolume, volumes[1], 0.1);
}

TEST_F(JobTest, TheBoltExampleSketchesInAPlanAndTrimsTheCorner) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/bolts.job", options, out, err), 0) << err.str();
  EXPECT_GT(fs::file_size(tmp / "output" / "bolts.bmp"), 0u);
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "bolts.o7").string(), &e), 0) << e;
  EXPECT_EQ(3u, model_query::Shapes().size()) << "the three plates, no hole bodies";
  int n = 0;
  int* ids = nullptr;
  ASSERT_EQ(0, cvxPartInqCurves(&n, &ids));
  std::vector<std::pair<svxPoint, svxPoint>> lines;
  for (int i = 0; i < n; ++i)
    if (cvxEntClassNum(ids[i]) == VX_CLASS_CURVE_LINE) {
      svxPoint s{}, t{};
      cvxEntEndPnt(ids[i], &s, &t);
      lines.push_back({s, t});
    }
  cvxMemFree(ids);
  ASSERT_EQ(2u, lines.size()) << "one set of sketched lines, the previews taken back";
  // Both end at the corner (110, 85), keeping the picked sides.
  auto near = [](const svxPoint& p, double x, double y) { return std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6; };
  // Fixes the order and the direction of the lines too: the first ends at the corner where the
  // second begins, and the second runs down from y = 85 to 60.
  EXPECT_TRUE(near(lines[0].first, 20, 85) && near(lines[0].second, 110, 85));
  EXPECT_TRUE(near(lines[1].first, 110, 85) && near(lines[1].second, 110, 60));
}
