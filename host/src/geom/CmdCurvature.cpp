// "CdSfInqKrv": the curvature of a face at a point, shown in the host form "CdSfInqKurv".
#include <cmath>
#include <cstdio>

#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>

#include "commands/CommandTable.h"
#include "geom/GeomKernel.h"
#include "ostrel/form.h"

namespace ostrel::geom {
namespace {

// Item 12 of the answer form holds the radius; a flat face answers with a radius far above
// any the callers take as curved.
constexpr int kRadiusItem = 12;
constexpr double kFlatRadius = 1e12;

int RunSfInqKrv(const commands::CmdInput& in) {
  const model::Id face = in.Entity(1, {model::kFace});
  svxPoint p;
  if (!in.PickPoint(2, &p)) p = in.Point(2);
  const TopoDS_Face f = FaceOf(face);
  GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p.x, p.y, p.z), BRep_Tool::Surface(f));
  if (!proj.IsDone() || proj.NbPoints() < 1) commands::Fail(commands::Reason::kBadValue, "point off the face");
  double u = 0, v = 0;
  proj.LowerDistanceParameters(u, v);
  BRepAdaptor_Surface s(f);
  BRepLProp_SLProps props(s, u, v, 2, 1e-9);
  double radius = kFlatRadius;
  if (props.IsCurvatureDefined()) {
    const double k = std::max(std::fabs(props.MaxCurvature()), std::fabs(props.MinCurvature()));
    if (k > 1.0 / kFlatRadius) radius = 1.0 / k;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", radius);
  cvxItemSet("CdSfInqKurv", kRadiusItem, 1, text);
  return 0;
}

const bool kRows = commands::RegisterCommands({
    {"CdSfInqKrv", "geometry", RunSfInqKrv, "1 ent face; 2 pnt picked point (same record)"},
});

}  // namespace
}  // namespace ostrel::geom
