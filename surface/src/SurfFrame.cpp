// The surface plug-in's entry: its six command families registered in order, each variable
// followed by its default, and the message table. Nothing is read or saved at load or unload.
#include <vector>

#include "HoleFilling.h"
#include "MessageTable.h"
#include "SmartTrim.h"
#include "SurfGlobals.h"
#include "SurfaceCopy.h"
#include "ostrel.h"

namespace {

// The empty member: InitAft functions whose form needs nothing, and the trim's preview.
int ReturnZero(int) { return 0; }

// The kind says what target points at: code for Function and Callback, an int for Variable. Init
// writes the default through target for a Variable row, so a row of the wrong kind would make it
// write over something else.
struct SurfName {
  enum Kind { Function, Callback, Variable };
  const char* name;
  Kind kind;
  void* target;
  int defaultValue = 0;  // variables only
};

// The typed parameter lets the compiler check the signature before the cast to void pointer erases
// it, so rows are best made through these helpers.
SurfName Fn(const char* name, vxCmdFunc f) { return {name, SurfName::Function, reinterpret_cast<void*>(f)}; }
SurfName Cb(const char* name, vxCmdCallbackFunc f) {
  return {name, SurfName::Callback, reinterpret_cast<void*>(f)};
}
SurfName Var(const char* name, int* var, int value) { return {name, SurfName::Variable, var, value}; }

// Built on the first call and then shared by init and exit, so the names unloaded are the names
// registered. A new command or variable needs only a row here.
const std::vector<SurfName>& Names() {
  static const std::vector<SurfName> table = {
      Fn("KvHoleFilling", KvHoleFilling),
      Fn("KvHoleFillingInitAft", ReturnZero),
      Fn("KvHoleFilling2", KvHoleFilling2),
      Fn("KvHoleFilling2InitAft", ReturnZero),
      Fn("KvSmartSfTrim", KvSmartSfTrim),
      Fn("KvSmartSfTrimEO", ReturnZero),
      Fn("KvSmartSfTrimInitAft", KvSmartSfTrimInitAft),
      Cb("KvSmartSfTrimCb", KvSmartSfTrimCb),
      Var("VgSmartSfTrimType", &VgSmartSfTrimType, 0),
      Var("VgSmartSfTrimCheck", &VgSmartSfTrimCheck, 1),
      Fn("KvSurfaceCopy", KvSurfaceCopy),
      Fn("KvSurfaceCopyInitAft", KvSurfaceCopyInitAft),
      Cb("KvSurfaceCopyCb", KvSurfaceCopyCb),
      Var("VgKvSrfCopyColor", &VgKvSrfCopyColor, 0),
      Fn("KvCheckSurface", KvCheckSurface),
      Fn("KvCheckSurfaceInitAft", ReturnZero),
      Var("VgKvCheckSrfAction", &VgKvCheckSrfAction, 0),
      Fn("KvFillingHole", KvFillingHole),
      Fn("KvFillingHoleInitAft", ReturnZero),
      Cb("KvFillingHoleCb", KvFillingHoleCb),
      Var("VgKvFillingHoleType", &VgKvFillingHoleType, 0),
  };
  return table;
}

}  // namespace

extern "C" OSTREL_API int KV_SurfUtilInit() {
  for (const SurfName& n : Names()) {
    switch (n.kind) {
      case SurfName::Function: cvxCmdFunc(n.name, n.target, 0.0); break;
      case SurfName::Callback: cvxCmdCallback(n.name, n.target); break;
      case SurfName::Variable:
        // The host gets the variable's address, then the default overwrites its current value:
        // VgSmartSfTrimCheck stands at 1 after each init.
        cvxCmdVariable(n.name, n.target);
        *static_cast<int*>(n.target) = n.defaultValue;
        break;
    }
  }
  // KvSmartSfTrim takes its history name from entry 52 of this table.
  LoadProductMessageFile(gMessageTable);
  return 0;
}

// Walks the table in registration order; callbacks leave through the same call as functions, and
// variables have their own.
extern "C" OSTREL_API int KV_SurfUtilExit() {
  for (const SurfName& n : Names()) {
    if (n.kind == SurfName::Variable)
      cvxCmdVariableUnload(n.name);
    else
      cvxCmdFuncUnload(n.name);
  }
  return 0;
}
