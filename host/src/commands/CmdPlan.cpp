// Machining plan strings: the plan manager opens the plan's part for geometry ("~PmCompPop(5)"
// right after its event 910), "$CdPartCAM" goes back to the plan.
#include "commands/HostForms.h"
#include "commands/HostStrings.h"
#include "geom/RootState.h"
#include "ostrel/bridge.h"
#include "ostrel/view.h"

namespace ostrel::commands {
namespace {

const char kPlanManager[] = "UiPlanMgr";
constexpr int kPlanManagerEvent = 910;

int Refuse(const std::string& why) {
  ostrelLog("plan", why.c_str());
  return 1;
}

int OpenPlanPart() {
  const bool asked = TakeFormEvent(kPlanManager, kPlanManagerEvent);
  if (geom::PlanName().empty()) return Refuse("PmCompPop(5): no machining plan is open");
  if (geom::InPlanPart()) return Refuse("PmCompPop(5): the part of " + geom::PlanName() + " is open already");
  if (!asked) return Refuse("PmCompPop(5): the plan manager was not called first");
  geom::SetInPlanPart(true);
  // The part comes up in its own view; the caller puts the plan's view back on return.
  cvxViewStd(VX_VIEW_ISO, 0.0);
  cvxDispZoomAll(0);
  ostrelLog("plan", ("opened the part of " + geom::PlanName()).c_str());
  return 0;
}

int BackToPlan() {
  if (!geom::InPlanPart()) return Refuse("CdPartCAM: no plan's part is open");
  geom::SetInPlanPart(false);
  ostrelLog("plan", ("back in " + geom::PlanName()).c_str());
  return 0;
}

}  // namespace

int RunPlanString(const std::string& name) {
  if (name == "PmCompPop(5)") return OpenPlanPart();
  if (name == "CdPartCAM") return BackToPlan();
  return -1;
}

}  // namespace ostrel::commands
