// The machining plan round trip: commands started inside a plan leave it for the plan's part,
// make their geometry there and return to the plan with the view they found.
#pragma once

#include "ostrel.h"

// Type of the active root that is a machining plan.
constexpr int kPlanRootType = 200;

// The view as cvxViewGet reports it, handed back unchanged to cvxViewSet.
struct SavedPlanView {
  svxMatrix frame;
  double scale = 0.0;
};

// The id (0 when there is none) and type of the host's active root; nameSize is the name
// buffer the command asks with (500, or 256 for the radius tool path).
void QueryActiveRoot(int* id, int* type, int nameSize = 500);
// Leaves the plan manager for the plan's part; the view is the caller's to save.
void LeavePlanView();
// Saves the view and leaves the plan manager for the plan's part.
void LeavePlanForPart(SavedPlanView* view);
// Back to the plan, then the saved view.
void ReturnToPlan(const SavedPlanView& view);

// Form start of the four plan sketch commands: outside a plan their form is closed at once.
extern "C" int KvLineCamInitAft(int idData);
