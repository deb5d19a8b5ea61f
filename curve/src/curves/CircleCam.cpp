// KvCircleCam: circles of one diameter at the picked points, on an optional sketch plane.
#include <vector>

#include "CurveGlobals.h"
#include "SketchPreview.h"

namespace {
// Makes one circle per picked point by handing RunSketchFrame a step that builds and a step that
// refills the form. The callback sets PreviewRunFlag and runs the same function, so preview and
// final run share one path.
constexpr int kCircleColour = 4;
constexpr double kSmallestRadius = 0.01;
}

extern "C" int KvCircleCam(int idData) {
  int n = 0;
  svxPoint* picked = nullptr;
  cvxDataGetPnts(idData, 1, &n, &picked);
  // A null array gives an empty list whatever the count says.
  const std::vector<svxPoint> points(picked, picked + (picked ? n : 0));
  double radius = VgKvCircleCamDia * 0.5;
  // Diameters under 0.02, including zero and negative ones, end up at radius 0.01.
  if (radius < kSmallestRadius) radius = kSmallestRadius;
  int plane = 0;
  RunSketchFrame(
      "KvCircleCam", kCircleColour, !points.empty(),
      [&] {
        cvxDataGetEnt(idData, 3, &plane);
        svxMatrix frame;
        cvxMatInit(&frame);
        // The projection onto the plane changes this copy; the form is refilled with the points as
        // they were picked.
        std::vector<svxPoint> at = points;
        if (plane > 0) {
          cvxEntMatrix(plane, &frame);
          for (svxPoint& p : at) cvxPntProject(&p, plane, &p);
        }
        for (const svxPoint& p : at) {
          // Only the position changes from circle to circle. The orientation is the plane's, or
          // the identity without one.
          frame.xx[0][3] = p.x, frame.xx[1][3] = p.y, frame.xx[2][3] = p.z;
          int circle = 0;
          if (cvxPartCirRad(&frame, radius, &circle) == 0 && circle) PreviewEntityList.push_back(circle);
        }
      },
      [&] {
        RefillPoints(1, points);
        if (plane > 0) RefillEntities(3, {plane});
      });
  cvxMemFree(picked);
  return 0;
}

extern "C" int KvCircleCamCb(char* /*form*/, int /*field*/, int idData) {
  PreviewRunFlag = true;
  return KvCircleCam(idData);
}
