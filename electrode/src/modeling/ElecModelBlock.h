// Electrode bodies from burning faces: the block cut by the extended sheet, and the blank less
// the core with its surplus faces removed. The modeling commands call them with copies of the
// picked faces (open sheets).
#pragma once

#include "IdFrame.h"

// The blank of an electrode: a box around faces or entities, widened by the offset on every
// side, in the world frame, the active frame or the smallest-volume frame about Z.
struct ElecBlank {
  svxMatrix frame;    // the box's frame (the identity unless one was chosen)
  svxMatrix inverse;  // frame coordinates back to the world
  svxBndBox box;      // the widened box, in the frame
  svxPoint centre;    // of the widened box, in the world
  bool framed = false;  // autoDirection: the frame came from the smallest-volume box
  int datum = 0;        // the datum made at the frame (autoDirection only); erased by its user
};

// Sizes the blank: with entities, their box; without, the box of the sheet's side faces (all its
// faces when none is a side face). False when no box with lengths above 0 comes out.
bool SizeElecBlank(int boxCount, const int* boxIds, int faceCount, const int* faceIds, double offset,
                   bool autoDirection, ElecBlank* blank);
// The datum at the blank's frame (autoDirection only); 0 when none was made.
int MakeBlankDatum(ElecBlank* blank);
// The box of the blank under the name; the shape id, 0 when the host made none. With transparent
// not 0 its faces get transparency 50; faces (may be null) receives them.
int MakeElecBlank(const ElecBlank& blank, const char* name, int transparent, IdList* faces);
// True when ids are at least two faces, all of one sheet (a shape without volume).
bool IsOneSheet(int faceCount, const int* faceIds);
// True for a face of a sheet.
bool IsSheetFace(int face);

extern "C" {
// The electrode body from one group of burning faces (a sheet): a blank "block" cut by the sheet
// extended through it, or "block1" from the sheet's extension when that made new shapes. 1 when
// a blank was cut (bodyOut, when given, gets it), else 0 (bodyOut gets 0 unless an uncut blank
// stays). preview only draws the widened box.
OSTREL_API int ElecAutoModelingBlock(int boxCount, const int* boxIds, int faceCount, const int* faceIds,
                                     double offset, bool autoDirection, int transparent, bool preview,
                                     int* bodyOut);
// The electrode body from a sheet of three or more burning faces: the blank less the core, with
// every face removed that is no burning face, not the blank's top and no blank face that the
// sheet's inner edges point at. 1 when the body was made and simplified, else 0. The sheet's
// faces are erased in every case.
OSTREL_API int ElecAutoModeling3(int core, int faceCount, const int* faceIds, double offset, bool autoDirection,
                                 int transparent);
}
