/*
 * Turns failure reasons into texts, codes and exceptions, and passes results out through the
 * caller's pointers. Fail and FailTold throw a ModelError that already carries its full text,
 * which Guard catches and logs through LogFailure. ClearOut empties a call's outputs at the start,
 * and HandOut fills them once the ids are ready.
 */
#include "model/Guard.h"

#include <cstring>
#include <utility>

namespace ostrel::model {

namespace {
struct FaultRow {
  Fault fault;
  const char* text;
};
// Rows are found by value, so their order is free; a Fault without a row reads "unknown failure".
constexpr FaultRow kFaults[] = {
    {Fault::kNone, "no failure"},
    {Fault::kNoEntity, "no such entity"},
    {Fault::kWrongClass, "entity of the wrong class"},
    {Fault::kBadArgument, "bad argument"},
    {Fault::kNotDone, "the modeling operation failed"},
    {Fault::kInvalidResult, "the result is not a valid shape"},
    {Fault::kNoSolid, "the result holds no solid"},
    {Fault::kLayerExists, "the layer exists already"},
    {Fault::kNoLayer, "no such layer"},
    {Fault::kNameTooLong, "the name is too long"},
    {Fault::kNameTaken, "the name is taken"},
    {Fault::kFileOpen, "the file cannot be opened"},
    {Fault::kFileFormat, "the file is damaged or not a part file"},
    {Fault::kStepRead, "the STEP file cannot be read"},
    {Fault::kStepWrite, "the STEP file cannot be written"},
    {Fault::kIgesRead, "the IGES file cannot be read"},
    {Fault::kIgesWrite, "the IGES file cannot be written"},
    {Fault::kFileSave, "the file cannot be saved"},
    {Fault::kReadTooLong, "reading took longer than the time limit"},
    {Fault::kFormatNotWritable, "this file type cannot be written here"},
    {Fault::kUnknownFileType, "the file type is not known by its extension"},
    {Fault::kNothingToUndo, "nothing to undo"},
};
}  // namespace

const char* FaultText(Fault f) {
  for (const auto& row : kFaults)
    if (row.fault == f) return row.text;
  return "unknown failure";
}

// Every fault but kNone gives 1, so the reason itself travels only in the text.
int FaultResult(Fault f) { return f == Fault::kNone ? 0 : 1; }

// kNoLayer with detail "7" reads "no such layer: 7"; an empty detail adds no colon.
ModelError::ModelError(Fault f, std::string detail) : fault_(f), text_(FaultText(f)) {
  if (!detail.empty()) text_ += ": " + detail;
}

// Only the text is replaced; fault() still gives f.
ModelError ModelError::Told(Fault f, std::string text) {
  ModelError e(f);
  e.text_ = std::move(text);
  return e;
}

void Fail(Fault f, const std::string& detail) { throw ModelError(f, detail); }

void FailTold(Fault f, const std::string& text) { throw ModelError::Told(f, text); }

void LogFailure(const char* fn, const std::string& text) {
  ostrelLog("host", (std::string(fn) + ": " + text).c_str());
}

void ClearOut(int* count, int** out) {
  if (count) *count = 0;
  if (out) *out = nullptr;
}

// A failed allocation throws before either output is written, so outputs cleared earlier stay
// empty.
void HandOut(const std::vector<int>& ids, int* count, int** out) {
  if (out) {
    auto* p = static_cast<int*>(cvxMemAlloc((int)(ids.size() * sizeof(int))));
    if (!p) Fail(Fault::kBadArgument, "host memory exhausted");
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!ids.empty()) std::memcpy(p, ids.data(), ids.size() * sizeof(int));
    *out = p;
  }
  if (count) *count = (int)ids.size();
}

void CopyText(char* dst, const std::string& src, size_t size) {
  // Size 0 has to leave here, as size - 1 would wrap to a huge count. With size 8, "cylinder"
  // becomes "cylinde" and the terminator.
  if (!dst || size == 0) return;
  size_t n = std::min(src.size(), size - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

}  // namespace ostrel::model
