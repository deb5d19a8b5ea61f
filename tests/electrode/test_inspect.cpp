// The inspection points of the form KvEDMInspect (the table, the names, the text report and
// the workbook read back with openpyxl) and the tool preview of the form KvPreviewTool (the
// tool file, where the tool stands, the holder, the size pick and the table editor's line).
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../excel/xlsx_files.h"
#include "ostrel/commandctl.h"
#include "ostrel/modelctl.h"
#include "RegistryValues.h"
#include "platform/paths.h"
#include "test_checks_support.h"

namespace {

namespace fs = std::filesystem;

const char kForm[] = "KvEDMInspect";

// The tests address the form by field number: 1 holds the name for the next point, 2 takes the
// picks, 3 is the table, 4 exports and 5 clears. A pick becomes a row through the callback of
// field 2.
class InspectTest : public CheckTest {
 protected:
  // The base class comes first, since it prepares the host and the drive folder used here. The
  // block's top face lies at z = 30, the height that PickTop relies on. The folder rep below
  // driveC is what the plug-in sees as C:\rep.
  void SetUp() override {
    CheckTest::SetUp();
    core = Box({0, 0, 0}, {100, 80, 30});
    StartCommand(kForm);
    fs::create_directories(driveC / "rep");
  }
  // A pick on the core's top face and the field callback that takes it.
  void PickTop(double x, double y) {
    PickInto(2, {x, y, 30}, VX_CLASS_FACE);
    Callback(2);
  }
  // Row and column count from 0, and column 0 holds the point's name.
  static std::string Cell(int row, int col) { return ostrel::TableCell(kForm, 3, row, col); }
  int Rows() const { return ostrel::TableRows(kForm, 3); }
  // The answer is queued first because the file dialog opens inside the callback and takes it
  // there. An empty path stands for a cancelled dialog.
  void Export(const std::string& path) {
    ostrel::QueueAnswer("filedialog", path);
    Callback(4);
  }
  int core = 0;
};

// The row holds the name, the three coordinates and the direction (0, 0, 1) of the upward top
// face. 30.123456 appears as 30.1235. The name item counts its whole trailing number on, so P9 is
// followed by P10 and then P11.
TEST_F(InspectTest, PicksFillTheTableRoundedAndNamesCountOn) {
  FillItem(1, "P9");
  PickTop(30.123456, 40);
  ASSERT_EQ(Rows(), 1);
  const std::vector<std::string> row0 = {"P9", "30.1235", "40", "30", "0", "0", "1"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(Cell(0, c), row0[c]) << "column " << c;
  EXPECT_EQ(ostrel::FormItem(kForm, 1), "P10");
  PickTop(60, 20);
  ASSERT_EQ(Rows(), 2) << "a later pick appends";
  EXPECT_EQ(Cell(1, 0), "P10");
  EXPECT_EQ(Cell(1, 1), "60");
  EXPECT_EQ(ostrel::FormItem(kForm, 1), "P11");
}

TEST_F(InspectTest, TheFirstPickTakesAnEmptySingleRow) {
  // Gives the table one row without text. The pick must fill that row, so the count stays at 1
  // where appending would make it 2.
  ASSERT_EQ(cvxTableRowInsert(kForm, 3, 0), 0);
  FillItem(1, "A1");
  PickTop(10, 10);
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), "A1");
}

TEST_F(InspectTest, TextReportEndsEachLineInCrLfAndLeavesLabelsOnTheEntitysLayer) {
  // The name put on the entity of the face becomes the layer name expected for the exported points
  // and balloons below.
  ASSERT_EQ(cvxEntSetNameTag(PickAt({10, 20, 30}, VX_CLASS_FACE), "CORE"), 0);
  FillItem(1, "P1");
  PickTop(10, 20);
  PickTop(50.5, 60);
  // Points may exist before the export, so the check further down counts only the two that it
  // adds.
  const int pointsBefore = static_cast<int>(OfClass(VX_CLASS_POINT).size());
  Export("C:\\rep\\core_point.txt");
  const std::string text = xlsxtest::ReadFile(driveC / "rep" / "core_point.txt");
  EXPECT_EQ(text, "P1,10,20,30,0,0,1\r\nP2,50.5,60,30,0,0,1\r\n");
  EXPECT_TRUE(LogHas("open notepad C:\\rep\\core_point.txt"));
  const std::vector<int> points = OfClass(VX_CLASS_POINT), balloons = OfClass(VX_CLASS_BALLOON);
  ASSERT_EQ(static_cast<int>(points.size()), pointsBefore + 2);
  ASSERT_EQ(balloons.size(), 2u);
  for (int id : {points.back(), balloons.back()}) {
    char layer[64] = "";
    ASSERT_EQ(cvxEntLayer(id, layer), 0);
    EXPECT_STREQ(layer, "CORE");
  }
  EXPECT_EQ(ostrel::FormItem(kForm, 1), "P3");

  // The main form replaces an earlier report without asking.
  PickTop(70, 70);
  // The second export writes the rows already reported once more together with the new one, so the
  // file ends with three lines and not just P3.
  Export("C:\\rep\\core_point.txt");
  const std::string again = xlsxtest::ReadFile(driveC / "rep" / "core_point.txt");
  EXPECT_EQ(again, "P1,10,20,30,0,0,1\r\nP2,50.5,60,30,0,0,1\r\nP3,70,70,30,0,0,1\r\n");

  const std::vector<int> exported = OfClass(VX_CLASS_BALLOON);
  // Blanks the newest balloon by hand, so the check after Apply can only hold if the apply shows
  // it again.
  cvxEntBlank(0, 1, &exported.back());
  Apply();
  EXPECT_FALSE(cvxEntIsBlanked(exported.back())) << "the apply shows the exported labels";
}

TEST_F(InspectTest, TheProposedNameLiesInTheFileFolderAndACancelWritesNothing) {
  fs::create_directories(driveC / "work");
  std::string err;
  // The part needs a file of its own first: the proposed folder and name, work\core_point, are
  // derived from work\core.o7.
  ASSERT_EQ(ostrel::SavePart((driveC / "work" / "core.o7").string(), &err), 0) << err;
  FillItem(1, "P1");
  PickTop(10, 20);
  Export("");
  EXPECT_TRUE(LogHas("[Save File] "));
  EXPECT_TRUE(LogHas("work\\core_point {Excel (*.xlsx)|*.xlsx|텍스트 문서 (*.txt)|*.txt|} -> cancelled"));
  EXPECT_FALSE(LogHas(",core_point"));
  EXPECT_TRUE(OfClass(VX_CLASS_BALLOON).empty());
}

// Three ways to fail: an extension that is neither kind of report, and a missing folder for each
// of the two kinds. The folder must not be created. Text and workbook log different words, so the
// last check cannot be met by the message of the text report.
TEST_F(InspectTest, PathsWithoutAKnownExtensionOrFolderWriteNothing) {
  FillItem(1, "P1");
  PickTop(10, 20);
  Export("C:\\rep\\core_point.csv");
  EXPECT_TRUE(OfClass(VX_CLASS_BALLOON).empty());
  EXPECT_FALSE(fs::exists(driveC / "rep" / "core_point.csv"));
  Export("C:\\missing\\core_point.txt");
  EXPECT_FALSE(fs::exists(driveC / "missing"));
  EXPECT_TRUE(LogHas("cannot be written"));
  Export("C:\\missing\\core_point.xlsx");
  EXPECT_FALSE(fs::exists(driveC / "missing"));
  EXPECT_TRUE(LogHas("cannot be saved"));
}

TEST_F(InspectTest, WorkbookHoldsTheRowsAndTheCaptureAndTheCommandStartsAgain) {
  FillItem(1, "P1");
  PickTop(10, 20);
  PickTop(50.25, 60);
  Export("C:\\rep\\core_point.xlsx");
  const fs::path out = driveC / "rep" / "core_point.xlsx";
  ASSERT_TRUE(fs::exists(out));
  EXPECT_FALSE(fs::exists(driveC / "temp" / "Insp.bmp")) << "the capture is deleted";
  const nlohmann::json book = xlsxtest::ReadBack(out);
  ASSERT_FALSE(book.contains("error")) << book.dump();
  const nlohmann::json& sheet = book["sheets"][0];
  // Gives an empty text for a cell that is not in the file, a string as it is, and anything else
  // as its JSON text, so the number 50.25 compares as "50.25".
  const auto cell = [&](const char* a) {
    const auto& cells = sheet["cells"];
    return cells.contains(a) ? (cells[a].is_string() ? cells[a].get<std::string>() : cells[a].dump()) : "";
  };
  // Points start at sheet row 23. Column A numbers them, and B to H take the seven table columns
  // in order, so C holds the first coordinate and H the last part of the direction.
  EXPECT_EQ(cell("A23"), "1");
  EXPECT_EQ(cell("B23"), "P1");
  EXPECT_EQ(cell("A24"), "2");
  EXPECT_EQ(cell("B24"), "P2");
  EXPECT_EQ(cell("C24"), "50.25");
  EXPECT_EQ(cell("H24"), "1");
  EXPECT_EQ(cell("A2"), "") << "the picture replaces the placeholder";
  ASSERT_EQ(sheet["pictures"].size(), 1u);
  // Fitted whole into the merged area under A2 and centred there.
  const nlohmann::json& pic = sheet["pictures"][0];
  std::string area;
  for (const nlohmann::json& m : sheet["merges"])
    if (m.get<std::string>().rfind("A2:", 0) == 0) area = m.get<std::string>();
  ASSERT_FALSE(area.empty());
  int lastRow = 0;
  size_t letters = 3;
  while (letters < area.size() && std::isalpha(static_cast<unsigned char>(area[letters]))) ++letters;
  // The digits after the column letters are the last row of the merged area. An area "A2:H21"
  // would give 21, and so 20 when counted from 0.
  lastRow = std::stoi(area.substr(letters)) - 1;  // 0-based, as the anchors count
  EXPECT_GE(pic["from"][2].get<int>(), 1);
  EXPECT_LE(pic["to"][2].get<int>(), lastRow);
  // Free rows above and below the picture. The area begins at row 2, which is 1 when counted from
  // 0, hence the 1 taken off. With lastRow 20, a picture from 3 to 18 leaves 2 on both sides; a
  // difference of one row is allowed for rounding.
  const double top = pic["from"][2].get<int>() - 1, bottom = lastRow - pic["to"][2].get<int>();
  EXPECT_LE(std::fabs(top - bottom), 1) << "centred: as many rows above as below";
  // Started again: the picks and the rows are back.
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(1, 1), "50.25");
  EXPECT_EQ(ostrel::DataValues(ostrel::ActiveDataId(), 2).size(), 2u);
  EXPECT_EQ(ostrel::FormItem(kForm, 1), "P3");

  // Held open in Excel: message 4, the earlier workbook stays as it was.
  const std::string before = xlsxtest::ReadFile(out);
  // From here on the file counts as open elsewhere, so the second export has to leave it byte for
  // byte as it was read into before.
  platform::HoldFile("C:\\rep\\core_point.xlsx");
  Export("C:\\rep\\core_point.xlsx");
  EXPECT_EQ(xlsxtest::ReadFile(out), before);
  EXPECT_TRUE(LogHas("response"));
}

TEST_F(InspectTest, AMissingTemplateIsReportedAndNothingIsWritten) {
  fs::remove(installDir / "Vemra" / "db" / "InspectionReport.xlsx");
  FillItem(1, "P1");
  PickTop(10, 20);
  Export("C:\\rep\\core_point.xlsx");
  EXPECT_FALSE(fs::exists(driveC / "rep" / "core_point.xlsx"));
  EXPECT_TRUE(LogHas("InspectionReport.xlsx is not exist!!"));
}

TEST_F(InspectTest, MoreThanTwentySixPointsFillTheFirstTwentySixAndSaySo) {
  FillItem(1, "P1");
  // The last pick lies at x = 2 + 3 * 26 = 80, still on the face, which ends at 100. From row 23
  // on, 26 points reach down to row 48, so B49 must stay empty and one point is reported as left
  // out.
  for (int i = 0; i < 27; ++i) PickTop(2 + 3 * i, 10);
  Export("C:\\rep\\many.xlsx");
  const nlohmann::json book = xlsxtest::ReadBack(driveC / "rep" / "many.xlsx");
  ASSERT_FALSE(book.contains("error")) << book.dump();
  const auto& cells = book["sheets"][0]["cells"];
  EXPECT_EQ(cells["B48"], "P26");
  EXPECT_FALSE(cells.contains("B49"));
  EXPECT_TRUE(LogHas("the other 1 were left out"));
}

// The export form writes the picks of the main form under its own path, labelled from the
// main form's name item; it asks before it replaces a text report.
class InspectExpTest : public InspectTest {
 protected:
  // The kind chosen in field 2 is 1 for a workbook and 2 for a text report.
  void OpenExportForm(int kind) {
    ASSERT_EQ(cvxFormCreate("KvEDMInspectExp", 1), 0);
    ASSERT_EQ(cvxFormShow("KvEDMInspectExp"), 0);
    std::string err;
    ASSERT_EQ(ostrel::SelectShownItem("KvEDMInspectExp", 2, kind, &err), 0) << err;
  }
  // Fires a callback of the export form, whose fields differ from the main form's: 1 is the path,
  // 2 the kind, 3 writes the report and 4 browses for a file.
  void Field(int field) {
    std::string err;
    ASSERT_EQ(ostrel::FireShownCallback("KvEDMInspectExp", field, "KvEDMInspectExpCb", nullptr, nullptr, &err), 0)
        << err;
  }
};

TEST_F(InspectExpTest, LabelsRestartFromTheNameItemAndAReplacementIsAsked) {
  FillItem(1, "P1");
  PickTop(10.004, 20);
  PickTop(30, 40);
  // The rows are already named P1 and P2. Setting the name item now shows that the export labels
  // from this item, Q7 and Q8, and not from the rows.
  FillItem(1, "Q7");
  const fs::path out = driveC / "rep" / "exp.txt";
  xlsxtest::WriteFile(out, "old");
  OpenExportForm(2);
  Field(2);
  EXPECT_EQ(test_registry::Stored(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Basic", "InspectPtExtIdx"), "dword:2");
  ASSERT_EQ(ostrel::SetShownItem("KvEDMInspectExp", 1, "C:\\rep\\exp.txt"), 0);
  ostrel::QueueAnswer("response", "no");
  Field(3);
  EXPECT_EQ(xlsxtest::ReadFile(out), "old") << "no: the old report stays";
  EXPECT_TRUE(ostrel::FormShown("KvEDMInspectExp"));

  // The picks went with the first try, the rows stayed: the user clears and picks again.
  Callback(5);
  PickTop(10.004, 20);
  PickTop(30, 40);
  ASSERT_EQ(Rows(), 2);
  FillItem(1, "Q7");
  ostrel::QueueAnswer("response", "yes");
  Field(3);
  // The first coordinate, picked at 10.004, is written as 10. After a successful export the form
  // closes and the main form's table is empty.
  EXPECT_EQ(xlsxtest::ReadFile(out), "Q7,10,20,30,0,0,1\r\nQ8,30,40,30,0,0,1\r\n");
  EXPECT_FALSE(ostrel::FormShown("KvEDMInspectExp"));
  EXPECT_EQ(Rows(), 0);
}

TEST_F(InspectExpTest, BrowsingPutsThePathWithTheCaretBeforeItsExtension) {
  OpenExportForm(1);
  ostrel::QueueAnswer("filedialog", "C:\\rep\\a.xlsx");
  Field(4);
  EXPECT_EQ(ostrel::FormItem("KvEDMInspectExp", 1), "C:\\rep\\a.xlsx");
  EXPECT_EQ(ostrel::FieldCaret("KvEDMInspectExp", 1), 11);
  EXPECT_TRUE(LogHas("*.xlsx"));
}

TEST_F(InspectTest, ClearEmptiesTheTableAndThePicksAndKeepsExportedLabels) {
  FillItem(1, "P1");
  PickTop(10, 20);
  Export("C:\\rep\\c.txt");
  // Picked after the export, so it has a row but no balloon; the one balloon counted at the end is
  // that of P1.
  PickTop(30, 40);
  Callback(5);
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(ostrel::DataValues(ostrel::ActiveDataId(), 2).empty());
  EXPECT_EQ(OfClass(VX_CLASS_BALLOON).size(), 1u) << "the exported balloon stays";
}

}  // namespace
