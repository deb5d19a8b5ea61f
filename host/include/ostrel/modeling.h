// Modeling family of the cvx interface beyond the part header: profiles and extrusion, datum
// frames, frames of entities, the second face evaluation, host globals and command strings
// sent by name.
// Lengths in mm; results 0 for success unless a function says otherwise.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Extrusion record of cvxPartExtrude, in the order callers fill it.
// combine: how the swept body meets the target.
enum {
  VX_EXTRUDE_NEW = 0,     // a new shape; a target is left as it is
  VX_EXTRUDE_JOIN = 1,    // united with the target
  VX_EXTRUDE_CUT = 2,     // cut away from the target
  VX_EXTRUDE_COMMON = 3   // only what the target and the body share is kept
};
typedef struct svxExtrudeRec {
  int combine;       // in: VX_EXTRUDE_...; a method other than NEW needs a target
  int profile;       // in: a face, a profile of cvxPartCrvList (used up by the extrusion), or a
                     //     curve (an open curve sweeps a sheet)
  double start;      // in: start distance along the direction, mm
  double end;        // in: end distance, mm (either side of start, not equal to it)
  double next;       // in: draft angle, degrees: the side faces lean in by it from the start
                     //     towards the end, so a positive angle makes the far end smaller;
                     //     0.0 extrudes straight (faces and profiles only)
  int dirFlag;       // in: 1 = dir is given; else the profile's normal (a face: outward)
  int pad;
  svxPoint dir;      // in: extrusion direction (need not be unit)
  int targetCount;   // in: 0 or 1
  int target;        // in: the target shape (a face or edge stands for its shape)
  char name[32];     // in: history name, at most 31 characters ("extrude" when empty)
} svxExtrudeRec;

// The profile swept along the direction from start to end. Without a target, or with
// combine NEW, the body is a new shape on the active layer and out id (may be null) is it.
// Otherwise the body is combined with the solid target, which keeps its id (out id is the
// target; it is listed by cvxEntNewList as made by the extrusion) and so do its faces and
// edges that the combination leaves as they were or only trims; faces the body brings are new.
// Pieces beyond the first that a combination leaves become new shapes carrying the target's
// layer, items and colour. A failure changes nothing; out id is 0 then.
OSTREL_API int cvxPartExtrude(const svxExtrudeRec* rec, int* id);

// The class of a profile entity of cvxPartCrvList: it has no geometry of its own and is not
// drawn; an extrusion of it, or the erasure of one of its curves, erases it.
enum { VX_CLASS_PROFILE = 120 };
// One profile from closed loops of curves (free curves or edges): every loop must close
// within the working tolerance and lie in a plane; loops inside loops are holes (islands in
// holes faces again). out id: the profile, 0 on failure (open or non-planar curves, no curve).
OSTREL_API int cvxPartCrvList(int count, const int* curves, int* id);

// Revolution record of cvxPartRevolve, in the order callers fill it.
typedef struct svxRevolveRec {
  int combine;       // in: 0, a new shape (nothing else is taken)
  int profile;       // in: a profile of cvxPartCrvList (used up by the revolution)
  double start;      // in: start angle, degrees
  double end;        // in: end angle, degrees (a full turn when |end - start| is 360)
  svxPoint axisPnt;  // in: a point of the axis
  svxPoint axisDir;  // in: the axis direction (need not be unit; its sense sets the turn)
  char name[32];     // in: history name ("revolve" when empty)
} svxRevolveRec;

// The profile turned about the axis into a new shape on the active layer; out id (may be null)
// is it. The profile must lie in a plane holding the axis and on one side of it (an edge on
// the axis is fine); a profile that crosses the axis, an axis off the profile's plane, a zero
// axis or a zero angle fail and change nothing (out id 0).
OSTREL_API int cvxPartRevolve(const svxRevolveRec* rec, int* id);

// A datum plane (class 95) through the frame's origin with the frame's axes (Z its normal).
// out id: the datum, 0 on failure.
OSTREL_API int cvxPartDatum(const svxMatrix* frame, int* id);
// A datum plane parallel to XY (world axes) through the frame's origin. out id: the datum, 0 on
// failure. Returns 0, or 1 for a null frame.
OSTREL_API int cvxPartNewDatum(const svxMatrix* frame, int* id);

// The same plane as a preview, between cvxEchoStart and cvxEchoEnd only: it is drawn (and
// listed as new) until the echo ends, which takes it away; it makes no history operation.
// Outside an echo it draws nothing and fails. style and flag (the plug-ins pass 2 and 0) are
// the look of the plane and are not read.
OSTREL_API int cvxPartDatum2(const svxMatrix* frame, int style, int flag);

// The frame of an entity: a datum's or a sketch's axes, or a planar face's plane (Z the outward normal)
// with its origin on the face's surface. Other entities fail and leave m as the world frame.
OSTREL_API int cvxEntMatrix(int id, svxMatrix* m);
// A sketch (class VX_CLASS_SKETCH) on the frame, made the active sketch so that profile
// commands ("CdPrfRdText") write into it. out id: the sketch.
OSTREL_API int cvxPartSkNew(const svxMatrix* frame, int* id);
// sketch 0 leaves the active sketch (the mode is not read); an id makes that sketch active.
OSTREL_API int cvxSkActivate(int sketch, int mode);

// Point, outward unit normal a, and the derivatives b along u and c along v at (u, v) of the
// face's surface (untrimmed). Any output may be null.
OSTREL_API int cvxFaceEval2(int face, double u, double v, svxPoint* pnt, svxPoint* a, svxPoint* b,
                            svxPoint* c);

// Host globals: item 1 the working tolerance (double, mm); item 4 the id of the entity whose
// frame is active (int, -1 when none). Other items fail and leave value alone. The tolerance
// is the last one sent to field 10 of the host form "UiTolForm", 0.01 before any.
OSTREL_API int cvxGlobalGet(int item, void* value);
// Accepted with any arguments (the plug-ins pass 0, 1); the part does not change. Returns 0.
OSTREL_API int cvxPartEncapsulate(int mode, int flag);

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
