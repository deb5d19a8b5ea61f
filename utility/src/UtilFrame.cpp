// The utility plug-in's entry: its thirteen functions, one callback and six form variables,
// the four carving values taken from the settings at load, and its message table.
#include "UtilFrame.h"

#include "MessageTable.h"
#include "StartPoint.h"
#include "TextCarve.h"
#include "UtilShell.h"
#include "ostrel.h"

// Ties the plug-in to the host through one table of names, kinds and addresses, which load and
// unload both walk. KV_UtilityInit registers each entry, gives a variable its starting value
// straight after registering it, then loads the messages and reads the two saved indexes.
// KV_UtilityExit removes the same names. The registered variables are the globals below, handed
// over by address, so they must live as long as the registration. The Reg helpers go through one
// registry object and one section.
double VgKvCarveTxtSize = 10.0;
double VgKvCarveDepth = 1.0;
double VgKvCarveAng = 0.0;
int32_t VgKvCarvePosIdx = 0;
int32_t VgKvCarveAngIdx = 0;
int32_t VgKvCarveNameIdx = 1;
// Not in the name table, so it is neither registered with the host nor reset by SetDefault.
unsigned char gCarveFontFlag = 0;

CKVRegistry gKVRegistry;

namespace {

const char kSection[] = "TextCarve";
const char kTextValue[] = "StrCarve";

int ReturnZero(int) { return 0; }

// Picks the registration call at load and the matching unload call at exit.
enum Kind { kFunction, kCallback, kVariable };
struct UtilName {
  const char* name;
  Kind kind;
  // A function cast to void* or the address of a global. The type is lost here, so kind must agree
  // with it.
  void* target;
};

void* Fn(vxCmdFunc f) { return reinterpret_cast<void*>(f); }
void* Cb(vxCmdCallbackFunc f) { return reinterpret_cast<void*>(f); }

// In registration order: each family's members, then its variables.
const UtilName kNames[] = {
    {"KvChangeStPt", kFunction, Fn(KvChangeStPtCmd)},
    {"KvChangeStPtInitAft", kFunction, Fn(KvChangeStPtInitAft)},
    {"KvCapture", kFunction, Fn(KvCaptureCmd)},
    {"KvExeSnipTool", kFunction, Fn(KvExeSnipToolCmd)},
    {"KvOpen", kFunction, Fn(KvOpenCmd)},
    {"KvOpenSC", kFunction, Fn(KvOpenSCCmd)},
    {"KvTextCarve", kFunction, Fn(KvTextCarveCmd)},
    {"KvTextCarveEO", kFunction, Fn(KvTextCarveEO)},
    {"KvTextCarveInitAft", kFunction, Fn(KvTextCarveInitAft)},
    {"KvTextCarveTerm", kFunction, Fn(ReturnZero)},
    {"KvTextCarveCb", kCallback, Cb(KvTextCarveCb)},
    {"VgKvCarveTxtSize", kVariable, &VgKvCarveTxtSize},
    {"VgKvCarveDepth", kVariable, &VgKvCarveDepth},
    {"VgKvCarveAng", kVariable, &VgKvCarveAng},
    {"VgKvCarvePosIdx", kVariable, &VgKvCarvePosIdx},
    {"VgKvCarveAngIdx", kVariable, &VgKvCarveAngIdx},
    {"VgKvCarveNameIdx", kVariable, &VgKvCarveNameIdx},
    {"KvElecManual", kFunction, Fn(KvElecManual)},
    {"KvBasicManual", kFunction, Fn(KvBasicManual)},
    {"KvModelingManual", kFunction, Fn(KvModelingManual)},
};

// The defaults, set right after each variable is registered; the text height and the depth
// come from the settings when they are kept there.
void SetDefault(const void* target) {
  // The variable is recognised by its address, so a new one in kNames also needs a branch here or
  // it keeps its static initial value.
  if (target == &VgKvCarveTxtSize) {
    // Seeded first because a missing setting leaves v untouched: with no CarveTxtSize stored, the
    // height stays 10.0.
    double v = 10.0;
    RegReadSettingDouble("CarveTxtSize", &v);
    VgKvCarveTxtSize = v;
  } else if (target == &VgKvCarveDepth) {
    double v = 1.0;
    RegReadSettingDouble("CarveDepth", &v);
    VgKvCarveDepth = v;
  } else if (target == &VgKvCarveAng) {
    VgKvCarveAng = 0.0;
  } else if (target == &VgKvCarvePosIdx) {
    VgKvCarvePosIdx = 0;
  } else if (target == &VgKvCarveAngIdx) {
    VgKvCarveAngIdx = 0;
  } else if (target == &VgKvCarveNameIdx) {
    VgKvCarveNameIdx = 1;
  }
}

}  // namespace

std::string GetSettingKeyPath() { return gKVRegistry.SectionPath(kSection); }

void RegReadSetting(const char* name, int* value) {
  // The cast round trip keeps negative values: -1 is held as 0xFFFFFFFF and comes back as -1.
  DWORD stored = static_cast<DWORD>(*value);
  if (gKVRegistry.ReadSettingDWORD(kSection, name, stored)) *value = static_cast<int>(stored);
}

void RegWriteSetting(const char* name, int value) {
  gKVRegistry.WriteSettingDWORD(kSection, name, static_cast<DWORD>(value));
}

void RegReadSettingDouble(const char* name, double* value) { gKVRegistry.ReadSettingDouble(kSection, name, *value); }

void RegWriteSettingDouble(const char* name, double value) { gKVRegistry.WriteSettingDouble(kSection, name, value); }

void RegReadSettingString(std::string* value) { gKVRegistry.ReadSettingString(kSection, kTextValue, *value); }

void RegWriteSettingString(const std::string& value) {
  gKVRegistry.WriteSettingString(kSection, kTextValue, value.c_str());
}

std::string RegGetSettingString(const std::string& fallback) {
  // Starts as the fallback, which survives when the read finds nothing.
  std::string text = fallback;
  RegReadSettingString(&text);
  return text;
}

// C linkage keeps the exported names free of C++ mangling. These wrappers forward to the same
// functions that kNames registers directly.
extern "C" OSTREL_API int KvChangeStPt(int idData) { return KvChangeStPtCmd(idData); }
extern "C" OSTREL_API int KvCapture(int idData) { return KvCaptureCmd(idData); }
extern "C" OSTREL_API int KvExeSnipTool(int idData) { return KvExeSnipToolCmd(idData); }
extern "C" OSTREL_API int KvOpen(int idData) { return KvOpenCmd(idData); }
extern "C" OSTREL_API int KvOpenSC(int idData) { return KvOpenSCCmd(idData); }
extern "C" OSTREL_API int KvTextCarve(int idData) { return KvTextCarveCmd(idData); }

extern "C" OSTREL_API int KV_UtilityInit() {
  for (const UtilName& n : kNames) {
    if (n.kind == kFunction) {
      cvxCmdFunc(n.name, n.target, 0.0);
    } else if (n.kind == kCallback) {
      cvxCmdCallback(n.name, n.target);
    } else {
      cvxCmdVariable(n.name, n.target);
      SetDefault(n.target);
    }
  }
  LoadProductMessageFile(gMessageTable);
  int turn = 0;
  // Must follow the loop, where SetDefault zeroes both indexes. With AngIdx stored as 2, the
  // variable goes to 0 in the loop and to 2 here.
  RegReadSetting("AngIdx", &turn);
  VgKvCarveAngIdx = turn;
  int position = 0;
  RegReadSetting("PosIdx", &position);
  VgKvCarvePosIdx = position;
  return 0;
}

extern "C" OSTREL_API int KV_UtilityExit() {
  for (const UtilName& n : kNames) {
    // Only variables have their own unload call; the callback is removed through the function one.
    if (n.kind == kVariable)
      cvxCmdVariableUnload(n.name);
    else
      cvxCmdFuncUnload(n.name);
  }
  return 0;
}
