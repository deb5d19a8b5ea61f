// Blocks whose six bounds are expressions over the part variables: they follow the variables.
#pragma once

#include <optional>
#include <string>

#include "model/Store.h"

namespace ostrel::model {

// The item of a driven block that holds its bounds ("xmin;xmax;ymin;ymax;zmin;zmax").
extern const char kBoundsItem[];

// The value of a part variable, if the part has it.
std::optional<double> PartVariable(const Meta& m, const std::string& name);

// Rebuilds every driven block of the store (inside the caller's operation) from the current
// variables, keeping the block's id, name, records and the ids of its faces and edges. A block
// whose bounds cannot be worked out, or give no volume, keeps its old shape; each such block
// is reported in the host's log and on the message line. Returns how many were refused.
int RebuildDrivenBlocks(Store& s);

}  // namespace ostrel::model
