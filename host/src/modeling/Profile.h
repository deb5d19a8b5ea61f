// Profile entities of cvxPartCrvList: the curves they were made of, kept in their record.
#pragma once

#include <vector>

#include "model/Store.h"

namespace ostrel::model {

constexpr int kProfile = 120;  // VX_CLASS_PROFILE

std::vector<unsigned char> ProfileRecord(const std::vector<Id>& curves);
std::vector<Id> ProfileCurves(const Entity& profile);

// Erases the profiles of which a curve no longer exists (inside an operation).
void DropOrphanProfiles(Store& s);

}  // namespace ostrel::model
