/*
 * Turns picked drawing entities into the conversion's extrusion depth. Kv2DTo3DRefD takes a value
 * from DistanceOfTwo or ValueOfOne, as VgKv2DTo3DRefDOpt selects, and passes it through
 * RoundDepth. VgKv2DTo3DExtDepth changes only for a positive rounded value, so a measurement that
 * ends at 0 keeps the previous depth.
 */
#include "Conv2DTo3DRefD.h"

#include <cstdint>
#include <cstdlib>

#include "CurveGlobals.h"
#include "CurveTest.h"
#include "ostrel.h"

namespace {

double DistanceOfTwo(int idData) {
  svxData a, b;
  cvxDataZero(&a);
  cvxDataZero(&b);
  cvxDataGet(idData, 2, &a);
  cvxDataGet(idData, 3, &b);
  const int ea = a.idEntity, eb = b.idEntity;
  const double ra = GetCurveRadius(ea), rb = GetCurveRadius(eb);
  double dist = 0.0;
  if (ra == 0.0 && rb == 0.0) {
    cvxEntGetDistance(ea, eb, nullptr, nullptr, &dist);
  } else if (ra != 0.0 && rb != 0.0) {
    const svxPoint ca = ArcCenter(ea), cb = ArcCenter(eb);
    dist = cvxPntDist(&ca, &cb);
  } else {
    // A zero radius marks an entity that is not an arc; this mixed case measures from the arc's
    // centre, not its rim.
    const int arc = ra != 0.0 ? ea : eb, other = ra != 0.0 ? eb : ea;
    const svxPoint c = ArcCenter(arc);
    double t = 0.0;
    svxPoint foot{};
    if (cvxCrvPntProj(other, &c, &t, &foot) == 0)
      dist = cvxPntDist(&c, &foot);
    else
      cvxMsgDisp("projP Fail");
  }
  return dist;
}

double ValueOfOne(int idData) {
  int id = 0;
  cvxDataGetEnt(idData, 4, &id);
  const int cls = cvxEntClassNum(id);
  if (cls == 76 || cls == 83) {
    char* text = nullptr;
    double v = 0.0;
    // strtod reads only a leading number: "12.5 mm" gives 12.5, while "R5" gives 0.
    if (cvxEntTextInq(id, &text) == 0 && text) v = std::strtod(text, nullptr);
    cvxMemFree(text);
    return v;
  }
  if (cls == 77 || cls == 84) return 0.0;
  double len = 0.0;
  cvxCrvLen(id, &len);
  return len;
}

}  // namespace

bool RoundDepth(double value, double* rounded) {
  const double tenThousandths = value * 10000.0;
  // Written as a negated range test so that NaN is rejected too.
  if (!(tenThousandths > -2147483649.0 && tenThousandths < 2147483648.0)) return false;
  int64_t count = static_cast<int32_t>(tenThousandths);
  // For 1.23456 the count goes 12345, 12350, then 1235 after the integer division, giving 1.235.
  count += count < 0 ? -5 : 5;
  *rounded = static_cast<double>(count / 10) * 0.001;
  return true;
}

extern "C" int Kv2DTo3DRefD(int idData) {
  const double value = VgKv2DTo3DRefDOpt == 0 ? DistanceOfTwo(idData) : ValueOfOne(idData);
  double rounded = 0.0;
  if (RoundDepth(value, &rounded) && rounded > 0.0) VgKv2DTo3DExtDepth = rounded;
  return 0;
}
