// The machining plan state behind the active root: the plan that is open, and whether the plan
// manager has opened the plan's part for geometry.
#pragma once

#include <string>

namespace ostrel::geom {

// The open plan's name; empty when the part itself is the active root.
const std::string& PlanName();
// True while the plan's part is open under the plan (the active root is then the part).
bool InPlanPart();
// Opens (true) or closes (false) the plan's part; new entities can be made only while it is
// open or no plan is.
void SetInPlanPart(bool open);

}  // namespace ostrel::geom
