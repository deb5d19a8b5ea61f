// Host records shared by every family of the cvx interface.
// Plain C layouts: the plug-ins clear them, fill them field by field and pass them by pointer.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OSTREL_API __attribute__((visibility("default")))

// Entity classes (cvxEntClassNum, cvxEntNewList).
enum {
  VX_CLASS_ANY = -1,
  VX_CLASS_SHAPE = 42,
  VX_CLASS_FACE = 43,
  VX_CLASS_EDGE = 46,
  VX_CLASS_CURVE_LINE = 54,
  VX_CLASS_CURVE_ARC = 56,
  VX_CLASS_CURVE_SPLINE = 58,
  VX_CLASS_CURVE_CIRCLE = 60,
  VX_CLASS_CURVE_ELLIPSE = 61,
  VX_CLASS_CURVE_POLY = 62,
  VX_CLASS_CURVE_OTHER = 63,
  VX_CLASS_POINT = 70,
  VX_CLASS_TEXT = 76,
  VX_CLASS_PMI = 77,
  VX_CLASS_TEXT2 = 83,
  VX_CLASS_ANNOTATION = 84,
  VX_CLASS_DATUM = 95,
  VX_CLASS_SKETCH = 110,
  VX_CLASS_CURVE = 119,
  VX_CLASS_BALLOON = 168
};

// Root types (cvxRootInqActive).
enum { VX_ROOT_PART = 89, VX_ROOT_PLAN = 200 };

// A point, a vector or a normal; mm.
typedef struct svxPoint {
  double x, y, z;
} svxPoint;

// Axis-aligned box in the order x min, x max, y min, y max, z min, z max; mm.
// An empty box (cvxBndBoxInit2) has min = 1e6 and max = -1e6 per axis.
typedef struct svxBndBox {
  double xMin, xMax, yMin, yMax, zMin, zMax;
} svxBndBox;

// A frame: columns 0, 1, 2 of xx are the X, Y, Z axes, column 3 the origin.
// A point p given in the frame maps to R*p + origin.
typedef struct svxMatrix {
  int identity;      // header: 1 when the frame is the world frame (set by cvxMatInit)
  double xx[3][4];
} svxMatrix;

// One input field of a host command, or one value of a form field (368 bytes).
typedef struct svxData {
  char isPoint;      // 0: pnt is given
  char isEntity;     // 1: idEntity is given
  char isNumber;     // 2: num (and numKind) is given
  char isDirection;  // 3: dir is given
  char isText;       // 4: text is given
  char isPick;       // 5: picked entity: idEntity + pnt + crvParam
  char isHandle;     // 6: point + direction handle (pnt, dir)
  char isPickPnt;    // 7: idEntity was picked at pnt
  int idEntity;      // 8
  int numKind;       // 12: the number's integer member (2 = a distance)
  int pickInt;       // 16: remaining integer of a pick record, copied as picked
  int reserved0;     // 20
  double num;        // 24
  double reserved1;  // 32
  svxPoint pnt;      // 40
  svxPoint dir;      // 64
  double crvParam;   // 88: curve parameter of the pick
  char reserved2[16];// 96
  char text[256];    // 112: zero-terminated
} svxData;

// One named attribute item on a shell or a part.
enum { VX_ITEM_TEXT = 0, VX_ITEM_INT = 2, VX_ITEM_REAL = 3 };
typedef struct svxAtItem {
  char name[64];     // in: item name (at most 63 characters)
  char text[256];    // in/out: text of a text item
  double num;        // in/out: value of an integer (truncated back) or real item
  int kind;          // in/out: VX_ITEM_TEXT, VX_ITEM_INT or VX_ITEM_REAL
} svxAtItem;

// Box record of cvxPartBox.
typedef struct svxBoxRec {
  int reserved;      // 0: always 0
  int idRef;         // 4: reference entity (datum or planar face); 0 = world
  int oriFlag;       // 8: 1 = base and dir give the orientation
  int pad;           // 12
  svxPoint base;     // 16: base point (oriFlag 1)
  svxPoint dir;      // 40: direction (oriFlag 1)
  svxPoint centre;   // 64: centre in world coordinates
  double len[3];     // 88: lengths along the reference's X, Y, Z
  char name[32];     // 112: at most 31 characters, may be empty
} svxBoxRec;

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(svxData) == 368, "svxData is 368 bytes");
static_assert(offsetof(svxData, idEntity) == 8);
static_assert(offsetof(svxData, num) == 24);
static_assert(offsetof(svxData, pnt) == 40);
static_assert(offsetof(svxData, crvParam) == 88);
static_assert(offsetof(svxData, text) == 112);
static_assert(offsetof(svxBoxRec, centre) == 64);
static_assert(offsetof(svxBoxRec, len) == 88);
static_assert(offsetof(svxBoxRec, name) == 112);
#endif
