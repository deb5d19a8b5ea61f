// Cone family: a cone or frustum standing on a point with its axis along +Z.
#include <BRepPrimAPI_MakeCone.hxx>
#include <gp_Ax2.hxx>

#include "commands/CmdKernel.h"

namespace ostrel::commands {
namespace {

// A base radius or a top radius may be 0 (a full cone), not both; the height must be positive.
int RunAllCone(const CmdInput& in) {
  const svxPoint p = in.Point(1);
  const double base = in.Number(2), height = in.Number(3), top = in.Number(4);
  if (!(base >= 0) || !(top >= 0) || !(base > 0 || top > 0) || !(height > 0))
    Fail(Reason::kBadValue, "cone radii " + std::to_string(base) + ", " + std::to_string(top) + ", height " +
                                std::to_string(height));
  const gp_Ax2 axis(gp_Pnt(p.x, p.y, p.z), gp::DZ());
  BRepPrimAPI_MakeCone mk(axis, base, top, height);
  mk.Build();
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "cone");
  model::TheStore().AddShape(CheckedShape(mk.Shape(), "cone"), "cone");
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtAllCone", "cone", RunAllCone, "1 pnt base centre; 2 num base radius; 4 num top radius; 3 num height"},
});

}  // namespace
}  // namespace ostrel::commands
