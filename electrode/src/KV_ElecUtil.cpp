// The electrode plug-in's entry: registration of its vocabulary with the host, the settings
// read at load, the message table and the kept form values.
#include "ElecFormSettings.h"
#include "ElecGlobals.h"
#include "ElecRegistration.h"
#include "ElecSettings.h"
#include "MessageTable.h"
#include "ostrel.h"
#include "ostrel/form.h"

namespace {

void RegisterVariable(const ElecVariable& v) {
  cvxCmdVariable(v.name, v.address);
  if (v.type == ElecVariable::Int)
    *static_cast<int*>(v.address) = static_cast<int>(v.defaultValue);
  else
    *static_cast<double*>(v.address) = v.defaultValue;
}

void RegisterFamily(const ElecFamily& family) {
  for (const ElecFunction& f : family.functions)
    cvxCmdFunc(f.name, reinterpret_cast<void*>(f.function), 0.0);
  for (const ElecCallback& c : family.callbacks)
    cvxCmdCallback(c.name, reinterpret_cast<void*>(c.callback));
  for (const ElecVariable& v : family.variables) RegisterVariable(v);
  if (family.afterRegistration) family.afterRegistration();
}

void UnregisterFamily(const ElecFamily& family) {
  for (const ElecFunction& f : family.functions) cvxCmdFuncUnload(f.name);
  for (const ElecCallback& c : family.callbacks) cvxCmdFuncUnload(c.name);
  for (const ElecVariable& v : family.variables) cvxCmdVariableUnload(v.name);
}

// Read with the variable's value as preset and written back, so that the value exists.
void ReadAndKeep(const char* name, int& variable) {
  RegReadSetting(name, variable);
  RegWriteSetting("Elec", name, variable);
}

void ReadAndKeep(const char* name, double& variable) {
  RegReadSettingDouble(name, variable);
  RegWriteSettingDouble(name, variable);
}

}  // namespace

void EnsureSheetSettings() {
  // The sheets and the recognition read these when they need them; none is kept here.
  struct Preset {
    const char* name;
    double value;
  };
  static const Preset kPresets[] = {
      {"CaptureWidth", 1280.0}, {"CaptureHeight", 1024.0}, {"RefDepth", 15.0}};
  for (const Preset& p : kPresets) {
    double value = p.value;
    ReadAndKeep(p.name, value);
  }
}

void ReadSheetModeSetting() { ReadAndKeep("ElecSheetMode", VgKvElecSheetMode); }

void ReadElecBoxSettings() {
  ReadAndKeep("ElecBoxIntIdx", VgKvElecBoxIntIdx);
  ReadAndKeep("ElecBoxIntCheck", VgKvElecBoxIntCheck);
  ReadAndKeep("BoxXYGap1", VgKvBoxXYGap1);
  ReadAndKeep("BoxHeight1", VgKvBoxHeight1);
}

void ReadMoveElecSettings() {
  // The move command writes these itself when the user changes them.
  RegReadSetting("MoveElecType", VgKvMoveElecType);
  RegReadSetting("MoveElecPtIdx", VgKvMoveElecPtIdx);
  RegReadSetting("MoveElecLayerIdx", VgKvMoveElecLayerIdx);
}

void ReadFrameState() {
  gBooleanTest = 0;
  ReadAndKeep("BooleanTest", gBooleanTest);
  gMoveElecInitDone = false;
  gMoveElecSourceId = 0;
  cvxDataZero(&gMoveElecFromPoint);
}

extern "C" OSTREL_API int KV_ElecUtilInit() {
  for (const ElecFamily& family : ElecRegistrationTable()) RegisterFamily(family);
  LoadProductMessageFile(gMessageTable);
  LoadElecFormSettings();
  return 0;
}

extern "C" OSTREL_API int KV_ElecUtilExit() {
  SaveElecFormSettings();
  const std::vector<ElecFamily>& table = ElecRegistrationTable();
  for (const ElecFamily& family : table) UnregisterFamily(family);
  for (const ElecFamily& family : table)
    if (family.atExit) family.atExit();
  return 0;
}
