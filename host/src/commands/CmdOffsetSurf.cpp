// Offset surface family: a face offset to the side of its normal, trimmed like the face, as a
// new single-face sheet.
#include <cmath>

#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "commands/CmdKernel.h"

namespace ostrel::commands {
namespace {

// Offsets closer to zero than this give a copy of the face (mm).
constexpr double kNoOffset = 1e-7;

int RunOffsetSurf(const CmdInput& in) {
  const double dist = in.Number(1);
  const model::Id face = in.Entity(2, {model::kFace});
  in.NumberOr(4, 1.0);
  in.NumberOr(5, 1.0);
  if (!std::isfinite(dist)) Fail(Reason::kBadValue, "field 1: the distance is no number");
  const TopoDS_Face f = FaceOfEntity(face);
  TopoDS_Shape result;
  if (std::fabs(dist) < kNoOffset) {
    result = f;
  } else {
    BRepOffsetAPI_MakeOffsetShape mk;
    mk.PerformBySimple(f, dist);
    if (!mk.IsDone()) Fail(Reason::kKernelFailure, "offset face");
    result = mk.Shape();
  }
  TopExp_Explorer ex(result, TopAbs_FACE);
  if (!ex.More()) Fail(Reason::kNothingMade, "the offset gives no face");
  model::TheStore().AddShape(CheckedShape(TopoDS::Face(ex.Current()), "offset face"));
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtOffsetSurf1", "surface", RunOffsetSurf, "1 num distance (kind 2); 2 ent face; 4 num; 5 num"},
});

}  // namespace
}  // namespace ostrel::commands
