// Blank sizing of electrodes: boxes reordered for an electrode direction, the stock size of
// an electrode, and the blank block(s) of the blank box form.
#pragma once

#include "IdFrame.h"

// State of the blank box form shared between its callbacks and MakeElecBox.
extern bool ElecBoxOriginSet;              // the origin fields hold a computed reference
extern double ElecBoxRefPoint[3];          // reference point on the whole-unit blank (u, v, w)
extern double ElecBoxRefPointRounded[3];   // the same on the unrounded blank, to 0.001
extern double ElecBoxTypedOrigin[3];       // the origin as last set or typed

// The origin (VgKvBoxOriX, Y, Z) into the form's data fields 52, 53, 54 as numbers.
void WriteElecBoxOrigin(int idData);

// The opposite direction code: 1 <-> 2, 3 <-> 4, 5 <-> 6 (0 gives -1).
int OppositeElecDir(int dir);

// The three below are visible from outside the plug-in, so that its tests reach them.
extern "C" {
// Reorders box (xmin, xmax, ymin, ymax, zmin, zmax) into (u0, u1, v0, v1, w0, w1) for the
// direction: w along the electrode's axis. With makeAscending a reversed pair is mirrored
// (both values negated). Nothing happens without out.
OSTREL_API void OrientBox(const double box[6], int direction, bool makeAscending, double out[6]);
// Reorders box for a view code 1..6 (2 and unknown codes leave it as it is).
OSTREL_API void RemapBndBoxByView(const double box[6], int code, double out[6]);

// Extents (size) of the entities along the electrode's axes and the stock: extents plus
// allowances, rounded up to the steps (a step <= 0 leaves the value). 1 for an empty list.
OSTREL_API int CalcElecStockSize(IdList ids, int direction, double stepXY, double stepZ,
                                 double addXY, double addZ, double stock[3], double size[3]);
}

// Builds the blank of the blank box form from its picked faces. 0 when the first block was
// made (ids handed out where asked), 1 when not or when the faces cannot be read.
int MakeElecBox(int idData, int* firstBlock = nullptr, int* secondBlock = nullptr);

// The world point of (u, v, w) given in the axis order of the direction.
svxPoint ElecAxesToWorld(int direction, double u, double v, double w);
