#include "HoleCamForm.h"

#include <cstdio>

#include "HoleCamGlobals.h"
#include "HoleCamSettings.h"
#include "HoleTable.h"
#include "HoleToolFile.h"
#include "ostrel.h"
#include "win32.h"

namespace {

void HideAndSend(const char* command) {
  cvxFormHide(kHoleForm);
  cvxCmdSend(command);
}

void PutSetting(const HoleSetting& s) {
  switch (s.kind) {
    case HoleSetting::Integer: {
      int v = static_cast<int>(s.number);
      RegReadSetting(s.name, &v);
      cvxItemSelect(kHoleForm, s.field, v);
      break;
    }
    case HoleSetting::Check: {
      int v = static_cast<int>(s.number);
      RegReadSetting(s.name, &v);
      cvxItemStateSet(kHoleForm, s.field, 1, v);
      break;
    }
    case HoleSetting::Number: {
      double v = s.number;
      RegReadSettingDouble(s.name, &v);
      char text[64];
      std::snprintf(text, sizeof text, "%g", v);
      cvxItemSet(kHoleForm, s.field, 1, text);
      break;
    }
    case HoleSetting::Text: break;  // field 42 takes the editor below
  }
}

}  // namespace

void LoadHoleCamForm() {
  if (!FillToolSections()) return;
  for (const HoleSetting& s : HoleSettings()) PutSetting(s);
  cvxItemSet(kHoleForm, 42, 2, GetNcEditor().c_str());
  cvxFieldDisable(kHoleForm, 1);
  cvxFormFieldVisSet(kHoleForm, 45, 0);
}

int KvHoleCAMCmd(int) {
  const int state = cvxFormState(kHoleForm);
  if (state != 2) {
    if (state == 0 && cvxFormCreate(kHoleForm, 0) != 0) MessageBoxA(nullptr, "실패", kTitle, MB_OK);
    cvxFormShow(kHoleForm);
  }
  LoadHoleCamForm();
  gLastActiveFile[0] = '\0';
  return 0;
}

int KvHoleCAMFunc(int) { return 0; }

int KvHoleCAMCb(char* form, int field, int) {
  switch (field) {
    case 2: HideAndSend("!KvHoleCAMSelPt"); break;
    case 4:
      gHoleList.clear();
      HideAndSend("!KvHoleCAMSelCv");
      break;
    case 5: BuildHoleRows(); break;
    case 6:
      for (int row = cvxTableRowCnt(kHoleForm, kHoleTable) - 1; row >= 0; --row)
        cvxTableRowRemove(kHoleForm, kHoleTable, row);
      break;
    case 8: OpenToolFile(); break;
    case kHoleTable:
    case -kHoleTable: HoleTableEvent(form, field); break;
    default: break;
  }
  return 0;
}
