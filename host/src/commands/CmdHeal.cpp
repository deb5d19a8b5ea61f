// Healing family: shapes mended in place within a tolerance, and the check form the host
// shows after it.
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Shape.hxx>

#include "model/Kernel.h"
#include "commands/CmdKernel.h"
#include "ostrel/form.h"

namespace ostrel::commands {
namespace {

using model::Id;

constexpr char kCheckForm[] = "CdFmTtChkHeal";

int RunHealAll(const CmdInput& in) {
  const std::vector<Id> shapes = in.Entities(7, {model::kShape});
  const double tol = in.NumberOr(1, 0.01);
  const double angle = in.NumberOr(2, 30.0);
  if (!(tol > 0 && tol <= 1.0)) Fail(Reason::kBadValue, "tolerance " + std::to_string(tol));
  if (!(angle > 0 && angle <= 180)) Fail(Reason::kBadValue, "angle " + std::to_string(angle));
  for (int f : {4, 5, 6, 10, 11}) in.NumberOr(f, 0.0);
  for (Id id : shapes) {
    const TopoDS_Shape shape = ShapeOfEntity(id);
    // A sound shape keeps its geometry and every face and edge it has.
    if (model::IsValidShape(shape)) continue;
    ShapeFix_Shape fix(shape);
    fix.SetPrecision(tol);
    fix.SetMaxTolerance(tol);
    fix.Perform();
    const TopoDS_Shape healed = CheckedShape(fix.Shape(), "healing");
    ReplaceInPlace(id, healed, fix.Context()->History());
  }
  // The host reports what it found in its check form; the caller closes it.
  if (cvxFormCreate(kCheckForm, 0) == 0) cvxFormShow(kCheckForm);
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdHealTtAll", "heal", RunHealAll,
     "7 ent shapes; 1 num tolerance; 2 num angle (degrees); 4, 5, 6, 10, 11 num options"},
});

}  // namespace
}  // namespace ostrel::commands
