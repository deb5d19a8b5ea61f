// The active root object: the part, or a machining plan that owns the part. While the plan is
// the active root nothing can be made; the plan manager opens the plan's part for that.
#include <cstring>
#include <string>

#include "geom/GeomKernel.h"
#include "geom/RootState.h"
#include "model/CreationGate.h"
#include "ostrel/geom.h"
#include "platform/text.h"

namespace {

// The part is always root 1; a plan, when one is open, root 2.
constexpr int kPartRootId = 1;
constexpr int kPlanRootId = 2;
constexpr const char* kPartRootName = "Part";

struct RootState {
  std::string plan;     // empty: no plan, the part is the active root
  bool inPart = false;  // the plan's part is open under the plan
};
RootState& State() {
  static RootState s;
  return s;
}

bool PlanIsActiveRoot() { return !State().plan.empty() && !State().inPart; }

void UpdateGate() {
  ostrel::model::SetCreationBlocked(
      PlanIsActiveRoot() ? "the machining plan " + State().plan + " is active, not its part" : "");
}

}  // namespace

namespace ostrel::geom {
const std::string& PlanName() { return State().plan; }
bool InPlanPart() { return !State().plan.empty() && State().inPart; }
void SetInPlanPart(bool open) {
  State().inPart = open;
  UpdateGate();
}
}  // namespace ostrel::geom

using namespace ostrel::geom;

extern "C" {

OSTREL_API int cvxRootInqActive(char* name, int size) {
  return Guard("cvxRootInqActive", 1, [&] {
    if (!name || size < 1) return 1;
    const std::string root = PlanIsActiveRoot() ? State().plan : std::string(kPartRootName);
    platform::CopyCutUtf8(name, static_cast<size_t>(size), root.c_str());
    return 0;
  });
}

OSTREL_API int cvxRootId(const char* name, int* id, int* type) {
  return Guard("cvxRootId", 1, [&] {
    int rid = 0, rtype = 0;
    if (name && PlanIsActiveRoot() && State().plan == name) {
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
void SetActivePlan(const std::string& planName) {
  State().plan = planName;
  State().inPart = false;
  UpdateGate();
}
}  // namespace ostrel
