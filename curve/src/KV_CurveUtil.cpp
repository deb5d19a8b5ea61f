// The curve plug-in's entry: registration of its vocabulary with the host, its one kept
// setting and the message table.
#include <cstring>

#include "CurveChain.h"
#include "CurveGlobals.h"
#include "CurveNetwork.h"
#include "CurveRegistration.h"
#include "CurveSettings.h"
#include "MessageTable.h"
#include "ostrel.h"

namespace {

const char kLayTypeSetting[] = "2DTo3DLayType";

void RegisterVariable(const CurveVariable& v) {
  // The host receives the address first and the default is then written through it, replacing any
  // initial value the global had.
  cvxCmdVariable(v.name, v.address);
  switch (v.type) {
    case CurveVariable::Int: *static_cast<int*>(v.address) = static_cast<int>(v.number); break;
    case CurveVariable::Double: *static_cast<double*>(v.address) = v.number; break;
    case CurveVariable::Text: {
      char* text = static_cast<char*>(v.address);
      // strncpy adds no terminator when the text fills the space, so the last byte is kept free
      // and set below.
      std::strncpy(text, v.text, v.capacity - 1);
      text[v.capacity - 1] = '\0';
      break;
    }
  }
}

void RegisterFamily(const CurveFamily& family) {
  for (const CurveMember& m : family.members) {
    if (m.kind == CurveMember::Function)
      cvxCmdFunc(m.name, m.target, 0.0);
    else
      cvxCmdCallback(m.name, m.target);
  }
  for (const CurveVariable& v : family.variables) RegisterVariable(v);
}

void UnregisterFamily(const CurveFamily& family) {
  // Functions and callbacks are unloaded by the same call, so the kind is not looked at.
  for (const CurveMember& m : family.members) cvxCmdFuncUnload(m.name);
  for (const CurveVariable& v : family.variables) cvxCmdVariableUnload(v.name);
}

}  // namespace

extern "C" OSTREL_API int KV_CurveUtilInit() {
  for (const CurveFamily& family : CurveRegistrationTable()) RegisterFamily(family);
  gLastTargetShape = 0;
  // Must come after the registration loop, which has just written the default 0 and would
  // overwrite a stored value read earlier. With nothing stored, that 0 stays.
  RegReadSetting(kLayTypeSetting, VgKv2DTo3DLayType);
  PreviewEntityList.clear();
  // The common chain functions follow this plug-in's chaining while it is loaded.
  SetChainCurvesFunc(ChainCurvesByEnds);
  LoadProductMessageFile(gMessageTable);
  return 0;
}

extern "C" OSTREL_API int KV_CurveUtilExit() {
  // The other form variables are not saved and start from their table defaults at the next load.
  RegWriteSetting(kLayTypeSetting, VgKv2DTo3DLayType);
  for (const CurveFamily& family : CurveRegistrationTable()) UnregisterFamily(family);
  PreviewEntityList.clear();
  // Withdraws the function set at load, so the chain functions do not keep it after the plug-in
  // has gone.
  SetChainCurvesFunc(nullptr);
  return 0;
}
