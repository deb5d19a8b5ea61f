// Hole family of the cvx interface: the tool bodies of counterbored and drilled holes, which
// the caller cuts from its plates (the "FtBoolRm" command).
// Lengths in mm, angles in degrees; results 0 for success.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  VX_HOLE_DRILLED = 0,      // a drilled and tapped hole with a drill point and an entry chamfer
  VX_HOLE_COUNTERBORE = 2   // a through hole with a counterbore at the entry
};

// The hole record, all fields zero that a kind does not use. Offsets in the comments.
typedef struct svxHoleRec {
  int kind;                // 0: VX_HOLE_...
  int face;                // 4: the entry face (counterbore) or the face drilled into
  int count;               // 8: number of hole points
  int pad0;                // 12
  svxPoint* points;        // 16: host array of the hole points, on the entry face
  double diameter;         // 24: counterbore: the through diameter; drilled: the drill diameter
  double depth;            // 32: counterbore: the through length when there is no exit face;
                           //     drilled: the thread depth
  double outer;            // 40: counterbore: its diameter; drilled: the thread diameter
  double outerDepth;       // 48: counterbore: its depth; drilled: the drill depth
  double chamfer;          // 56: drilled: the entry chamfer angle
  double point;            // 64: drilled: the included angle of the drill point (0: flat)
  int exitFlag;            // 72: 1 when exit names the face the through hole ends at
  int exit;                // 76: the exit face
  int dirFlag;             // 80: 1 when dir is given; else the entry face's inward normal
  int pad1;                // 84
  svxPoint dir;            // 88: the hole axis, into the material (need not be unit)
  int reserved0[2];        // 112: as callers fill them (1)
  int reserved1[2];        // 120: as callers fill them (1, 2)
  double reserved2[4];     // 128: the tap sizes callers copy (not used for the body)
  double reserved3;         // 160
  double chamferRec[3];    // 168: offset, chamfer size, angle: the drilled chamfer takes the size
  char reserved4[232];     // 192: to 424
  int reserved5;           // 424
  int pad2;                // 428
} svxHoleRec;

// One tool body per hole point, each a new shape (class 42) on the active layer, as one
// history operation "hole"; the thread of a drilled hole (its diameter at 40, its depth at 32)
// is kept as the items "ThreadD" and "ThreadDepth" of the drill's cylinder face. out id (may be
// null): the first body. A size <= 0 where the kind needs it (counterbore: 24, 40, 48;
// drilled: 24, 48), no point, an unknown kind or a through hole that misses its exit face
// fails and makes nothing; out id is 0 then.
OSTREL_API int cvxPartHole(const svxHoleRec* rec, int* id);

#ifdef __cplusplus
}  // extern "C"

static_assert(offsetof(svxHoleRec, points) == 16);
static_assert(offsetof(svxHoleRec, diameter) == 24);
static_assert(offsetof(svxHoleRec, exitFlag) == 72);
static_assert(offsetof(svxHoleRec, dir) == 88);
static_assert(offsetof(svxHoleRec, reserved0) == 112);
static_assert(offsetof(svxHoleRec, reserved1) == 120);
static_assert(offsetof(svxHoleRec, reserved2) == 128);
static_assert(offsetof(svxHoleRec, chamferRec) == 168);
static_assert(offsetof(svxHoleRec, reserved5) == 424);
#endif
