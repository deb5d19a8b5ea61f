// The electrode's position items read and written in their stored axis order.
#include "design/ElecPosition.h"

#include "ElecRecord.h"

// Turns an electrode's stored x, y, z items into a world point and back. The direction and the
// writer pick an axis order here; ElecStoredToWorld and ElecWorldToStored apply it in opposite
// ways, so both must get the same order for a round trip. The remapping functions read in one
// order and write in another.
ElecStoredAxes ElecAxesFor(int dir, bool boxWriter) {
  if (dir == 3 || dir == 4) return boxWriter ? ElecStoredAxes{{1, 2, 0}} : ElecStoredAxes{{2, 1, 0}};
  if (dir == 5 || dir == 6) return {{0, 2, 1}};
  return {{0, 1, 2}};
}

bool ElecBoxWritten(int shell) {
  // Adding information writes boxStep -1, recognition none.
  int step = -1;
  return GetElecItemInt(shell, "boxStep", step) && step >= 0;
}

ElecStoredAxes ElecAxesOf(int shell) {
  int dir = 1;
  GetElecItemInt(shell, "dir", dir);
  return ElecAxesFor(dir, ElecBoxWritten(shell));
}

svxPoint ElecStoredToWorld(const double pos[3], const ElecStoredAxes& a) {
  double w[3];
  // With the order {1, 2, 0} the items 10, 20, 30 become the point (30, 10, 20).
  for (int i = 0; i < 3; ++i) w[a.axis[i]] = pos[i];
  return {w[0], w[1], w[2]};
}

void ElecWorldToStored(const svxPoint& p, const ElecStoredAxes& a, double pos[3]) {
  const double w[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) pos[i] = w[a.axis[i]];
}

bool ElecWorldPosition(int shell, svxPoint& out) {
  double pos[3] = {0, 0, 0};
  if (!GetElecItemReal(shell, "x", pos[0]) || !GetElecItemReal(shell, "y", pos[1]) ||
      !GetElecItemReal(shell, "z", pos[2]))
    return false;
  out = ElecStoredToWorld(pos, ElecAxesOf(shell));
  return true;
}

void ElecRemappedPosition(int dir, int shell, const double stored[3], double out[3]) {
  const bool box = shell > 0 && ElecBoxWritten(shell);
  // For direction 3 a box-written 10, 20, 30 comes out as 20, 10, 30; without a shell the values
  // return unchanged.
  const svxPoint w = ElecStoredToWorld(stored, ElecAxesFor(dir, box));
  ElecWorldToStored(w, ElecAxesFor(dir, false), out);
}

void ElecRemappedPosition(const ElecInfo& info, double out[3]) {
  ElecRemappedPosition(info.dir, info.bodyIds.empty() ? 0 : info.bodyIds[0], info.pos, out);
}
