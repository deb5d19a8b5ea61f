// Stand-ins for the model control until the part model lands; its definitions take precedence.
#include "ostrel/modelctl.h"

namespace ostrel {

// Supplies weak definitions of the model control, which the linker passes over when a strong one
// exists, so that the session links without a part model. File operations fail through NotYet with
// a reason, creating and picking fail with a bare 1, and the rest do nothing or, for
// DescribeEntity, just name the id.
static int NotYet(std::string* err) {
  if (err) *err = "the part model is not built yet";
  return 1;
}

__attribute__((weak)) void NewPart(const std::string&) {}
__attribute__((weak)) int OpenPart(const std::string&, std::string* err) { return NotYet(err); }
__attribute__((weak)) int SavePart(const std::string&, std::string* err) { return NotYet(err); }
__attribute__((weak)) int ImportStep(const std::string&, std::string* err) { return NotYet(err); }
__attribute__((weak)) int ExportStep(const std::string&, std::string* err) { return NotYet(err); }
// The id is not written, so callers must go by the result.
__attribute__((weak)) int MakeBox(const svxPoint&, const svxPoint&, int*) { return 1; }
__attribute__((weak)) int MakePoint(const svxPoint&, int*) { return 1; }
__attribute__((weak)) int PickNearest(const svxPoint&, int, int*) { return 1; }
__attribute__((weak)) std::string DescribeEntity(int id) { return "entity " + std::to_string(id); }
__attribute__((weak)) void ResetModel() {}
__attribute__((weak)) void BeginPreview() {}
__attribute__((weak)) void EndPreview() {}

}  // namespace ostrel
