// Bolt holes through stacked plates: a counterbored head-side hole through the first plates
// and a drilled, tapped hole into the last, along the bolt axis at each picked position.
#pragma once

#include <vector>

#include "IdFrame.h"
#include "ostrel.h"

// Bolt type of the form: 0 head-side and drilled holes, 1 head-side only, 2 drilled only.
extern int VgKvBoltType;

// The form's apply: 0 after holes were processed, 1 when nothing was done.
extern "C" OSTREL_API int KvBoltHole(int idData);

// The shapes crossed by the line through point along dir, nearest to the point first.
IdList FindHoleFace(svxPoint point, svxPoint dir, const IdList& shapes);
// The counterbored hole from the entry face to the exit face, cut from the plates.
void MakeBoltHeadHole(int entry, int exit, const IdList& plates, svxPoint dir, const std::vector<svxPoint>& points,
                      double h10, double h8, double h9);
// The drilled hole into the face, cut from its shape.
void MakeDrillHole(int face, svxPoint dir, const std::vector<svxPoint>& points, double d, double t13, double t12,
                   double t11);
