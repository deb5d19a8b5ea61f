// Geometry records of the cvx interface: curve and surface records, facets, face loops,
// projections, distances and the few creation calls the common helpers rely on.
// Lengths in mm, angles in degrees. Unless said otherwise a function returns 0 on success.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
#include <string>
#include <vector>
extern "C" {
#endif

// Curve record types.
enum { VX_CRV_LINE = 1, VX_CRV_ARC = 2, VX_CRV_CIRCLE = 3, VX_CRV_ELLIPSE = 4, VX_CRV_FREE = 5 };

// A curve's geometry as a record (cvxPartInqCurve, cvxPartInqEdgeCrv). The host keeps the full
// geometry behind `geom`, so cvxPartCurve rebuilds any curve, also a free-form one; a record
// filled by hand (geom 0) rebuilds lines from start/end and arcs and circles from
// centre/axis/radius/start/end. Release every record the host filled with cvxCurveFree.
typedef struct svxCurve {
  int type;          // out: VX_CRV_...
  int closed;        // out: 1 when start and end coincide
  svxPoint start;    // in/out: point at t0 (as cvxEntEndPnt reports it)
  svxPoint end;      // in/out: point at t1
  svxPoint centre;   // in/out: arcs and circles
  svxPoint axis;     // in/out: arcs and circles: unit normal; start runs to end counter-clockwise about it
  double radius;     // in/out: arcs and circles, mm
  double t0, t1;     // out: parameter range (cvxCrvParam)
  double length;     // out: mm
  int geom;          // out: host handle of the full geometry; 0 = none
} svxCurve;

// Surface record types.
enum {
  VX_SRF_FREE = 0, VX_SRF_CYLINDER = 1, VX_SRF_CONE = 2, VX_SRF_PLANE = 3,
  VX_SRF_SPHERE = 4, VX_SRF_TORUS = 5, VX_SRF_REVOLVED = 6, VX_SRF_EXTRUDED = 7
};

// A face's surface (cvxPartInqFaceSrf): its type and the face's own parameter ranges.
// Release with cvxSurfaceFree.
typedef struct svxSurface {
  int type;                // out: VX_SRF_...
  double uMin, uMax;       // out: u range of the face
  double vMin, vMax;       // out: v range of the face
  int geom;                // out: host handle of the oriented face
} svxSurface;

// One display facet: three corners and the unit normal (outward), 96 bytes.
typedef struct svxFacet {
  svxPoint p[3];
  svxPoint normal;
} svxFacet;

// ---- curve records ----
// The curve of a free curve or an edge; flag is unused (0). Fails for any other entity.
OSTREL_API int cvxPartInqCurve(int idCurve, int flag, svxCurve* crv);
// The curve of an edge.
OSTREL_API int cvxPartInqEdgeCrv(int idEdge, svxCurve* crv);
// Releases what the host keeps for a record; the record itself stays the caller's. A record
// released twice, or one filled by hand, is harmless.
OSTREL_API void cvxCurveFree(svxCurve* crv);
// A new free curve from a record (start and end swapped in a copy give the reversed curve).
OSTREL_API int cvxPartCurve(const svxCurve* crv, int* idCurve);
// A full circle of radius mm in the frame's XY plane about its origin.
OSTREL_API int cvxPartCirRad(const svxMatrix* frame, double radius, int* idCurve);
// The point of the curve (free curve or edge) nearest to p, also at or beyond its ends:
// param out is the length fraction from the start (0..1), foot the point. 0 on success.
OSTREL_API int cvxCrvPntProj(int idCurve, const svxPoint* p, double* param, svxPoint* foot);

// ---- surfaces and faces ----
OSTREL_API int cvxPartInqFaceSrf(int idFace, svxSurface* srf);
// Point and unit normal at (u, v); the normal points out of the material.
OSTREL_API int cvxSrfEval(const svxSurface* srf, double u, double v, svxPoint* pnt, svxPoint* normal);
OSTREL_API void cvxSurfaceFree(svxSurface* srf);
// The face's display facets: *count triangles in a host array (free with cvxMemFree).
// Meshing is deterministic; vertices of planar faces lie exactly on their boundary.
OSTREL_API int cvxPartInqFaceFacets(int idFace, int* count, svxFacet** facets);
// The loops of a face, outer loop first. *count = number of loops; *curves = host array of
// the loops' edge ids, loop after loop, each loop closed by a 0 (free with cvxMemFree).
// option is unused (1).
OSTREL_API int cvxPartInqFaceLoops(int idFace, int option, int* count, int** curves);
// Area of a face, mm^2, to the relative accuracy given (0.01).
OSTREL_API int cvxFaceGetArea(int idFace, double accuracy, double* area);
// Surface parameters of the point of the face nearest to p (then cvxFaceEval at u, v).
OSTREL_API int cvxFacePntProj(int idFace, const svxPoint* p, double* u, double* v);

// ---- modeling ----
// Cylinder record of cvxPartCyl.
typedef struct svxCylRec {
  int reserved;      // 0
  int pad;
  svxPoint centre;   // in: centre of the base, mm
  double radius;     // in: mm
  double height;     // in: mm, along the axis
  svxPoint axis;     // in: axis direction; zero = +Z
  char name[32];     // in: at most 31 characters ("cylinder")
} svxCylRec;
// A solid cylinder. out: shape id.
OSTREL_API int cvxPartCyl(const svxCylRec* rec, int* idShape);
// Sews the open edges (of one shape) at tol; faces keep their ids. out result: the shape id.
OSTREL_API int cvxPartSew(double tol, int count, const int* edges, int* result);

// The foot of p on a datum plane, or on a face within its boundary (orthogonal projection; the
// nearest foot that lies on the trimmed face). Fails when no foot lies on the face.
OSTREL_API int cvxPntProject(const svxPoint* p, int idEnt, svxPoint* out);

// The entity at a point; kind 5: a face of a shown shape within the working tolerance of p
// (the first in shape and face order). Other kinds, and no face there, fail with *id 0.
OSTREL_API int cvxEntFind(const svxPoint* p, int kind, int* id);

// ---- distances and intersections ----
// True minimum distance between two entities (faces, edges, curves, points, shapes); the
// nearest points on a and on b when their places are given (each may be null).
OSTREL_API int cvxEntGetDistance(int idA, int idB, svxPoint* onA, svxPoint* onB, double* dist);
// Points where a curve or edge meets a trimmed face; *points is a host array of svxPoint
// (free with cvxMemFree). bounded: 1 = the curve within its ends; option unused (0).
OSTREL_API int cvxIsectCrvFace(int idCurve, int idFace, int bounded, int option, int* count,
                               svxPoint** points);

// ---- the active root ----
// Name of the active root object (the part), at most size - 1 characters.
OSTREL_API int cvxRootInqActive(char* name, int size);
// Id and type (VX_ROOT_PART, VX_ROOT_PLAN) of a root by name; id 0 when there is none.
OSTREL_API int cvxRootId(const char* name, int* id, int* type);

// ---- operations of the active machining plan ----
// Every operation of the plan that is the active root (what 0), in the order they were added;
// ops is a host array (cvxMemFree). 1 and none when no plan is open.
OSTREL_API int cvxCmInqAl(int what, int* count, int** ops);
// out text[256]: attribute attr of the operation (2 its name, 10000 its note); empty and 1
// when the operation has no such attribute or is unknown.
OSTREL_API int cvxCmOpGetAttr2(int op, int attr, int kind, int option, char* text);
// Sets attribute attr as text (type 2); kept with the part, so it is saved and undone with it.
OSTREL_API int cvxCmOpSetAttr2(int op, int attr, int type, const char* text);

// ---- host forms that answer geometry queries ----
// Closes a host form ("CdSfInqKurv" after a curvature query): its items are forgotten.
OSTREL_API int cvxFormKill(const char* form);

// ---- rays and points against faces and edges ----
// A half-line: its origin and direction (need not be unit). mm.
typedef struct svxRay {
  svxPoint origin;   // in
  svxPoint dir;      // in: a zero vector is refused
} svxRay;
// The nearest point where the half-line meets the trimmed face: a hit outside the face's
// boundary is no hit, one on it is; the origin lying on the face counts (distance 0). option
// is 1 or 0, both cast the half-line. out hit (may be null): the point; out dist (may be
// null): its distance from the origin, mm. 0 on a hit, 1 for no hit or a failure.
// The face's intersector is kept from one call to the next until the face's geometry changes
// (a move, a modeling step), so many rays at one face cost little more than one.
OSTREL_API int cvxIsectRayFace(int idFace, int option, const svxRay* ray, svxPoint* hit, double* dist);
// Non-zero when the point lies on the edge or free curve, within 0.001 mm of it between its
// ends; 0 otherwise and for an id that is no curve.
OSTREL_API int cvxPntIsOn(const svxPoint* p, int idCurve);

// ---- solids against solids ----
// Non-zero when the two solids share volume: touching faces alone (an overlap of 0.01 mm or
// less across the contact) do not count. 0 for a sheet or an id that is no shape (logged).
// Boxes are compared first, so shapes apart cost next to nothing.
OSTREL_API int cvxPartIsectShpChk(int idShapeA, int idShapeB);

// ---- curves meeting, cut and offset ----
// Every point where the two curves (free curves or edges) cross or touch within 0.01 mm:
// T-junctions, end-to-end contacts and the two ends of a stretch where they lie on one another
// included, each once. bounded is unused (1). *points: a host array of svxPoint (free with
// cvxMemFree), null when *count is 0.
OSTREL_API int cvxIsectCrvCrv(int idA, int idB, int bounded, int* count, svxPoint** points);
// Cuts the free curve at the feet of the points on it; repeated points and points at the
// curve's own ends cut nothing. The first piece keeps the curve's id, the others are new and
// carry its layer, colour and line attributes. pieceCount and pieces (a host array) may be null.
OSTREL_API int cvxPartCrvSplitAtPnts(int idCurve, int count, const svxPoint* points, int* pieceCount,
                                     int** pieces);
// A new curve offset in the curve's own plane by the signed distance: arcs and circles change
// radius by it (positive outward), other curves move to the left of their direction for a
// positive distance, seen from the plane's normal (a lone line lies in the XY plane, normal +Z).
OSTREL_API int cvxPartCurveOffset(int idCurve, double dist, int* newId);

#ifdef __cplusplus
}  // extern "C"

namespace ostrel {
// Geometry for tests and sample jobs (never for plug-ins). Each returns 0 on success.
// An arc in the plane through centre with the normal, from angle a0 to a1 (degrees,
// counter-clockwise about the normal, measured from the plane's X direction).
OSTREL_API int MakeArc(const svxPoint& centre, const svxPoint& normal, double radius, double a0,
                       double a1, int* idCurve);
// A B-spline curve through the points, reached at evenly spaced parameters 0..1 (the k-th of
// n points at k / (n - 1)); cls 0 takes the class from the curve.
OSTREL_API int MakeSplineThrough(const std::vector<svxPoint>& points, int* idCurve, int cls = 0);
// A sheet shape of planar faces, each given by its closed polygon of corners; unsewn, faces
// that touch keep edges of their own.
OSTREL_API int MakePlanarSheet(const std::vector<std::vector<svxPoint>>& polygons, int* idShape,
                               bool sewn = true);
// A solid cylinder: base centre, axis direction, radius and height.
OSTREL_API int MakeCylinder(const svxPoint& base, const svxPoint& axis, double radius, double height,
                            int* idShape);
// A solid cone frustum: base centre, axis, base and top radii and height.
OSTREL_API int MakeCone(const svxPoint& base, const svxPoint& axis, double r1, double r2,
                        double height, int* idShape);
// A sheet of one free-form (B-spline) face through a grid of points: rows along u, each row
// along v, at least 2 x 2 points.
OSTREL_API int MakeSplineSheet(const std::vector<std::vector<svxPoint>>& rows, int* idShape);
// Makes the active root a machining plan of that name that owns the active part (or the part
// again with an empty name). While the plan is the active root nothing can be made; the plan
// manager's event [vxSendEvt,"UiPlanMgr",910,3,4,4] followed by "~PmCompPop(5)" opens the
// plan's part (the active root is then the part), "$CdPartCAM" returns to the plan.
OSTREL_API void SetActivePlan(const std::string& planName);
// Adds an operation to the open plan with its name (attribute 2) and note (attribute 10000).
OSTREL_API int AddPlanOperation(const std::string& name, const std::string& note, int* id = nullptr,
                                std::string* err = nullptr);
// A solid sphere about the centre: a body without any planar face.
OSTREL_API int MakeSphere(const svxPoint& centre, double radius, int* idShape);
}  // namespace ostrel
#endif
