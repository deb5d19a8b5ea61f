// The active root object: the part, or a machining plan.
#include <cstring>
#include <string>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

namespace {

// The part is always root 1; a plan, when one is active, root 2.
constexpr int kPartRootId = 1;
constexpr int kPlanRootId = 2;
constexpr const char* kPartRootName = "Part";

struct RootState {
  std::string plan;   // empty: the part is the active root
};
RootState& State() {
  static RootState s;
  return s;
}

}  // namespace

using namespace ostrel::geom;

extern "C" {

OSTREL_API int cvxRootInqActive(char* name, int size) {
  return Guard("cvxRootInqActive", 1, [&] {
    if (!name || size < 1) return 1;
    const std::string& root = State().plan.empty() ? std::string(kPartRootName) : State().plan;
    std::strncpy(name, root.c_str(), static_cast<size_t>(size - 1));
    name[size - 1] = '\0';
    return 0;
  });
}

OSTREL_API int cvxRootId(const char* name, int* id, int* type) {
  return Guard("cvxRootId", 1, [&] {
    int rid = 0, rtype = 0;
    if (name && !State().plan.empty() && State().plan == name) {
      rid = kPlanRootId;
      rtype = VX_ROOT_PLAN;
    } else if (name && std::strcmp(name, kPartRootName) == 0) {
      rid = kPartRootId;
      rtype = VX_ROOT_PART;
    }
    if (id) *id = rid;
    if (type) *type = rtype;
    return rid ? 0 : 1;
  });
}

}  // extern "C"

namespace ostrel {
void SetActivePlan(const std::string& planName) { State().plan = planName; }
}  // namespace ostrel
