// What the electrode checks share: electrodes moved step by step on screen and brought back
// to where they started, and the colours of their faces kept and given back.
#pragma once

#include <utility>
#include <vector>

#include "IdFrame.h"

// True for a shape that holds volume (a solid), false for sheets and other entities.
bool IsSolidShape(int id);

// The translation by v.
svxMatrix Translation(svxPoint v);

// Moves a list of entities by translations and remembers the sum of the moves that took, so
// that whatever happens on the way they can be set back where they were.
class StepMover {
 public:
  explicit StepMover(IdList ids) : ids_(std::move(ids)) {}
  // Moves by v (nothing for a zero vector); false when the host refused the move.
  bool MoveBy(svxPoint v);
  // Undoes every move made so far.
  void Return();
  svxPoint Offset() const { return offset_; }
  const IdList& Ids() const { return ids_; }

 private:
  IdList ids_;
  svxPoint offset_{0, 0, 0};
};

// Redraws and pauses the host's thread for one animation frame.
void ShowStep(int milliseconds);

// The colour of every face of the shapes as it was when kept; faces coloured on their own
// (reference faces, marks) get their own colour back, not the shape's.
class FaceColours {
 public:
  explicit FaceColours(const IdList& shapes);
  void Restore() const;
  const IdList& Faces() const { return faces_; }

 private:
  IdList faces_;
  std::vector<int> colours_;
};
