// The host's form definitions, as far as they tie a plug-in form's field to a form variable,
// and the reading and writing of a bound field through its variable.
#include "form/bindings.h"
#include "form/forms.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "session/host_internal.h"

namespace ostrel {

namespace {

struct Binding {
  std::string variable;
  FieldKind kind;
  int textSize = 0;
};

using Definitions = std::map<std::string, std::map<int, Binding>>;

Definitions HostForms() {
  using K = FieldKind;
  return {
      {"KvBoltHole", {{1, {"VgKvBoltType", K::List}}}},  // head-side and drilled, head-side, drilled
      {"KvElecBox2",
       {{11, {"VgKvBoxXYGap1", K::Number}},  // margin and height of a one-block blank
        {12, {"VgKvBoxHeight1", K::Number}},
        {33, {"VgKvElecBoxMatIdx", K::List}},
        {42, {"VgKvElecBoxIntCheck", K::Check}},
        {52, {"VgKvBoxOriX", K::Number}},  // the blank's origin, in the electrode's axis order
        {53, {"VgKvBoxOriY", K::Number}},
        {54, {"VgKvBoxOriZ", K::Number}},
        {55, {"VgKvBoxCustomOriCheck", K::Check}}}},
      {"KvTextCarve",
       {{3, {"VgKvCarveTxtSize", K::Number}},  // text height
        {4, {"VgKvCarveDepth", K::Number}},
        {6, {"VgKvCarvePosIdx", K::List}},    // picked point, face centre
        {8, {"VgKvCarveAngIdx", K::List}},    // quarter turns
        {9, {"VgKvCarveNameIdx", K::List}}}},  // shape's name, serial, typed text
      {"KvStockBlock",
       {{3, {"VgKvStockDir", K::List}},  // orientation: active frame, picked face, turned about Z
        {6, {"VgKvStockCheck", K::Check}},  // snap to a picked point
        {20, {"VgKvStockEntType", K::List}}}},  // which pick field holds the entities
      {"KvBoxBoolean",
       {{2, {"VgKvBoolDir", K::List}},
        {5, {"VfKvBoolOffset", K::Number}},  // the common offset
        {6, {"VgKvBoolXMinus", K::Number}},  // the offsets of the box's sides
        {7, {"VgKvBoolYMinus", K::Number}},
        {8, {"VgKvBoolZMinus", K::Number}},
        {9, {"VgKvBoolZPlus", K::Number}},
        {10, {"VgKvBoolXPlus", K::Number}},
        {11, {"VgKvBoolYPlus", K::Number}}}},
      {"KvElecModeling",
       {{1, {"VgKvEMType", K::List}},     // faces or edges, or a box around targets
        {2, {"VgKvEMEntType", K::List}},  // faces or edges
        {7, {"VgKvEMBlockDir", K::List}},  // the box's frame
        {8, {"VgKvEMBlockOffset", K::Number}},  // the common offset
        {9, {"VgKvEMXMinus", K::Number}},  // the offsets of the box's sides
        {10, {"VgKvEMXPlus", K::Number}},
        {11, {"VgKvEMYMinus", K::Number}},
        {12, {"VgKvEMYPlus", K::Number}},
        {13, {"VgKvEMZMinus", K::Number}},
        {14, {"VgKvEMZPlus", K::Number}}}},
      {"KvElecJig", {{3, {"VgKvElecJigRotCheck", K::Check}}}},  // the jig turned
      {"KvAddElecInfo",
       {{2, {"VgKvAddElecPtIdx", K::List}},     // an entity's box centre, a picked point, the faces'
        {5, {"VgKvAddElecNameCheck", K::Check}},  // the typed name, else the shell's own
        {12, {"VgKvAddElecMatIdx", K::List}},
        {14, {"VgKvAddElecPosIntIdx", K::List}},
        {20, {"VgKvAddElecJigCheck", K::Check}}}},
      {"KvMoveProd",
       {{3, {"VgKvMoveProdXYIdx", K::List}},  // the corner or centre that goes to the origin
        {4, {"VgKvMoveProdZIdx", K::List}}}},  // top or bottom
      {"KvMoveProd2",
       {{3, {"VgKvMoveProd2DirIdx", K::List}},  // world axes, a picked face, two directions
        {9, {"VgKvMoveProdOriCheck", K::Check}},
        {10, {"VgKvMoveProdLineCheck", K::Check}}}},
      {"KvMoveElec",
       {{1, {"VgKvMoveElecType", K::List}},       // move, mirror
        {6, {"VgKvMoveElecPtIdx", K::List}},      // mirror plane normal to X, Y, Z
        {9, {"VgKvMoveElecLayerIdx", K::List}}}},  // layer: the copy's name, active, named, source's
      // Where the picks are: 0 field 3, 1 field 1; the command reads the state as a number.
      {"KvSmartSfTrim", {{2, {"VgSmartSfTrimType", K::Check}}}},
      {"KvSurfaceCopy", {{2, {"VgKvSrfCopyColor", K::List}}}},  // copies as they come, marked
      {"KvFillingHole", {{1, {"VgKvFillingHoleType", K::List}}}},  // by an edge, faces, open boundary
      {"KvCalElecPt", {{1, {"VgKvCalElecPtType", K::List}}}},  // start point or end point
      {"Kv2DTo3DAddArc",
       {{3, {"VgKv2DTo3DAddArcCheck", K::Check}},       // full circles only
        {4, {"VgKv2DTo3DAddArcColCheck", K::Check}}}},  // the picked arc's colour only
      {"KvElecRepos",
       {{3, {"VgElecReposOrderIdx", K::List}},  // volume, height, layer, name, as picked
        {4, {"VgElecReposGapIdx", K::List}},    // gaps between boxes, pitch of references
        {13, {"VgElecReposNameIdx", K::List}}}},  // label: name, layer, running name
      {"KvElecSheet2",
       {{1, {"VgKvElecSheetMode", K::List}},  // orientation of the top picture, sign of the direction
        {6, {"VgKvCheckElecView", K::Check}},  // which documents the run makes
        {7, {"VgKvCheckJigView", K::Check}},
        {8, {"VgKvCheckPlaceSheet", K::Check}},
        {11, {"VgKvCheckElecSheet", K::Check}}}},
      {"Kv2DTo3DSubCrvs", {{6, {"VgKvSubCrvShowIdx", K::List}}}},  // the pick's curves only, all curves
      {"KvExtBoolean",
       {{11, {"VgKvExtBoolU0", K::Number}},  // the drag handles: each shows its distance
        {12, {"VgKvExtBoolU1", K::Number}},
        {13, {"VgKvExtBoolV0", K::Number}},
        {14, {"VgKvExtBoolV1", K::Number}},
        {15, {"VgKvExtBoolT", K::Number}}}},
  };
}

Definitions& Forms() {
  static Definitions d = HostForms();
  return d;
}

}  // namespace

std::string FormatNumber(double v) {
  if (v == 0) return "0";  // never "-0"
  char text[40];
  for (int precision = 6; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

bool ParseNumber(const std::string& text, double* out) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || std::abs(v) > kLargestTypedNumber) return false;
  *out = v;
  return true;
}

std::string TypedRefusal(const std::string& form, int field, const std::string& text) {
  double v = 0;
  if (!TakesNumber(form, field) || ParseNumber(text, &v)) return "";
  return "field " + std::to_string(field) + " of " + form + " takes a number from -" +
         FormatNumber(kLargestTypedNumber) + " to " + FormatNumber(kLargestTypedNumber) + ", not \"" + text + "\"";
}

std::string BoundField::Text() const {
  if (kind == FieldKind::Text) {
    const char* s = static_cast<const char*>(address);
    return std::string(s, strnlen(s, static_cast<size_t>(textSize)));
  }
  return FormatNumber(Number());
}

bool BoundField::SetText(const std::string& text, std::string* why) const {
  const std::string where = "field " + std::to_string(field) + " of " + form + " (" + variable + ")";
  if (kind == FieldKind::Text) {
    if (static_cast<int>(text.size()) >= textSize) {
      if (why)
        *why = where + ": a text of " + std::to_string(text.size()) + " bytes does not fit in " +
               std::to_string(textSize);
      return false;
    }
    std::memcpy(address, text.c_str(), text.size() + 1);
    AppendLog("var", variable + " = " + text);
    return true;
  }
  double v = 0;
  if (kind != FieldKind::Number || !ParseNumber(text, &v)) {
    if (why) *why = where + ": not a number from -1e+07 to 1e+07: \"" + text + "\"";
    return false;
  }
  SetNumber(v);
  return true;
}

int BoundField::Int() const { return *static_cast<const int32_t*>(address); }

void BoundField::SetInt(int value) const {
  *static_cast<int32_t*>(address) = value;
  AppendLog("var", variable + " = " + std::to_string(value));
}

double BoundField::Number() const { return *static_cast<const double*>(address); }

void BoundField::SetNumber(double value) const {
  *static_cast<double*>(address) = value;
  AppendLog("var", variable + " = " + FormatNumber(value));
}

std::optional<BoundField> FindBinding(const std::string& form, int field) {
  auto f = Forms().find(form);
  if (f == Forms().end()) return std::nullopt;
  auto b = f->second.find(field);
  if (b == f->second.end()) return std::nullopt;
  void* address = VariableAddress(b->second.variable);
  if (!address) return std::nullopt;
  return BoundField{form, field, b->second.kind, b->second.variable, address, b->second.textSize};
}

bool DefinedBinding(const std::string& form, int field, std::string* variable, FieldKind* kind) {
  auto f = Forms().find(form);
  if (f == Forms().end()) return false;
  auto b = f->second.find(field);
  if (b == f->second.end()) return false;
  *variable = b->second.variable;
  *kind = b->second.kind;
  return true;
}

void ResetBindings() { Forms() = HostForms(); }

int BindFormField(const std::string& form, int field, const std::string& variable, FieldKind kind,
                  int textSize, std::string* err) {
  std::string why;
  if (form.empty() || variable.empty() || field < 1)
    why = "bind: a form, a field from 1 and a variable are needed";
  else if (kind == FieldKind::Text && (textSize < 1 || textSize > 4096))
    why = "bind: bad text size " + std::to_string(textSize);
  if (!why.empty()) {
    AppendLog("error", why);
    if (err) *err = why;
    return 1;
  }
  Forms()[form][field] = Binding{variable, kind, kind == FieldKind::Text ? textSize : 0};
  return 0;
}

}  // namespace ostrel
