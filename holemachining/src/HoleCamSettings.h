// Settings of the hole machining plug-in: section "HoleCAM" below the product's key, and the
// form values that are kept between runs of the host.
#pragma once

#include <string>
#include <vector>

#include "Registry.h"

extern CKVRegistry gKVRegistry;

std::string GetSettingKeyPath();
void RegReadSetting(const char* name, int* value);
void RegWriteSetting(const char* name, int value);
void RegReadSettingDouble(const char* name, double* value);
void RegWriteSettingDouble(const char* name, double value);
void RegReadSettingString(std::string* value);  // "NCEditor"
void RegWriteSettingString(const char* name, const char* value);
// "notepad", or the stored "NCEditor".
std::string GetNcEditor();

// One kept value of form KvHoleCAM.
struct HoleSetting {
  enum Kind { Integer, Check, Number, Text };
  const char* name;
  Kind kind;
  double number;     // default of an integer, check or number
  const char* text;  // default of a text
  int field;
};
// The 26 kept values, in the order the form lists them.
const std::vector<HoleSetting>& HoleSettings();
// The kept value shown in field, null when the field keeps none.
const HoleSetting* FindHoleSetting(int field);

int KvHoleCAMRegIntCb(char* form, int field, int value);
int KvHoleCAMRegDoubleCb(char* form, int field, int value);
int KvHoleCAMRegStrCb(char* form, int field, int value);
