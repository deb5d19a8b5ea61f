// Step moves with their way back, animation frames and kept face colours.
#include "checks/CheckMotion.h"

#include <cmath>
#include <map>

#include "ostrel/part.h"
#include "win32.h"

// Bookkeeping that lets a check disturb the model and put it back. StepMover sums the translations
// the host accepted, and Return undoes that sum in one move. FaceColours reads colours once on
// construction, and Restore can be called repeatedly.
bool IsSolidShape(int id) {
  svxMassProp m{};
  return cvxEntClassNum(id) == VX_CLASS_SHAPE && cvxPartInqShapeMass(id, 1.0, &m) == 0 && m.volume > 0;
}

svxMatrix Translation(svxPoint v) {
  svxMatrix m;
  cvxMatInit(&m);
  m.xx[0][3] = v.x;
  m.xx[1][3] = v.y;
  m.xx[2][3] = v.z;
  m.identity = 0;
  return m;
}

bool StepMover::MoveBy(svxPoint v) {
  if (ids_.empty() || (v.x == 0 && v.y == 0 && v.z == 0)) return true;
  const svxMatrix m = Translation(v);
  // A refused move leaves before the sum changes, so offset_ counts only moves that took effect.
  if (cvxPartMoveTransformList(static_cast<int>(ids_.size()), ids_.data(), &m) != 0) return false;
  offset_.x += v.x;
  offset_.y += v.y;
  offset_.z += v.z;
  return true;
}

void StepMover::Return() {
  // Sums of many small steps leave rounding noise that is no move at all.
  const double eps = 1e-9;
  if (std::abs(offset_.x) < eps && std::abs(offset_.y) < eps && std::abs(offset_.z) < eps) {
    offset_ = {0, 0, 0};
    return;
  }
  // Steps of 1, 1 and 0.5 in z sum to 2.5, so a single move by -2.5 goes back.
  const svxPoint back{-offset_.x, -offset_.y, -offset_.z};
  MoveBy(back);
  offset_ = {0, 0, 0};
}

void ShowStep(int milliseconds) {
  cvxDispRedraw();
  Sleep(static_cast<DWORD>(milliseconds));
}

FaceColours::FaceColours(const IdList& shapes) {
  for (int shape : shapes) {
    int count = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(shape, &count, &faces) == 0 && faces)
      for (int i = 0; i < count; ++i) {
        // Both lists grow together: index i names a face and its colour.
        faces_.push_back(faces[i]);
        colours_.push_back(cvxEntColorGet(faces[i], nullptr));
      }
    cvxMemFree(faces);
  }
}

void FaceColours::Restore() const {
  // One host call per colour rather than per face.
  std::map<int, IdList> byColour;
  // Faces whose colour was read as negative are skipped and keep what they have now.
  for (size_t i = 0; i < faces_.size(); ++i)
    if (colours_[i] >= 0) byColour[colours_[i]].push_back(faces_[i]);
  for (const auto& [colour, ids] : byColour)
    cvxEntColorSet(colour, static_cast<int>(ids.size()), ids.data());
}
