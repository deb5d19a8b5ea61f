// KvLineCam: line segments through the picked points, on an optional sketch plane.
#include <vector>

#include "CurveGlobals.h"
#include "SketchPreview.h"

namespace {
constexpr int kLineColour = 4;
}

extern "C" int KvLineCam(int idData) {
  int n = 0;
  svxPoint* picked = nullptr;
  cvxDataGetPnts(idData, 1, &n, &picked);
  int plane = 0;
  cvxDataGetEnt(idData, 2, &plane);
  const std::vector<svxPoint> points(picked, picked + (picked ? n : 0));
  RunSketchFrame(
      "KvLineCam", kLineColour, points.size() >= 2,
      [&] {
        std::vector<svxPoint> at = points;
        if (plane > 0) {
          // The points go onto a datum through the plane's frame, which goes again.
          svxMatrix frame;
          cvxEntMatrix(plane, &frame);
          int datum = 0;
          cvxPartDatum(&frame, &datum);
          for (svxPoint& p : at) cvxPntProject(&p, datum, &p);
          cvxPartErase(1, &datum);
        }
        for (size_t i = 0; i + 1 < at.size(); ++i) {
          int line = 0;
          if (cvxPartLine2pt(&at[i], &at[i + 1], &line) == 0 && line) PreviewEntityList.push_back(line);
        }
      },
      [&] {
        RefillPoints(1, points);
        if (plane > 0) RefillEntities(2, {plane});
      });
  cvxMemFree(picked);
  return 0;
}

extern "C" int KvLineCamCb(char* /*form*/, int /*field*/, int idData) {
  PreviewRunFlag = true;
  return KvLineCam(idData);
}
