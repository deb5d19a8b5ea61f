/*
 * Reads the tab-separated tool file afresh on each request, so edits saved in Notepad count from
 * the next lookup. The section names fill a list of the hole form, and the entry selected there
 * decides which section a lookup searches. Listing and lookup share the line reader and the header
 * parser, so a name taken from the list compares equal to its header. Each public call except the
 * path builder first tests that the file exists, and each such test can raise the message box.
 */
#include "HoleToolFile.h"

#include <cstdio>

#include "HoleCamGlobals.h"
#include "MessageTable.h"
#include "StringSort.h"
#include "mfc.h"
#include "ostrel.h"
#include "platform/paths.h"
#include "win32.h"

namespace {

constexpr int kSectionList = 7;
constexpr size_t kLongestLine = 65536;  // a runaway line is cut here rather than read whole

// One whole line without its line end; false at the end of the file. A line longer than the
// read buffer arrives in pieces that are joined again, so that a long comment stays a comment.
bool ReadLine(FILE* f, std::string& line) {
  line.clear();
  char buf[256];
  // Tells a blank line (true, with an empty text) from the end of the file (false).
  bool any = false;
  while (std::fgets(buf, sizeof buf, f)) {
    any = true;
    std::string piece(buf);
    const bool ended = !piece.empty() && piece.back() == '\n';
    // Past the limit the pieces are still read but dropped, so the tail of a runaway line never
    // passes for a line of its own. A 600-character line arrives as 255, 255 and the rest.
    if (line.size() < kLongestLine) line += piece.substr(0, kLongestLine - line.size());
    if (ended) break;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return any;
}

// The section name of a header line ("[Steel]" -> "Steel").
std::string SectionName(const std::string& line) {
  std::string name = line.substr(1);
  if (!name.empty() && name.back() == ']') name.pop_back();
  return name;
}

std::string SelectedSection() {
  char text[256] = {};
  const int pos = cvxItemSelected(kHoleForm, kSectionList);
  if (pos > 0) cvxItemGet(kHoleForm, kSectionList, pos, text);
  return text;
}

}  // namespace

std::string ToolFilePath() {
  char install[256] = {};
  cvxPathInstall(install);
  return std::string(install) + "\\Vemra\\db\\kv_holecamToolInfo.dat";
}

bool CheckToolFile() {
  CFileFind find;
  if (find.FindFile(ToolFilePath().c_str())) return true;
  const std::string t28 = GetMsg(gMessageTable, 28), t11 = GetMsg(gMessageTable, 11);
  cvxMessageBox(5, 1, kTitle, t28.c_str(), t11.c_str(), nullptr);
  return false;
}

bool FillToolSections() {
  while (cvxItemSelected(kHoleForm, kSectionList) != 0) cvxItemDel(kHoleForm, kSectionList, 1);
  if (!CheckToolFile()) return false;
  FILE* f = PlatformFopen(ToolFilePath().c_str(), "r");
  if (!f) return true;
  std::string line;
  while (ReadLine(f, line))
    if (!line.empty() && line[0] == '[') cvxItemAdd(kHoleForm, kSectionList, SectionName(line).c_str());
  std::fclose(f);
  return true;
}

int LookupToolData(const std::string& key, std::vector<std::string>& out) {
  if (!CheckToolFile()) return 1;
  FILE* f = PlatformFopen(ToolFilePath().c_str(), "r");
  if (!f) return 0;
  const std::string section = SelectedSection();
  bool inSection = false;
  std::string line;
  while (ReadLine(f, line)) {
    if (line.empty() || line[0] == '!') continue;
    if (line[0] == '[') {
      // The next header ends the search, so only the first section of that name counts.
      if (inSection) break;
      inSection = SectionName(line) == section;
      continue;
    }
    if (!inSection) continue;
    const std::vector<std::string> fields = SplitString(line, "\t");
    // Keys compare as text: "5" does not find a line that starts with "5.0".
    if (fields.size() == 4 && fields[0] == key) {
      out.insert(out.end(), fields.begin() + 1, fields.end());
      std::fclose(f);
      return 1;
    }
  }
  std::fclose(f);
  out.insert(out.end(), {"T0", "0", "0"});
  return 0;
}

void OpenToolFile() {
  if (!CheckToolFile()) return;
  ShellExecuteA(nullptr, "open", "notepad", ToolFilePath().c_str(), nullptr, SW_SHOW);
}
