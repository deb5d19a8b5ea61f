// The form KvElecSheet of the form-driven electrode sheet and its test flow ElecUtilTest, run on
// electrodes recognised from plain solids of a saved part.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../excel/xlsx_files.h"
#include "RegistryValues.h"
#include "ostrel/view.h"
#include "test_export_support.h"
#include "test_sheet_pictures.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const char kSection[] = "SOFTWARE\\VEMRA\\Elec";
const char kForm[] = "KvElecSheet";

class ElecSheetFormTest : public ExportFixture {
 protected:
  // A finished run leaves its workbook open in Excel, and an open workbook makes the next run on
  // it stop early. Closing comes first, while the fixture is still fully set up.
  void TearDown() override {
    Fn<void (*)()>("ExcelCloseAll")();
    ExportFixture::TearDown();
  }
  fs::path Db() const { return installDir / "Vemra" / "db"; }
  // Only the named workbooks (empty files will do for the list) stay in the template folder.
  void KeepTemplates(const std::vector<std::string>& names) {
    for (const auto& e : fs::directory_iterator(Db()))
      if (e.path().extension() == ".xlsx") fs::remove(e.path());
    for (const std::string& n : names) std::ofstream(Db() / n) << "x";
  }
  static void Put(const char* name, const std::string& text) {
    test_registry::PutText(HKEY_CURRENT_USER, kSection, name, text);
  }
  static std::string Stored(const char* name) { return test_registry::Stored(HKEY_CURRENT_USER, kSection, name); }
  // Counts the part's dimensions. The tests compare this number before and after a run to tell
  // whether any model work was done. The host allocates the id list, so it has to be given back
  // with cvxMemFree.
  static int Dims() {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, VX_CLASS_PMI, &n, &ids);
    cvxMemFree(ids);
    return n;
  }
  // Counts whole log lines, not parts of lines, so "errors off" and "errors on" are told apart.
  // Tests clear the log first to count the turns of a single run.
  int ReportTurns(const std::string& what) const {
    const std::vector<std::string> log = Log();
    return static_cast<int>(std::count(log.begin(), log.end(), "reports: " + what));
  }
  // A -Z electrode on the layer: a 20 x 20 plate (z 0..5) under a 10 x 10 stem up to 20; its
  // plate's underside is its largest flat face.
  int PlateUp(const std::string& layer, double x) {
    // The underside measures 20 x 20 = 400. The plate's top loses the 10 x 10 foot of the stem and
    // keeps 300, and each stem side has 10 x 15 = 150, so the underside stays the largest face.
    const int id = United({x, 0, 0}, {x + 20, 20, 5}, {x + 5, 5, 5}, {x + 15, 15, 20});
    OnLayer(layer, {id});
    return id;
  }
  // A core on layer 1 with two electrodes recognised from their layers 7 and 12, saved as file.
  void Electrodes(const std::string& file = "core.o7") {
    // The layers matter beyond grouping: the sheets are later expected under the names E07 and
    // E12. The plates span x 0..20 and 60..80 and do not touch. Saving comes last so that the file
    // holds all three shapes.
    Core();
    PlateUp("7", 0);
    PlateUp("12", 60);
    SaveMold(file);
  }
  // The part's name here is the file name less its last three characters, so "core.o7" gives
  // core_ElecSheet.xlsx. Names of three characters or fewer are used whole.
  fs::path Output(const std::string& part = "core") const { return work / "Sheet" / (part + "_ElecSheet.xlsx"); }
  // The path is compared as logged, so callers must spell it with the plug-in's own mix of slashes
  // and backslashes.
  bool Refused(const std::string& path) const { return LogHas(path + " is not exist!!"); }
};

TEST_F(ElecSheetFormTest, TheTemplateListShowsTheFolderAndKeepsTheChosenTitle) {
  // Selections count from 1, and 0 means that nothing is selected. The expected order puts the
  // capital E before the small letters. A kept title that is not found, or differs in letter case,
  // falls back to the first entry.
  const struct {
    const char* label;
    std::vector<std::string> files;
    const char* kept;
    std::vector<std::string> listed;
    int selected;
  } cases[] = {
      {"no workbook", {}, "ElecSheet", {}, 0},
      {"the kept title", {"b.xlsx", "ElecSheet.xlsx", "a.xlsx"}, "ElecSheet", {"ElecSheet", "a", "b"}, 1},
      {"a removed title", {"b.xlsx", "a.xlsx", "ElecSheet.xlsx"}, "Gone", {"ElecSheet", "a", "b"}, 1},
      {"letter case counts", {"a.xlsx", "b.xlsx"}, "B", {"a", "b"}, 1},
      {"a later title", {"a.xlsx", "b.xlsx", "c.xlsx"}, "c", {"a", "b", "c"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    KeepTemplates(c.files);
    Put("ExcelFormat", c.kept);
    StartCommand(kForm);
    EXPECT_EQ(ostrel::FormItems(kForm, 4), c.listed);
    EXPECT_EQ(ostrel::FormSelected(kForm, 4), c.selected);
    // Opening the form also stores the title it settled on: "Gone" is replaced by "ElecSheet", and
    // an empty folder leaves an empty title. The selection counts from 1 and the vector from 0,
    // hence the - 1.
    EXPECT_EQ(Stored("ExcelFormat"), c.selected ? c.listed[c.selected - 1] : "");
    EndCommand();
  }
  // A folder named like a workbook is no template; opening again lists each title once.
  KeepTemplates({"a.xlsx"});
  fs::create_directories(Db() / "old.xlsx");
  StartCommand(kForm);
  EndCommand();
  StartCommand(kForm);
  EXPECT_EQ(ostrel::FormItems(kForm, 4), std::vector<std::string>{"a"});
}

TEST_F(ElecSheetFormTest, OpeningPutsBackTheTextsAndTheDirectionAndHidesTheUnusedFields) {
  // Stored before the form opens, since opening is what reads them. MoldName is stored too, yet
  // field 6 is expected to come up empty.
  Put("RoughGap", "0.2"), Put("FinishGap", "0.05"), Put("RoughNum", "2"), Put("FinishNum", "3"), Put("MoldName", "M7");
  SaveMold("core.o7");
  StartCommand(kForm);
  const struct {
    int field;
    const char* text;
  } texts[] = {{5, "core"}, {6, ""}, {8, ""}, {9, "0.2"}, {10, "0.05"}, {11, "2"}, {12, "3"}};
  for (const auto& t : texts) EXPECT_EQ(ostrel::FormItem(kForm, t.field), t.text) << t.field;
  EXPECT_EQ(ostrel::FormSelected(kForm, 13), 2) << "-Z when nothing is kept";
  // Hidden fields report -1 and shown ones 1. The direction list, field 13, is among the hidden
  // ones but still holds a selection that is read and kept.
  for (int f = 1; f <= 15; ++f) {
    const bool hidden = f == 1 || f == 2 || f == 6 || f == 7 || f == 8 || f == 13 || f == 15;
    EXPECT_EQ(ostrel::FormVisibility(kForm, f), hidden ? -1 : 1) << f;
  }
  EndCommand();

  // A name of three characters or fewer stays whole.
  SaveMold("abc");
  // The part name "abc" is too short to lose three characters, and a stored direction now takes
  // the place of the default entry 2.
  test_registry::PutDword(HKEY_CURRENT_USER, kSection, "ElecDirIdx", 5);
  StartCommand(kForm);
  EXPECT_EQ(ostrel::FormItem(kForm, 5), "abc");
  EXPECT_EQ(ostrel::FormSelected(kForm, 13), 5);
}

// Every field typed into and its change fired: only the mold name, the gaps, the counts and the
// direction are kept, each under its own name.
TEST_F(ElecSheetFormTest, OnlyTheMoldNameGapsCountsAndDirectionAreKept) {
  StartCommand(kForm);
  // Read after opening, because opening may itself store a title. The later comparison then shows
  // just what the field changes did.
  const std::string before = test_registry::Stored(HKEY_CURRENT_USER, kSection, "ExcelFormat");
  for (int f = 1; f <= 15; ++f) {
    // Fields 4 and 13 are lists, which take a selection and not typed text. Field 13 is handled
    // after the loop, and field 4 is left alone so that ExcelFormat has no reason to change.
    if (f == 4 || f == 13) continue;
    FillItem(f, "t" + std::to_string(f));
    Callback(f);
  }
  Select(13, 4);
  Callback(13);
  const struct {
    const char* name;
    const char* value;
  } kept[] = {{"MoldName", "t6"}, {"RoughGap", "t9"},  {"FinishGap", "t10"},
              {"RoughNum", "t11"}, {"FinishNum", "t12"}, {"ElecDirIdx", "dword:4"}};
  for (const auto& k : kept) EXPECT_EQ(Stored(k.name), k.value) << k.name;
  EXPECT_EQ(Stored("ExcelFormat"), before);
  // Values named after the typed texts are looked for as well: they would turn up if name and
  // value were swapped when storing.
  for (const char* other : {"ModelName", "t5", "t7", "t8"}) EXPECT_EQ(Stored(other), "") << other;

  // The host hands out 255 bytes of a longer text; the character it cut in two is dropped.
  std::string text = "a";
  for (int i = 0; i < 100; ++i) text += "가";
  ASSERT_EQ(cvxItemSet(kForm, 9, 1, text.c_str()), 0);
  Callback(9);
  // The text is 1 + 100 x 3 = 301 bytes. Of the 255 handed out, 1 + 84 x 3 = 253 form whole
  // characters and the last two are the start of the 85th, which must not be stored.
  EXPECT_EQ(Stored("RoughGap"), text.substr(0, 1 + 84 * 3));
}

TEST_F(ElecSheetFormTest, TheTestFlowDimensionsTheElectrodesQuietlyAndAddsASetEachRun) {
  Electrodes();
  // gTest has to be absent here, because the run is expected to create it with 0 and to switch the
  // reports off on that value.
  ASSERT_EQ(Stored("gTest"), "");
  ostrel::ClearLog();
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0);
  EXPECT_EQ(Stored("gTest"), "dword:0");
  EXPECT_EQ(ReportTurns("errors off"), 1);
  EXPECT_EQ(ReportTurns("errors on"), 1);
  EXPECT_TRUE(LogHas("elecNum : 2"));
  const int once = Dims();
  EXPECT_GT(once, 6) << "view dimensions of both electrodes and the core's coordinates";
  // The run leaves a named view behind in the part, and restoring it by name is the proof that it
  // was saved.
  EXPECT_TRUE(ostrel::RestoreNamedView("ElecUtilView"));
  // The line attributes were set for the pictures and put back.
  EXPECT_TRUE(LogHas("macro: [vxSendEvt,\"UiLineAt\",3,5,2]"));
  EXPECT_TRUE(LogHas("macro: [vxSendEvt,\"UiLineAt\",3,1,2]"));

  test_registry::PutDword(HKEY_CURRENT_USER, kSection, "gTest", 1);
  ostrel::ClearLog();
  // The first run's workbook is still open and would make the second run stop before it adds
  // dimensions, so Excel is closed in between.
  Fn<void (*)()>("ExcelCloseAll")();
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0);
  EXPECT_EQ(ReportTurns("errors off"), 0) << "reports stay on while gTest is set";
  EXPECT_EQ(Dims(), 2 * once) << "a second set, the first kept";
}

TEST_F(ElecSheetFormTest, TheSheetOfEachElectrodeCarriesTheFormsTextsAndFivePictures) {
  Electrodes();
  StartCommand(kForm);
  const std::vector<std::string> titles = ostrel::FormItems(kForm, 4);
  // The title is looked up by name because the folder may hold other workbooks. The vector counts
  // from 0 and the form's list from 1, hence the + 1 when selecting.
  const auto sheet = std::find(titles.begin(), titles.end(), "ElecSheet");
  ASSERT_NE(sheet, titles.end());
  Select(4, static_cast<int>(sheet - titles.begin()) + 1);
  const struct {
    int field;
    const char* text;
  } typed[] = {{9, "0.2"}, {10, "0.05"}, {11, "2"}, {12, "3"}};
  for (const auto& t : typed) FillItem(t.field, t.text);
  EXPECT_EQ(Callback(3), 0) << "the sheet button";

  // The template itself tells where each placeholder sits, so the cells can be moved in the
  // workbook without changing this test.
  const json tpl = xlsxtest::ReadBack(Db() / "ElecSheet.xlsx")["sheets"][0];
  const json book = xlsxtest::ReadBack(Output());
  ASSERT_FALSE(book.contains("error")) << book.dump();
  ASSERT_EQ(book["sheets"].size(), 2u);
  const std::map<std::string, std::string> texts = {
      {"%MOLDNO", "core"}, {"%ROUGHGAP", "0.2"}, {"%FINISHGAP", "0.05"}, {"%ROUGHNUM", "2"}, {"%FINISHNUM", "3"}};
  const std::vector<std::string> pictures = {"%TOPVIEW", "%FRONTVIEW", "%ISOVIEW", "%LAYOUTVIEW", "%LAYOUTFRONTVIEW"};
  // In the order in which the sheets are expected, one per electrode, with the layer number
  // written in two digits.
  const char* const names[] = {"E07", "E12"};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    const json& s = book["sheets"][k];
    EXPECT_EQ(s["name"], names[k]);
    std::set<std::pair<int, int>> pictureCells;
    // Each placeholder is checked at its own address in the finished sheet. Text placeholders are
    // replaced, %PARTNO becomes the electrode's name, and picture placeholders are emptied and
    // their cells remembered for the checks below.
    for (const auto& [address, value] : tpl["cells"].items()) {
      if (!value.is_string()) continue;
      const std::string placeholder = value.get<std::string>();
      const json& cells = s["cells"];
      if (texts.count(placeholder)) {
        ASSERT_TRUE(cells.contains(address)) << placeholder;
        EXPECT_EQ(cells[address], texts.at(placeholder)) << placeholder;
      } else if (placeholder == "%PARTNO") {
        EXPECT_EQ(cells[address], names[k]);
      } else if (std::find(pictures.begin(), pictures.end(), placeholder) != pictures.end()) {
        EXPECT_FALSE(cells.contains(address)) << placeholder << " is emptied under its picture";
        pictureCells.insert(SheetCellAt(address));
      }
    }
    // The set drops repeated cells, so a size of five also shows that the five picture
    // placeholders sit in five different places.
    ASSERT_EQ(pictureCells.size(), 5u);
    ASSERT_EQ(s["pictures"].size(), 5u);
    // Each picture lies inside the merged area of one picture cell.
    auto areaOf = [&](std::pair<int, int> at) -> std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> {
      for (const json& m : s["merges"]) {
        const std::string ref = m.get<std::string>();
        const auto lo = SheetCellAt(ref.substr(0, ref.find(':'))), hi = SheetCellAt(ref.substr(ref.find(':') + 1));
        if (at.first >= lo.first && at.first <= hi.first && at.second >= lo.second && at.second <= hi.second)
          return std::pair{lo, hi};
      }
      return std::nullopt;
    };
    for (const json& p : s["pictures"]) {
      // Entries 0 and 2 of an anchor are its cell numbers. Both corners of the picture must fall
      // in one merged area, and that area must begin at a remembered placeholder cell.
      const auto from = areaOf({p["from"][0].get<int>(), p["from"][2].get<int>()});
      const auto to = areaOf({p["to"][0].get<int>(), p["to"][2].get<int>()});
      ASSERT_TRUE(from && to) << p.dump();
      EXPECT_EQ(*from, *to) << p.dump();
      EXPECT_TRUE(pictureCells.count(from->first)) << p.dump();
      const std::optional<std::string> png = xlsxtest::ZipEntry(Output(), p["image"].get<std::string>());
      ASSERT_TRUE(png.has_value());
      const auto [w, h] = xlsxtest::PngSize(*png);
      // The shape of a picture follows its area, so which side is longer varies. The longer one is
      // fixed at 1280 pixels.
      EXPECT_EQ(std::max(w, h), 1280u) << p.dump();
    }
    // Taken in the proportion of its cells, each picture fills them, a point in from the top left.
    ExpectPicturesFillTheirAreas(s, Output(), 1, 2);
  }

  // The workbook is open in Excel now: the next run stops before any model work.
  const int dims = Dims();
  ostrel::ClearLog();
  EXPECT_EQ(Callback(3), 0);
  EXPECT_TRUE(LogHas("response: (mode 1) The file is running."));
  EXPECT_EQ(Dims(), dims);
  EndCommand();

  // A part name of three characters stays whole, in the file's name and in the sheet.
  Fn<void (*)()>("ExcelCloseAll")();
  SaveMold("abc");
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0);
  const json abc = xlsxtest::ReadBack(Output("abc"));
  ASSERT_FALSE(abc.contains("error")) << abc.dump();
  for (const auto& [address, value] : tpl["cells"].items())
    if (value == "%MOLDNO") EXPECT_EQ(abc["sheets"][0]["cells"][address], "abc");
}

TEST_F(ElecSheetFormTest, TheTestFlowGivesBackTheLayersAndTheView) {
  Electrodes();
  // A state unlike the usual one is set up before the run: a layer switched off, layer 12 active
  // and a front view at scale 100. Anything the run changes and forgets to put back then shows as
  // a difference.
  OnLayer("20", {Box({300, 0, 0}, {310, 10, 10})});
  ASSERT_EQ(cvxLayerStateSet("20", 0, -1), 0);
  ASSERT_EQ(cvxLayerActivate("12"), 0);
  ASSERT_EQ(cvxViewStd(VX_VIEW_FRONT, 100.0), 0);
  svxMatrix view{};
  double scale = 0;
  ASSERT_EQ(cvxViewGet(&view, &scale), 0);
  // Takes the first of the two values the host gives for each layer. Both start at -1, so a layer
  // that could not be read would show as -1.
  auto states = [] {
    std::vector<int> out;
    for (const char* layer : {"1", "7", "12", "20"}) {
      int a = -1, b = -1;
      cvxLayerStateGet(layer, &a, &b);
      out.push_back(a);
    }
    return out;
  };
  const std::vector<int> before = states();
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0);
  EXPECT_EQ(states(), before);
  char active[32] = "";
  cvxLayerInqActive(active);
  EXPECT_STREQ(active, "12");
  svxMatrix after{};
  double afterScale = 0;
  ASSERT_EQ(cvxViewGet(&after, &afterScale), 0);
  EXPECT_NEAR(afterScale, scale, 1e-9);
  // Twelve numbers of the matrix, taken as three rows of four: k = 7, for example, is row 1,
  // column 3.
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(after.xx[k / 4][k % 4], view.xx[k / 4][k % 4], 1e-9) << k;
}

// An early end must still undo the run's preparations: reports back on, display on and undo bundle
// closed, although no dimension or workbook was made.
TEST_F(ElecSheetFormTest, WithoutShapesNothingIsWrittenAndTheHostIsGivenBack) {
  SaveMold("core.o7");
  ostrel::ClearLog();
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0);
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_EQ(Dims(), 0);
  EXPECT_EQ(ReportTurns("errors off"), 1);
  EXPECT_EQ(ReportTurns("errors on"), 1);
  EXPECT_EQ(cvxDispState(1), 1) << "the display is on again";
  // The probe opens a bundle of its own, so the next line must end it, or the test would leave the
  // host in the state it checks against.
  EXPECT_EQ(cvxUndoBundleStart(0), 1) << "no bundle left open";
  cvxUndoBundleEnd(0, 1, 0);
}

TEST_F(ElecSheetFormTest, WithoutTheFormOrAWorkbookTheFlowTakesElecSheet) {
  Electrodes();
  // Even ElecSheet.xlsx is removed. The run is then refused, and the path in the message shows
  // which template it had chosen.
  KeepTemplates({});
  const std::string expected = installDir.string() + "/Vemra\\db\\ElecSheet.xlsx";
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0) << "no form was ever open";
  EXPECT_TRUE(Refused(expected)) << expected;
  ostrel::ClearLog();
  StartCommand(kForm);
  ASSERT_EQ(ostrel::FormSelected(kForm, 4), 0);
  EXPECT_EQ(Callback(3), 0) << "the sheet button";
  EXPECT_TRUE(Refused(expected));
  EndCommand();

  // A form that was open once and closed again answers as one never opened.
  KeepTemplates({"a.xlsx"});
  StartCommand(kForm);
  FillItem(9, "0.3");
  ASSERT_EQ(ostrel::FormSelected(kForm, 4), 1);
  // The form is closed while entry 1 and a typed gap are in it. Afterwards the host reports no
  // selection and fails the read, so a later run has no form values to work with.
  EndCommand();
  EXPECT_EQ(cvxItemSelected(kForm, 4), 0);
  // Starts as "x" so that the check can tell a cleared buffer from one the failing call did not
  // touch.
  char text[256] = "x";
  EXPECT_NE(cvxItemGet(kForm, 9, 1, text), 0);
  EXPECT_STREQ(text, "");
  ostrel::ClearLog();
  EXPECT_EQ(RunCommand("ElecUtilTest"), 0);
  // The template folder holds a.xlsx, but with no form open the flow still asks for ElecSheet and
  // does not turn to another workbook it could find.
  EXPECT_TRUE(Refused(expected));
  EXPECT_EQ(Dims(), 0) << "refused before any model work";
}

// A title that would lead out of the template folder is a missing template, even where a
// workbook lies at the place it names.
TEST_F(ElecSheetFormTest, ATitleThatIsNoPlainFileNameIsAMissingTemplate) {
  Electrodes();
  // Real workbooks are put where "../ElecSheet" and "sub/ElecSheet" would lead. If a title were
  // used as a path, the run would find a usable template and write a sheet.
  fs::copy_file(Db() / "ElecSheet.xlsx", installDir / "Vemra" / "ElecSheet.xlsx");
  fs::create_directories(Db() / "sub");
  fs::copy_file(Db() / "ElecSheet.xlsx", Db() / "sub" / "ElecSheet.xlsx");
  StartCommand(kForm);
  // Both kinds of separator, a drive prefix, the parent folder and an empty title. The empty one
  // gives a path that ends in \.xlsx and counts as missing like the others.
  for (const char* title : {"..\\ElecSheet", "../ElecSheet", "sub\\ElecSheet", "sub/ElecSheet", "C:ElecSheet", "..", ""}) {
    SCOPED_TRACE(title);
    ostrel::ClearLog();
    ASSERT_EQ(cvxItemAdd(kForm, 4, title), 0);
    // The title was just added at the end, so the number of entries is also its position, counted
    // from 1. The list grows with each turn of the loop and the newest entry is the one selected.
    ASSERT_EQ(cvxItemSelect(kForm, 4, static_cast<int>(ostrel::FormItems(kForm, 4).size())), 0);
    EXPECT_EQ(Callback(3), 0);
    EXPECT_TRUE(Refused(installDir.string() + "/Vemra\\db\\" + title + ".xlsx"));
    EXPECT_EQ(Dims(), 0);
    EXPECT_FALSE(fs::exists(Output()));
  }
}

}  // namespace
