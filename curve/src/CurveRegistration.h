// The curve plug-in's command vocabulary: every command family with the command functions,
// field callbacks and form variables that the frame registers, in registration order. A
// family whose commands land adds its members to its row.
#pragma once

#include <cstddef>
#include <vector>

#include "ostrel.h"

struct CurveMember {
  enum Kind { Function, Callback };
  Kind kind;
  const char* name;
  void* target;  // a vxCmdFunc or a vxCmdCallbackFunc
};

struct CurveVariable {
  enum Type { Int, Double, Text };
  const char* name;
  Type type;
  void* address;
  double number;      // the default of an int (exact) or a double
  const char* text;   // the default of a text
  size_t capacity;    // the bytes of a text's buffer
};

struct CurveFamily {
  const char* name;
  std::vector<CurveMember> members;  // functions and callbacks in the row's order
  std::vector<CurveVariable> variables;
};

// The families in the order of registration.
const std::vector<CurveFamily>& CurveRegistrationTable();

// Empty targets: members a family registers only because the host asks for them.
extern "C" int ReturnZero(int idData);
extern "C" int DoNothing(int idData);
