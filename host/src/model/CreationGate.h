// Whether new entities may be made in the active part now: not while a machining plan is the
// active root, whose geometry belongs in the plan's part once the plan manager has opened it.
#pragma once

#include <string>

namespace ostrel::model {

// why empty: creation is allowed again.
void SetCreationBlocked(const std::string& why);
// Throws (the guard of the calling cvx function turns it into its error result) while blocked.
void RequireCreationAllowed();

}  // namespace ostrel::model
