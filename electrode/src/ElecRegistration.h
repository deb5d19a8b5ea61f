// The electrode plug-in's command vocabulary: every command family with the functions,
// field callbacks and form variables that the frame registers, in registration order. A
// command family that gets built adds its functions and callbacks to its row.
#pragma once

#include <vector>

#include "ostrel.h"

struct ElecFunction {
  const char* name;
  vxCmdFunc function;
};

struct ElecCallback {
  const char* name;
  vxCmdCallbackFunc callback;
};

struct ElecVariable {
  enum Type { Int, Double };
  const char* name;
  Type type;
  void* address;
  double defaultValue;  // exact for every int default
};

struct ElecFamily {
  const char* name;
  std::vector<ElecFunction> functions;
  std::vector<ElecCallback> callbacks;
  std::vector<ElecVariable> variables;
  // Runs at load right after this family's variables have their defaults.
  void (*afterRegistration)() = nullptr;
  // Runs at unload after every name is unregistered.
  void (*atExit)() = nullptr;
};

// The families in the order of registration.
const std::vector<ElecFamily>& ElecRegistrationTable();

// Empty targets: commands whose form does all the work, and members a family registers only
// because the host asks for them.
extern "C" int ReturnZero(int idData);
extern "C" int ReturnZeroCb(char* form, int field, int idData);
extern "C" int DoNothing(int idData);
extern "C" int EmptyInitAft(int idData);

// Load steps of the frame that follow single families (the settings they read and write).
void EnsureSheetSettings();     // after KvElecPlacement
void ReadSheetModeSetting();    // after KvElecSheet2
void ReadElecBoxSettings();     // after KvElecBox2
void ReadMoveElecSettings();    // after KvMoveElec
void ReadFrameState();          // after the last family
