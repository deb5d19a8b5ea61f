// The kernel's full validity check, at a cost that follows the size of the shape: a face with
// many loops (a plate with a thousand holes) is checked loop group by loop group instead of
// every loop against every other.
#pragma once

#include <TopoDS_Shape.hxx>

namespace ostrel::model {

// Faces with fewer loops than this are checked whole, as the kernel checks them.
constexpr int kLoopGroupsFrom = 16;

// The verdict of the kernel's full check (geometric controls on) of s. Parallel spreads the
// work over the machine's cores; the verdict is the same either way. groupsFrom is the number
// of loops from which a face is checked in groups.
bool CheckShape(const TopoDS_Shape& s, bool parallel, int groupsFrom = kLoopGroupsFrom);

}  // namespace ostrel::model
