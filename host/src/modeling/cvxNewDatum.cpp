// A datum parallel to the world XY plane at the height of a frame's origin.
#include "ostrel/modeling.h"
#include "ostrel/part.h"

extern "C" int cvxPartNewDatum(const svxMatrix* frame, int* id) {
  if (id) *id = 0;
  if (!frame) return 1;
  svxMatrix flat;
  cvxMatInit(&flat);
  // Only the origin's height counts: the datum lies level whatever the frame's axes.
  for (int r = 0; r < 3; ++r) flat.xx[r][3] = frame->xx[r][3];
  flat.identity = 0;
  return cvxPartDatum(&flat, id);
}
