// The shape plug-in's entry: registration of its vocabulary with the host, the product-move
// settings taken at load, the message table, and the settings accessors of the section "Shape".
#include "ShapeRegistration.h"

#include <vector>

#include "ElecStockBox.h"
#include "InsertArea.h"
#include "MessageTable.h"
#include "MoldSetup.h"
#include "MoldSize.h"
#include "MoveProduct.h"
#include "ShapeGlobals.h"
#include "SplitShape.h"
#include "StockBlock.h"
#include "UndercutBlock.h"

// C linkage matters here beyond export: the alias below names its target by the plain string
// "ReturnZero", which has to be the emitted symbol name and be defined in this same source. The
// table also registers it directly for members that have nothing to do, and its 0 is the same
// success value the other commands return.
extern "C" int ReturnZero(int) { return 0; }

// A command whose form does all the work is exported under its name as the very function that
// the table registers.
extern "C" OSTREL_API int KvMoldSize(int) __attribute__((alias("ReturnZero")));

CKVRegistry gKVRegistry;

namespace {

const char kSection[] = "Shape";

// Cleared at every load: the plane list is started once per load.
unsigned char gSplitShapeInitDone = 0;

// One callable name of a family. The kind selects the host call that registers it, while unloading
// needs the name alone.
struct ShapeMember {
  enum Kind { Function, Callback };
  const char* name;
  Kind kind;
  void* function;
};

// One form variable. The type must match what the address points to, because RegisterFamily writes
// through a cast pointer; a row with a setting must be an Int, since the stored value is written
// through an int pointer.
struct ShapeVariable {
  enum Type { Int, Double, Text };
  const char* name;
  Type type;
  void* address;
  double defaultValue;        // exact for every int default; a text keeps its initial value
  const char* setting = nullptr;  // taken from the settings after the default
};

struct ShapeFamily {
  const char* name;
  std::vector<ShapeMember> members;  // in registration order, functions and callbacks mixed
  std::vector<ShapeVariable> variables;
};

// The typed parameter makes the compiler check the signature before the cast to void* removes it,
// so table rows should go through Fn or Cb and not fill the struct by hand.
ShapeMember Fn(const char* name, vxCmdFunc f) {
  return {name, ShapeMember::Function, reinterpret_cast<void*>(f)};
}
ShapeMember Cb(const char* name, vxCmdCallbackFunc f) {
  return {name, ShapeMember::Callback, reinterpret_cast<void*>(f)};
}

// The registered name is made from the variable's own identifier, so name and address cannot drift
// apart. The layer name is written out in its row because it is a char array and needs the Text
// type.
#define INT_VAR(var, def) ShapeVariable{#var, ShapeVariable::Int, &var, def}
#define DBL_VAR(var, def) ShapeVariable{#var, ShapeVariable::Double, &var, def}
#define SETTING_VAR(var, def, setting) ShapeVariable{#var, ShapeVariable::Int, &var, def, setting}

// The table is built at the first call and then stays in place. Loading and unloading walk the
// same rows, and RegisterFamily may hold pointers to them.
const std::vector<ShapeFamily>& Families() {
  static const std::vector<ShapeFamily> table = {
      {"KvStockBlock",
       {Fn("KvStockBlock", KvStockBlock), Fn("KvStockBlockInitAft", KvStockBlockInitAft),
        Fn("KvStockBlockEO", KvStockBlockEO), Cb("KvStockBlockCb", KvStockBlockCb)},
       {INT_VAR(VgKvStockType, 0), INT_VAR(VgKvStockDimCheck, 0), INT_VAR(VgKvStockCheck, 0),
        INT_VAR(VgKvStockLineCheck, 0), INT_VAR(VgKvStockDir, 0), INT_VAR(VgKvStockEntType, 0)}},
      {"KvUndercutBlock",
       {Fn("KvUndercutBlock", KvUndercutBlock), Fn("KvUndercutBlockCb", KvUndercutBlockCb),
        Fn("KvUndercutBlockInitAft", KvUndercutBlockInitAft)},
       {INT_VAR(VgKvUndercutDir, 0)}},
      {"KvMoldSize",
       {Fn("KvMoldSize", KvMoldSize), Fn("KvMoldSizeEO", ReturnZero), Cb("KvMoldSizeCb", KvMoldSizeCb),
        Cb("KvMoldSizeInitAft", KvMoldSizeInitAft)},
       {INT_VAR(VgKvMoldSizeType, 0), INT_VAR(VgKvMoldSizRotCheck, 1)}},
      {"KvElecBox",
       {Fn("KvElecBox", KvElecBox), Fn("KvElecBoxEO", KvElecBoxEO), Cb("KvElecBoxCb", KvElecBoxCb),
        Fn("KvElecBoxInit", KvElecBoxInit), Fn("KvElecBoxInitAft", ReturnZero)},
       {ShapeVariable{"VgKvElecLayerName", ShapeVariable::Text, VgKvElecLayerName, 0.0}}},
      {"KvSplitShape",
       {Fn("KvSplitShape", KvSplitShape), Fn("KvSplitShapeEO", KvSplitShapeEO),
        Fn("KvSplitShapeInit", KvSplitShapeInit), Fn("KvSplitShapeInitAft", KvSplitShapeInitAft),
        Cb("KvSplitShapeCb", KvSplitShapeCb)},
       {INT_VAR(VgKvSplitType, 0), INT_VAR(VgKvSplitCheck, 0), INT_VAR(VgKvSplitViewIdx, 0),
        INT_VAR(VgKvSplitDirIdx, 0), INT_VAR(VgKvSplitEntTypeIdx, 0)}},
      {"KvChkInsertArea",
       {Fn("KvChkInsertArea", KvChkInsertArea), Fn("KvChkInsertAreaEO", KvChkInsertAreaEO),
        Fn("KvChkInsertAreaInitAft", ReturnZero)},
       {DBL_VAR(VgKvInsertAllow, 12.0), DBL_VAR(VgKvInsertOffset, 15.0), INT_VAR(VgKvInsertCheck, 1),
        INT_VAR(VgKvInsertDir, 0)}},
      {"KvMoldSetup",
       {Fn("KvMoldSetup", KvMoldSetup), Fn("KvMoldSetupEO", KvMoldSetupEO), Cb("KvMoldSetupCb", KvMoldSetupCb),
        Cb("KvMoldSetupInitAft", KvMoldSetupInitAft)},
       {INT_VAR(VgKvSetupPosIdx, 0), INT_VAR(VgKvSetupDirIdx, 0), INT_VAR(VgKvSetupOriCheck, 0)}},
      {"KvMoveProd",
       {Fn("KvMoveProd", KvMoveProd), Fn("KvMoveProdInitAft", KvMoveProdInitAft), Fn("KvMoveProdEO", KvMoveProdEO),
        Cb("KvMoveProdCb", KvMoveProdCb)},
       {INT_VAR(VgKvMoveProdXYIdx, -1), SETTING_VAR(VgKvMoveProdZIdx, 0, "MoveProdZIdx"),
        SETTING_VAR(VgKvMoveProdOriCheck, 0, "MoveProdOriCheck"),
        SETTING_VAR(VgKvMoveProdLineCheck, 0, "MoveProdLineCheck")}},
      {"KvMoveProd2",
       {Fn("KvMoveProd2", KvMoveProd2), Fn("KvMoveProd2EO", KvMoveProd2EO),
        Fn("KvMoveProd2InitAft", KvMoveProd2InitAft), Cb("KvMoveProd2Cb", KvMoveProd2Cb)},
       {INT_VAR(VgKvMoveProd2DirIdx, 0)}},
  };
  return table;
}

#undef INT_VAR
#undef DBL_VAR
#undef SETTING_VAR

// Registers the members in table order, then each variable with its start value. A Text row
// matches neither type test and so keeps what its definition gave it.
void RegisterFamily(const ShapeFamily& family) {
  for (const ShapeMember& m : family.members) {
    if (m.kind == ShapeMember::Function)
      cvxCmdFunc(m.name, m.function, 0.0);
    else
      cvxCmdCallback(m.name, m.function);
  }
  std::vector<const ShapeVariable*> kept;
  for (const ShapeVariable& v : family.variables) {
    cvxCmdVariable(v.name, v.address);
    if (v.type == ShapeVariable::Int) *static_cast<int*>(v.address) = static_cast<int>(v.defaultValue);
    if (v.type == ShapeVariable::Double) *static_cast<double*>(v.address) = v.defaultValue;
    if (!v.setting) continue;
    // Starts at 0 and stays so when no setting is found; that 0 then replaces the default just
    // stored. The three rows with a setting also have 0 as their default, so both ways agree.
    int value = 0;
    RegReadSetting(v.setting, value);
    *static_cast<int*>(v.address) = value;
    kept.push_back(&v);
  }
  // Written back only after the family's settings are all read: the first write creates the
  // user's key, after which a value kept only for the local machine would no longer be read.
  for (const ShapeVariable* v : kept) RegWriteSetting(v->setting, *static_cast<int*>(v->address));
}

// Takes back by name what RegisterFamily announced. The variables are not written to the settings
// here, so a value changed during the session is not saved by unloading.
void UnregisterFamily(const ShapeFamily& family) {
  for (const ShapeMember& m : family.members) cvxCmdFuncUnload(m.name);
  for (const ShapeVariable& v : family.variables) cvxCmdVariableUnload(v.name);
}

}  // namespace

std::string GetSettingKeyPath() { return gKVRegistry.SectionPath(kSection); }

// Passes the signed value through an unsigned DWORD and back, so -1 is stored as 4294967295 and
// read again as -1. The caller's value changes only when the read succeeds, which lets it serve as
// the fallback.
void RegReadSetting(const char* name, int& value) {
  DWORD stored = static_cast<DWORD>(value);
  if (gKVRegistry.ReadSettingDWORD(kSection, name, stored)) value = static_cast<int>(stored);
}

void RegWriteSetting(const char* name, int value) {
  gKVRegistry.WriteSettingDWORD(kSection, name, static_cast<DWORD>(value));
}

// The flag is set only after both commands have been sent; later calls in the same load return 0
// at once.
extern "C" int KvSplitShapeInit(int) {
  if (gSplitShapeInitDone) return 0;
  cvxCmdSend("!CdPlnAll");
  cvxCmdSend("|FormEscape");
  gSplitShapeInitDone = 1;
  return 0;
}

// The message table is filled before the load ends because the commands registered here fetch
// their history names and form hints from it when they run. Resetting the flag lets a repeated
// load start the plane list again, even if the library's static data survived.
extern "C" OSTREL_API int KV_ShapeUtilInit() {
  for (const ShapeFamily& family : Families()) RegisterFamily(family);
  gSplitShapeInitDone = 0;
  LoadProductMessageFile(gMessageTable);
  return 0;
}

// Walks the families in the same order as the load. It leaves the message table and the plane list
// flag alone; the next load sets both anew.
extern "C" OSTREL_API int KV_ShapeUtilExit() {
  for (const ShapeFamily& family : Families()) UnregisterFamily(family);
  return 0;
}
