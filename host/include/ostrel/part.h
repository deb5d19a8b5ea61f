// Part family of the cvx interface: entities, layers, attribute items, creation, topology,
// evaluation, boxes, frames and vectors, moves and copies, booleans, undo, echo, display
// state and files.
//
// Conventions of this header:
// - Lengths are mm, angles passed in are degrees, angles returned are radians.
// - Results are 0 for success and non-zero for failure unless a function says otherwise.
// - "HIA": a host array of ids allocated with cvxMemAlloc (4 bytes per id); the caller frees
//   it with cvxMemFree, also when the count is 0. On failure *ids is set to null, *count to 0.
// - Every function catches its own failures; nothing is thrown into the caller. The reason
//   is written to the host log (channel "host").
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Mass properties of a shape (cvxPartInqShapeMass).
typedef struct svxMassProp {
  double volume;     // out: mm^3 (0 for sheets)
  double area;       // out: mm^2
  svxPoint centre;   // out: centre of mass (of the surface for sheets)
} svxMassProp;

// ---- entities ----
OSTREL_API int cvxEntClassNum(int id);                       // class of §classes, 0 when none
OSTREL_API int cvxEntExists(int id, int cls);                // non-zero when id exists with class (cls < 0: any)
// Shapes (with their faces and edges), curves, points, datums, labels... A face is taken out of
// its shape (a solid becomes a sheet; the last face takes the shape along); edges are refused.
OSTREL_API int cvxPartErase(int count, const int* ids);
OSTREL_API int cvxEntBlank(int state, int count, const int* ids);  // state 0 blanks (hides), 1 shows
OSTREL_API int cvxEntIsBlanked(int id);                      // non-zero when blanked (a face: its shape)
OSTREL_API int cvxPartShowAll(void);                         // unblanks every entity
OSTREL_API int cvxEntName(int id, char* name);               // out: name tag, at most 31 characters + NUL
OSTREL_API int cvxEntSetNameTag(int id, const char* text);   // in: name tag, at most 255 characters
OSTREL_API int cvxEntByName(const char* name, int* id);      // → non-zero when found; first id by creation
OSTREL_API int cvxEntColorSet(int color, int count, const int* ids);  // in: palette index
OSTREL_API int cvxEntColorGet(int id, int* color);           // → colour index (also in *color when given)
OSTREL_API int cvxEntRgbGet(int id, unsigned char* r, unsigned char* g, unsigned char* b);
OSTREL_API int cvxEntRgbSet(int id, unsigned char r, unsigned char g, unsigned char b);
// Display colour of what is made next: kind 1 curves and points (copies, split pieces and joined
// curves included), kind 2 shapes that bring no colour of their own. Get gives the class default
// (1 curves, 2 shapes) until a colour is set. 1 for another kind or a negative index.
OSTREL_API int cvxDispColorGet(int kind, int* color);
OSTREL_API int cvxDispColorSet(int kind, int color);
// → the palette index whose colour is nearest (squared RGB distance; the lowest index on ties).
OSTREL_API int cvxColorNear(const unsigned char rgb[3]);
// The display colour of what is made next as RGB; the host keeps the palette colour nearest to it,
// so a colour read back and set again is the same.
OSTREL_API int cvxDispRgbGet(int kind, unsigned char rgb[3]);
OSTREL_API int cvxDispRgbSet(int kind, const unsigned char rgb[3]);
// out rgb: the colour of a palette index.
OSTREL_API int cvxColorRGB(int color, unsigned char rgb[3]);
OSTREL_API int cvxEntLayer(int id, char* name);              // out: layer name, at most 31 characters + NUL
OSTREL_API int cvxOpCount(void);                             // → monotonic operation count
// Entities of class cls (-1 any) made since opCount, creation order, still existing (HIA).
OSTREL_API int cvxEntNewList(int opCount, int cls, int* count, int** ids);

// ---- layers (names at most 31 bytes, compared byte for byte) ----
OSTREL_API int cvxLayerAdd(const char* name);                // creates it; the active layer stays
OSTREL_API int cvxLayerExists(const char* name);             // → non-zero when it exists
OSTREL_API int cvxLayerAssign(const char* name, int count, const int* ids);  // a shape takes its faces, edges
OSTREL_API int cvxLayerActivate(const char* name);
OSTREL_API int cvxLayerInqActive(char* name);                // out: name[32]
OSTREL_API int cvxLayerNum(const char* name, int* number);   // out: layer number (its place in the list)
OSTREL_API int cvxActiveLayerNumGet(int* number);
OSTREL_API int cvxActiveLayerNumSet(int number);
// out: count and a host array of count 32-byte name slots (host order); free with cvxMemFree.
OSTREL_API int cvxLayerList(int* count, char** names);
// Shown <=> state1 != 0 and state2 == 0.
OSTREL_API int cvxLayerStateGet(const char* name, int* state1, int* state2);
// state1: 0 hidden, 1 shown or a noted state1; state2: a noted state2, or -1 for "shown" (0).
OSTREL_API int cvxLayerStateSet(const char* name, int state1, int state2);

// ---- attribute items (svxAtItem: name in; text/num/kind in for Set, out for Get) ----
OSTREL_API int cvxShellAtItemGet(int shell, int reserved, svxAtItem* item);  // → 0 when found
OSTREL_API int cvxShellAtItemSet(int shell, int reserved, const svxAtItem* item);
OSTREL_API int cvxPartAtItemGet(int reserved, svxAtItem* item);  // missing: empty text, non-zero result
OSTREL_API int cvxPartAtItemSet(int reserved, const svxAtItem* item);

// ---- creation (new entities land on the active layer) ----
OSTREL_API int cvxPartBox(const svxBoxRec* rec, int* id);    // out: shape id (0 on failure); name tag: the record's name
OSTREL_API int cvxPartPnt(const svxPoint* p, int* id);       // out: point id
OSTREL_API int cvxPartLine2pt(const svxPoint* a, const svxPoint* b, int* id);  // out: line id

// ---- text entities (class 76) ----
// A text's box corners, single precision.
typedef struct svxPointf {
  float x, y, z;
} svxPointf;
// out text: a host-allocated copy of the text (free with cvxMemFree); null on failure.
OSTREL_API int cvxEntTextInq(int id, char** text);
// out corners[2]: the lower-left and upper-right corners of the text's box.
OSTREL_API int cvxEntTextLocGet(int id, svxPointf* corners);

// ---- topology (HIA outputs) ----
OSTREL_API int cvxPartInqShapes(int reserved1, int reserved2, int* count, int** ids);  // blanked too
OSTREL_API int cvxPartInqShapeFaces(int shape, int* count, int** ids);  // stable host order
OSTREL_API int cvxPartInqShapeEdges(int shape, int* count, int** ids);  // shared edges once
OSTREL_API int cvxPartInqFaceEdges(int face, int* count, int** ids);    // outer loop first; seams twice
OSTREL_API int cvxPartInqEdgeFaces(int edge, int* count, int** ids);    // 1 open, 2 shared
OSTREL_API int cvxPartInqFaceShape(int face, int* shape);
OSTREL_API int cvxPartInqEntShape(int ent, int* shape);      // owner shape of a face or edge (a shape: itself)
OSTREL_API int cvxPartInqPoints(int* count, int** ids);
OSTREL_API int cvxPartInqCurves(int* count, int** ids);     // free curves (54..63, 119), blanked too
OSTREL_API int cvxPartInqAnnoTexts(int* count, int** ids);  // texts and annotations (76, 83, 84), blanked too
OSTREL_API int cvxPartInqShapeMass(int shape, double density, svxMassProp* props);

// ---- evaluation ----
OSTREL_API int cvxFaceParam(int face, double u[2], double v[2]);   // out: trimmed u and v ranges
// out: point and unit normal, outward from the material (either may be null).
OSTREL_API int cvxFaceEval(int face, double u, double v, svxPoint* pnt, svxPoint* normal);
OSTREL_API int cvxCrvParam(int crv, double* t0, double* t1);      // edges and free curves
OSTREL_API int cvxCrvEval(int crv, double t, svxPoint* pnt, svxPoint* dir);  // dir: unit tangent, may be null
OSTREL_API int cvxCrvLen(int crv, double* length);
OSTREL_API int cvxEntEndPnt(int crv, svxPoint* start, svxPoint* end);   // start at t0, end at t1
OSTREL_API int cvxEntPnt(int id, svxPoint* pnt);             // a point on the entity

// ---- boxes ----
OSTREL_API void cvxBndBoxInit2(svxBndBox* box);              // empty: min 1e6, max -1e6
OSTREL_API void cvxBndBoxAdd(svxBndBox* box, const svxPoint* p);
// Boxes of faces and shapes come from facet vertices (exact on planar boundaries); curves and points exact.
OSTREL_API int cvxEntBndBox(int id, svxBndBox* box);
OSTREL_API int cvxPartInqShapeBox(int shape, int reserved, svxBndBox* box);

// ---- frames and vectors (svxMatrix: columns 0..2 axes, column 3 origin) ----
OSTREL_API void cvxMatInit(svxMatrix* m);                    // world frame
// Sets m to the rotation by angle (degrees, right-hand rule) about the axis through pnt along dir.
OSTREL_API void cvxMatRotate(svxMatrix* m, double angle, const svxPoint* pnt, const svxPoint* dir);
OSTREL_API int cvxMatInvert(const svxMatrix* m, svxMatrix* inverse);
OSTREL_API void cvxMatMult(const svxMatrix* a, const svxMatrix* b, svxMatrix* product);  // b first, then a
OSTREL_API void cvxMatPntVec(const svxPoint* origin, const svxPoint* zDir, svxMatrix* m);
OSTREL_API void cvxPntTransform(const svxMatrix* m, svxPoint* p);  // in/out
OSTREL_API void cvxPntTranslate(svxPoint* p, const svxPoint* dir, double dist, svxPoint* out);  // out may be null: p moves
OSTREL_API double cvxPntDist(const svxPoint* a, const svxPoint* b);
OSTREL_API void cvxVecInit(const svxPoint* a, const svxPoint* b, svxPoint* v);  // v = b - a
OSTREL_API int cvxVecNormalize(svxPoint* v);                 // non-zero for a zero vector (left as is)
OSTREL_API void cvxVecReverse(svxPoint* v);
OSTREL_API double cvxVecAngle(const svxPoint* a, const svxPoint* b);  // radians 0..pi; 0 for a zero vector
OSTREL_API void cvxVecCross(const svxPoint* a, const svxPoint* b, svxPoint* out);

// ---- moves, copies and modeling ----
OSTREL_API int cvxPartMoveTransform(int id, const svxMatrix* m);                 // ids stay
OSTREL_API int cvxPartMoveTransformList(int count, const int* ids, const svxMatrix* m);
OSTREL_API int cvxPartCopyTransform(int id, const svxMatrix* m, int* newId);
// Copies in input order; faces of one solid copied together become one sheet shape (HIA of new ids).
OSTREL_API int cvxPartCopyTransformList(int count, const int* ids, const svxMatrix* m, int* newCount,
                                        int** newIds);
// code 1 unite, 2 subtract the tools from the base, 3 intersect. The base keeps its id (and is
// listed by cvxEntNewList as made by the boolean); a failure changes nothing.
// last: 0 the tools go into the result and disappear; 1 the tools stay as they are (a blank
// is cut by the core, which the part keeps).
OSTREL_API int cvxPartBool(int code, int base, int toolCount, const int* tools, int last);
// As cvxPartBool with last 0; out: the result shapes (HIA; the first is the base). 0 = success.
OSTREL_API int cvxPartBool2(int code, int base, int toolCount, const int* tools, int* count, int** shapes);
OSTREL_API int cvxPartFillet(int edgeCount, const int* edges, double radius);     // edges of one shape
OSTREL_API int cvxPartChamConst(int edgeCount, const int* edges, double distance);

// ---- undo, history, echo and display ----
OSTREL_API int cvxUndoBundleStart(int flag);                 // → bundle depth after opening
OSTREL_API int cvxUndoBundleEnd(int flag, int record, int last);  // closes one bundle
OSTREL_API int cvxUndoRedo(int steps);                       // 1 or 2: undoes one step
// → the number of steps cvxUndoRedo can take back (an open bundle not counted). A caller that
// notes it right after its own steps knows they are still the newest while it is unchanged
// and they all still exist.
OSTREL_API int cvxUndoStepCount(void);
OSTREL_API int cvxPartHistList(int reserved, int* count, int** ops);  // HIA of operations, newest last
OSTREL_API int cvxPartHistRename(int op, const char* name, const char* reserved);  // non-zero = refused
OSTREL_API void cvxHistDisable(void);
OSTREL_API void cvxHistEnable(void);
OSTREL_API int cvxPartRegenIsActive(void);                   // always 0: no regeneration runs
OSTREL_API void cvxEchoStart(void);                          // nests
OSTREL_API void cvxEchoEnd(void);
// on 0: updates off, on 1: restore `kept`; → the state before the call (1 on, 0 off).
OSTREL_API int cvxDispStateSet(int on, int kept);
OSTREL_API void cvxDispRedraw(void);

// ---- files ----
OSTREL_API int cvxFileInqActive(char* name);                 // out: name with extension, no folder [256]
OSTREL_API int cvxFileDirectory(char* folder);               // out: folder, no trailing separator; "" unsaved
// Several parts may be open; one is active and every other call works on it. An open file is
// named by its file name ("E01.o7"), with or without its extension or folder, in any letter case.
OSTREL_API int cvxFileActivate(const char* name);            // in: open file to make active
// Closes an open file without saving it (mode is not read; the plug-ins pass 2). When it was
// active, the file opened first among the rest becomes active; closing the last one leaves an
// empty unsaved part.
OSTREL_API int cvxFileClose2(const char* name, int mode);
// out: count and a host array of count 256-byte name slots, in opening order; free with cvxMemFree.
OSTREL_API int cvxFileOpenList(int* count, char** names);
// Saves the active part under path (Windows or local); the extension chooses the format, letter
// case ignored: "O7PRT", "o7", none or any other: the host's part file (the active part takes
// that name and folder); "STEP"/"stp" and "IGES"/"igs": an export of its shapes and curves;
// "X_T"/"X_B": refused, that format cannot be written here. A file of that name is replaced
// only by a whole new one; a failure writes nothing and is shown on the message line.
OSTREL_API int cvxFileSaveAs(const char* path);

// ---- line attributes and highlights of entities ----
// The line attributes of a curve (16 bytes; the plug-ins copy the record whole from one curve to
// another). A curve that was never given any reads as all zero: a solid outline.
typedef struct svxLineAt {
  int kind;                // 0: line kind (plug-ins write their own numbers, 2 and 8 occur)
  unsigned char style;     // 4: 0 solid outline or profile, 3 centre line, others dashed or hidden
  unsigned char width;     // 5: line width class
  unsigned char reserved[10];
} svxLineAt;
// out at: the record of a free curve or an edge; fails for other entities.
OSTREL_API int cvxEntLineAtGet(int idCurve, svxLineAt* at);
// Gives every listed curve (free curves and edges) the record; nothing changes when an id is no
// curve. One undo step, no history operation.
OSTREL_API int cvxEntLineAtSet(const svxLineAt* at, int count, const int* ids);
// Highlights are display state, not model state: they stay until cvxEntUnhighlightAll and do
// not take part in undo. Each call is logged under "display".
OSTREL_API int cvxEntHighlight(int id);      // fails for an id that names nothing
OSTREL_API void cvxEntUnhighlightAll(void);

// ---- face attribute records ----
// One record per face, all zero until written. It is saved with the part and stays with a face
// that an operation keeps (a move, a boolean that leaves the face); a copy starts with zeros.
typedef struct svxFaceAt {
  unsigned char kind;          // 0: the host's face kind (0: an ordinary face)
  unsigned char reserved0[2];  // 1
  unsigned char mark;          // 3: in/out: the mark a command leaves on the face (75: an input
                               //    face of an undercut search that made blocks; 80: a face of
                               //    a stock block)
  int reserved1[7];            // 4
} svxFaceAt;
// out at: the face's record. 1 when the id is no face.
OSTREL_API int cvxPartInqFaceAt(int face, svxFaceAt* at);
// Writes the record to every listed face, as one undo step (no history operation). 1, nothing
// written, when an id is no face.
OSTREL_API int cvxPartSetFaceAt(int count, const int* faces, const svxFaceAt* at);

// ---- part variables (saved with the part) ----
typedef struct svxPartVar {
  char name[32];               // in: at most 31 characters
  double value;                // in/out
  char expr[256];              // in/out: its expression text, at most 255 characters
} svxPartVar;
// out var: the variable of that name (name, value, expression). 1 when the part has none.
OSTREL_API int cvxPartVarGet(const char* name, svxPartVar* var);
// Creates or replaces count variables at once, as one undo step; flag is not read (1).
// 1, nothing written, for a record without a name.
OSTREL_API int cvxPartVarSet(int count, const svxPartVar* vars, int flag);

// ---- inserting a part of a part file ----
typedef struct svxPartInsRec {
  char dir[256];               // in: the folder (Windows form; a doubled separator is taken)
  char file[256];              // in: the part file's name in it
  char part[256];              // in: the root: the name the part file keeps for its part
  svxMatrix frame;             // in: where the part's origin and axes land; all 0: the world
  int option[3];               // in: (1, 1, 1) or (1, 1, 2); not read
  int reserved[8];
} svxPartInsRec;
// Inserts every entity of the root into the active part as one operation, with names,
// layers (made when missing), colours and items, and the root's part variables (replacing
// those of the same name); the blocks they drive follow the active part's variables then.
// out count, ids: the new shapes, curves and points, a host array the caller frees. 1, nothing
// inserted, when the file cannot be read or holds no such root.
OSTREL_API int cvxPartIns(const svxPartInsRec* rec, int* count, int** ids);

// ---- host settings (kept while the host runs) ----
// 1 when the yes/no setting is on ("O7.AutoScaleDim": on until switched off), else 0.
OSTREL_API int cvxConfigGetYesNo(const char* name);
// Sets a setting (a yes/no setting: 0 off, any other value on). 1 for an empty name.
OSTREL_API int cvxConfigSetInteger(const char* name, int value);
// out color: the palette index of a colour setting ("O7.DangDimColor": the colour that distance
// dimensions take when they are made; 1 until set). 1 for a name that is no colour setting.
OSTREL_API int cvxConfigGetColor(const char* name, int* color);
// Sets a colour setting to a palette index (0 or more); dimensions made later take it, those
// made before keep theirs. 1, nothing changed, for another name or a negative index.
OSTREL_API int cvxConfigSetColor(const char* name, int color);

#ifdef __cplusplus
}  // extern "C"

// The call forms the plug-ins use (with and without the optional arguments).
inline int cvxUndoBundleStart() { return cvxUndoBundleStart(0); }
inline int cvxUndoBundleEnd() { return cvxUndoBundleEnd(0, 0, 0); }
inline int cvxUndoBundleEnd(int flag) { return cvxUndoBundleEnd(flag, 0, 0); }
inline int cvxUndoBundleEnd(int flag, int record) { return cvxUndoBundleEnd(flag, record, 0); }
// cvxDispState(0, &kept) switches updates off and notes the state; cvxDispState(1, kept) restores it;
// cvxDispState(0 or 1) alone returns the previous state.
inline int cvxDispState(int on, int* kept) {
  int prev = cvxDispStateSet(on, 1);
  if (kept) *kept = prev;
  return prev;
}
inline int cvxDispState(int on, int kept) { return cvxDispStateSet(on, kept); }
inline int cvxDispState(int on) { return cvxDispStateSet(on, 1); }

static_assert(offsetof(svxFaceAt, mark) == 3);
static_assert(sizeof(svxFaceAt) == 32);

#include <vector>
namespace ostrel {
// The highlighted entities that still exist, in the order they were highlighted (for tests and
// jobs).
OSTREL_API std::vector<int> HighlightedEntities();
// Forgets every highlight without a log line (a new session).
OSTREL_API void ClearHighlights();
}  // namespace ostrel
#endif
