// The hole machining plug-in's entry: its nineteen names, the checks preset on its form, and
// its message table.
#include <iterator>

#include "HoleCamForm.h"
#include "HoleCamGlobals.h"
#include "HoleCamSettings.h"
#include "HoleNcProgram.h"
#include "HoleOutline.h"
#include "HoleOrder.h"
#include "HoleTable.h"
#include "IdFrame.h"
#include "MessageTable.h"
#include "ostrel.h"

namespace {

// Names whose work is not built yet answer as the empty function does.
int ReturnZeroCmd(int) { return 0; }

// The callback flag picks the registration call in KV_HoleCAMInit: cvxCmdCallback when true,
// cvxCmdFunc when false.
struct HoleName {
  const char* name;
  void* target;
  bool callback;
};

// The typed parameter makes the compiler check each function's signature before the cast to void*
// drops it.
void* Fn(vxCmdFunc f) { return reinterpret_cast<void*>(f); }
void* Cb(vxCmdCallbackFunc f) { return reinterpret_cast<void*>(f); }

// Init registers from this table and exit unloads from it, so a name added here gets both. The
// spelling must match the commands the form sends, such as "!KvHoleCAMSelPt".
const HoleName kNames[] = {
    {"KvHoleCAM", Fn(KvHoleCAMCmd), false},
    {"KvHoleCAMFunc", Fn(KvHoleCAMFunc), false},
    {"KvHoleCAMCb", Cb(KvHoleCAMCb), true},
    {"KvHoleCAMRegIntCb", Cb(KvHoleCAMRegIntCb), true},
    {"KvHoleCAMRegDoubleCb", Cb(KvHoleCAMRegDoubleCb), true},
    {"KvHoleCAMRegStrCb", Cb(KvHoleCAMRegStrCb), true},
    {"KvHoleCAMSelPt", Fn(KvHoleCAMSelPt), false},
    {"KvHoleCAMSelPtEO", Fn(ReturnZeroCmd), false},
    {"KvHoleCAMSelCv", Fn(KvHoleCAMSelCv), false},
    {"KvHoleCAMOutCv", Fn(KvHoleCAMOutCv), false},
    {"KvHoleCAMSelTerm", Fn(KvHoleCAMSelTerm), false},
    {"KvHoleCAMTS", Fn(KvHoleCAMTS), false},
    {"KvHoleCAMS", Fn(KvHoleCAMS), false},
    {"KvHoleCAMSCb", Cb(KvHoleCAMSCb), true},
    {"KvHoleCAMVerify", Fn(KvHoleCAMVerify), false},
    {"KvHoleCAMNC", Fn(KvHoleCAMNC), false},
    {"KvHoleCAMAdd", Fn(KvHoleCAMAdd), false},
    {"KvHoleCAMDel", Fn(KvHoleCAMDel), false},
    {"KvHoleCAMCoord", Fn(ReturnZeroCmd), false},
};

// These are check fields whose default in HoleSettings is 1; loading the form later sets them
// again from the kept values.
const int kPresetChecks[] = {18, 23, 30, 32, 34};

}  // namespace

extern "C" OSTREL_API int KvHoleCAM(int idData) { return KvHoleCAMCmd(idData); }

extern "C" OSTREL_API int KV_HoleCAMInit() {
  for (const HoleName& n : kNames) {
    if (n.callback)
      cvxCmdCallback(n.name, n.target);
    else
      cvxCmdFunc(n.name, n.target, 0.0);
  }
  for (int field : kPresetChecks) cvxItemStateSet(kHoleForm, field, 1, 1);
  // With no file name ShouldRestore answers false, so the first opening puts no rows back.
  gLastActiveFile[0] = '\0';
  LoadProductMessageFile(gMessageTable);
  return 0;
}

extern "C" OSTREL_API int KV_HoleCAMExit() {
  // Functions and callbacks are both unloaded by name alone, so the flag is not needed here.
  for (const HoleName& n : kNames) cvxCmdFuncUnload(n.name);
  gHoleList.clear();
  // gSavedRows keeps its contents, but without a file name ShouldRestore will not offer them.
  gLastActiveFile[0] = '\0';
  return 0;
}
