// Modeling family of the cvx interface beyond the part header: extrusion of a face, datum
// frames, frames of entities, the second face evaluation, host globals and command strings
// sent by name.
// Lengths in mm; results 0 for success unless a function says otherwise.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Extrusion record of cvxPartExtrude, in the order callers fill it.
typedef struct svxExtrudeRec {
  int combine;       // in: 0 a new shape (the only method this host builds)
  int profile;       // in: a face id
  double start;      // in: start distance along the direction, mm
  double end;        // in: end distance, mm (end > start)
  double next;       // in: unused (0.0)
  int dirFlag;       // in: 1 = dir is given; else the face's outward normal
  int pad;
  svxPoint dir;      // in: extrusion direction (need not be unit)
  int targetCount;   // in: unused (0)
  int target;        // in: unused (0)
  char name[32];     // in: history name, at most 31 characters ("extrude" when empty)
} svxExtrudeRec;

// The face swept along the direction from start to end as a new solid on the active layer.
// out id (may be null): the new shape, 0 on failure. The profile face is left as it was.
OSTREL_API int cvxPartExtrude(const svxExtrudeRec* rec, int* id);

// A datum plane (class 95) through the frame's origin with the frame's axes (Z its normal).
// out id: the datum, 0 on failure.
OSTREL_API int cvxPartDatum(const svxMatrix* frame, int* id);

// The frame of an entity: a datum's axes, or a planar face's plane (Z the outward normal)
// with its origin on the face's surface. Other entities fail and leave m as the world frame.
OSTREL_API int cvxEntMatrix(int id, svxMatrix* m);

// Point, outward unit normal a, and the derivatives b along u and c along v at (u, v) of the
// face's surface (untrimmed). Any output may be null.
OSTREL_API int cvxFaceEval2(int face, double u, double v, svxPoint* pnt, svxPoint* a, svxPoint* b,
                            svxPoint* c);

// Host globals: item 1 the working tolerance (double, mm); item 4 the id of the entity whose
// frame is active (int, -1 when none). Other items fail and leave value alone.
OSTREL_API int cvxGlobalGet(int item, void* value);

// Command strings: the form family's ("!Name", "~Name", "|FormEscape", as ostrel::SendCommand
// takes them) and the host's display-only commands ("~CdLyrListRegen"), which are recorded in
// the log. Returns 0 when the string was carried out, 1 otherwise (logged).
OSTREL_API int cvxCmdSend(const char* text);

#ifdef __cplusplus
}  // extern "C"

namespace ostrel {
// The entity that global item 4 reports (tests and jobs set the active frame); -1 for none.
OSTREL_API void SetActiveFrameEntity(int id);
}  // namespace ostrel
#endif
