/*
 * Reads the host's active root and moves between a machining plan and its part by sending host
 * commands. LeavePlanForPart records the view before leaving, because ReturnToPlan sets it again
 * once the plan is back.
 */
#include "PlanTrip.h"

#include <vector>

namespace {
const char kPlanManagerMacro[] = "[vxSendEvt,\"UiPlanMgr\",910,3,4,4]";
const char kOpenPlanPart[] = "~PmCompPop(5)";
const char kBackToPlan[] = "$CdPartCAM";
const char kCloseForm[] = "|FormEscape";
}  // namespace

void QueryActiveRoot(int* id, int* type, int nameSize) {
  *id = 0;
  *type = 0;
  // Holds at least one character, so the size passed to the host is never zero.
  std::vector<char> name(nameSize > 0 ? nameSize : 1, '\0');
  if (cvxRootInqActive(name.data(), static_cast<int>(name.size())) != 0) return;
  cvxRootId(name.data(), id, type);
}

void LeavePlanView() {
  cvxCmdMacro(kPlanManagerMacro, 0);
  cvxCmdSend(kOpenPlanPart);
}

void LeavePlanForPart(SavedPlanView* view) {
  cvxViewGet(&view->frame, &view->scale);
  LeavePlanView();
}

void ReturnToPlan(const SavedPlanView& view) {
  cvxCmdSend(kBackToPlan);
  cvxViewSet(&view.frame, view.scale);
}

extern "C" int KvLineCamInitAft(int) {
  int id = 0, type = 0;
  QueryActiveRoot(&id, &type);
  if (id != 0 && type == kPlanRootType) return 0;
  cvxCmdSend(kCloseForm);
  return 0;
}
