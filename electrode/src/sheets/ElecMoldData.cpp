// The mold data form (KvElecTemplate): list switches and templates in the settings, mold number,
// name and company on the active part.
#include "sheets/ElecMoldData.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ElecSettings.h"
#include "ostrel.h"
#include "sheets/WorkbookFill.h"

namespace {

const char kForm[] = "KvElecTemplate";
// Paired by index with kMoldFields: moldNo is field 9, company field 11. The loops run to 3, so a
// new item needs both arrays and the loops changed.
const char* const kMoldItems[] = {"moldNo", "moldName", "company"};
constexpr int kMoldFields[] = {9, 10, 11};

// The format must hold exactly one %s. The formats used put no separator after it, so the install
// path has to end in one.
std::string InstallPath(const char* format) {
  char install[256] = "";
  cvxPathInstall(install);
  char path[256];
  snprintf(path, sizeof path, format, install);
  return path;
}

void ShowTemplate(int field, const char* name, const char* format) {
  const std::string path = RegGetSettingString("Elec", name, InstallPath(format).c_str());
  // Written back at once, so a fallback path becomes the stored setting the first time the form
  // opens.
  RegWriteSettingString(name, path);
  cvxItemSet(kForm, field, 1, path.c_str());
  // The index of the last character: 19 for a path of 20 bytes.
  cvxFieldCaretSet(kForm, field, static_cast<int>(path.size()) - 1);
}

void BrowseTemplate(int field, const char* name) {
  char path[256] = "";
  cvxGetFile(1, "Select File", "", "*.xlsx", path);
  // An empty buffer means no file was chosen; field and setting then stay as they are.
  if (!path[0]) return;
  cvxItemSet(kForm, field, 1, path);
  RegWriteSettingText(name, path);
}

void StoreMoldData() {
  RegWriteSetting("Elec", "OrderListCheck", cvxItemStateGet(kForm, 1, 1));
  RegWriteSetting("Elec", "PartListCheck", cvxItemStateGet(kForm, 4, 1));
  for (int i = 0; i < 3; ++i) {
    svxAtItem item{};
    item.kind = VX_ITEM_TEXT;
    char text[256] = "";
    cvxItemGet(kForm, kMoldFields[i], 1, text);
    // Copied, never formatted; a character cut short by the field's limit is dropped.
    const std::string kept = CutText(text, sizeof item.text - 1);
    // The added 1 copies the terminating null, for which the limit above left room.
    std::memcpy(item.text, kept.c_str(), kept.size() + 1);
    snprintf(item.name, sizeof item.name, "%s", kMoldItems[i]);
    cvxPartAtItemSet(0, &item);
  }
}

}  // namespace

int KvElecTemplate(int) {
  if (cvxFormState(kForm) == 2) return 0;
  cvxFormCreate(kForm, 0);
  cvxFormShow(kForm);
  cvxItemStateSet(kForm, 1, 1, RegKeptSetting("OrderListCheck", 1));
  ShowTemplate(2, "OrderTemplate", "%sVemra\\db\\ElecMaterial.xlsx");
  cvxItemStateSet(kForm, 4, 1, RegKeptSetting("PartListCheck", 1));
  ShowTemplate(5, "PartTemplate", "%sVemra\\db\\ElecPartList.xlsx");
  for (int i = 0; i < 3; ++i) {
    svxAtItem item{};
    snprintf(item.name, sizeof item.name, "%s", kMoldItems[i]);
    // A part without the item gives an empty field.
    if (cvxPartAtItemGet(0, &item) != 0) item.text[0] = '\0';
    cvxItemSet(kForm, kMoldFields[i], 1, item.text);
  }
  return 0;
}

int KvElecTemplateCb(char*, int field, int) {
  switch (field) {
    case 7:
      // Field 7 stores first, while the form can still be read, and then sends the same event that
      // field 8 sends without storing.
      StoreMoldData();
      cvxCmdMacro("[vxSendEvt,\"KvElecTemplate\",-1,0,-3]", 0);
      break;
    case 8: cvxCmdMacro("[vxSendEvt,\"KvElecTemplate\",-1,0,-3]", 0); break;
    // Fields 3 and 6 browse for the paths shown in fields 2 and 5.
    case 3: BrowseTemplate(2, "OrderTemplate"); break;
    case 6: BrowseTemplate(5, "PartTemplate"); break;
    default: break;
  }
  return 0;
}
