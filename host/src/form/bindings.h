// Fields that the host's form definitions bind to form variables. A bound field and its
// variable are one value: the field is read and written through the variable.
#pragma once

#include <optional>
#include <string>

#include "ostrel/hostctl.h"

namespace ostrel {

// A bound field whose variable is registered.
struct BoundField {
  std::string form;
  int field = 0;
  FieldKind kind = FieldKind::Number;
  std::string variable;
  void* address = nullptr;
  int textSize = 0;  // Text: the size of the variable's char array

  // Item 1 of a Number or Text field as the field shows it.
  std::string Text() const;
  // Takes a text as the field's value; false, with the reason, when it is no number (Number)
  // or does not fit (Text). The variable is left as it was then.
  bool SetText(const std::string& text, std::string* why) const;
  int Int() const;  // List: 0-based index (-1 none); Check: the state
  void SetInt(int value) const;
  double Number() const;
  void SetNumber(double value) const;
};

// Empty when the field is not bound or its variable is not registered (then it is a plain
// field of the form).
std::optional<BoundField> FindBinding(const std::string& form, int field);

// The variable and kind the definition ties to the field, registered or not; false when none.
bool DefinedBinding(const std::string& form, int field, std::string* variable, FieldKind* kind);

void ResetBindings();  // drops the bindings added with BindFormField

// A number as a field shows it: the shortest "%g" text that reads back as the same double.
std::string FormatNumber(double v);
// The largest size a typed number may give: the model's size limit, in millimetres.
constexpr double kLargestTypedNumber = 1e7;
// The whole text as a finite number within +-kLargestTypedNumber (trailing blanks allowed);
// false when it is none.
bool ParseNumber(const std::string& text, double* out);
// Why a text typed into the field cannot stand, "" when it can: a field that takes a number
// takes a finite one within the model's size limit only. The reason names the field.
std::string TypedRefusal(const std::string& form, int field, const std::string& text);

}  // namespace ostrel
