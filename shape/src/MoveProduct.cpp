/*
 * Moves a product so that a chosen corner, centre or picked point of its box lands on the world
 * origin, after any quarter or half turns the user has added. The form callbacks collect the turns
 * and reference modes in shared state and ask for a redraw; the preview and the command then run
 * the same function with a flag. MoveProduct works along the world axes, while MoveProduct2 first
 * goes into a frame taken from a face or from directions. Both forms share gTurns, so each clears
 * it when it opens.
 */
#include "MoveProduct.h"

#include <algorithm>
#include <vector>

#include "BoxRound.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "MessageTable.h"
#include "MoldSetup.h"
#include "ShapeGlobals.h"
#include "ShapeRegistration.h"
#include "StockBlock.h"
#include "VisHistory.h"

namespace {

const int kHistoryMessage = 73;

// One matrix per press of a turn button, oldest first.
std::vector<svxMatrix> gTurns;
// -1 is no choice, 0 to 4 are the cases of CornerXY and 5 is the picked point of field 11.
int gXYMode2 = -1;
int gZMode2 = -1;

svxMatrix Turn(int n) {
  static const struct {
    svxPoint axis;
    double angle;
  } kTurns[] = {{{1, 0, 0}, -90}, {{0, 1, 0}, -90}, {{0, 0, 1}, -90}, {{0, 1, 0}, 180}};
  svxMatrix m;
  cvxMatInit(&m);
  // A number outside 1 to 4 gives the identity, so it turns nothing.
  if (n < 1 || n > 4) return m;
  const svxPoint zero{0, 0, 0};
  cvxMatRotate(&m, kTurns[n - 1].angle, &zero, &kTurns[n - 1].axis);
  return m;
}

// The turns in the order added, the last one applied last.
svxMatrix TurnProduct() {
  svxMatrix t;
  cvxMatInit(&t);
  if (gTurns.empty()) return t;
  t = gTurns.back();
  // Earlier turns are multiplied in on the right: A, B, C becomes C times B times A. The index is
  // lowered in the test, so the unsigned count ends cleanly at 0 and a single turn skips the loop.
  for (size_t i = gTurns.size() - 1; i-- > 0;) {
    svxMatrix next;
    cvxMatMult(&t, &gTurns[i], &next);
    t = next;
  }
  return t;
}

// Two opposite corners are enough because the turns are multiples of 90 degrees about the axes.
// Their order may flip: the half turn about Y takes (10, 20, 5) to (-10, 20, -5), which is why
// CornerXY and CornerZ sort by min and max.
void TurnCorners(const svxMatrix& t, svxPoint* p1, svxPoint* p2) {
  if (gTurns.empty()) return;
  cvxPntTransform(&t, p1);
  cvxPntTransform(&t, p2);
}

// x and y of the reference by the corner table; false for "no move".
bool CornerXY(int mode, const svxPoint& p1, const svxPoint& p2, double* x, double* y) {
  const double xMin = std::min(p1.x, p2.x), xMax = std::max(p1.x, p2.x);
  const double yMin = std::min(p1.y, p2.y), yMax = std::max(p1.y, p2.y);
  switch (mode) {
    case 0: *x = xMin, *y = yMax; return true;
    case 1: *x = xMin, *y = yMin; return true;
    case 2: *x = xMax, *y = yMax; return true;
    case 3: *x = xMax, *y = yMin; return true;
    case 4: *x = (xMin + xMax) / 2, *y = (yMin + yMax) / 2; return true;
    // x and y stay untouched, so the callers keep the 0 they started with and nothing shifts in
    // the plane.
    default: return false;
  }
}

// Mode 0 takes the top and mode 1 the bottom; other modes leave z untouched.
bool CornerZ(int mode, const svxPoint& p1, const svxPoint& p2, double* z) {
  if (mode != 0 && mode != 1) return false;
  *z = mode == 0 ? std::max(p1.z, p2.z) : std::min(p1.z, p2.z);
  return true;
}

// Overwrites the translation instead of adding to it. r has to be given in already turned
// coordinates, since the rotation acts first: r = (5, 0, 20) gives (-5, 0, -20) and lands on zero.
void SetTranslation(svxMatrix* m, const svxPoint& r) {
  m->identity = 0;
  m->xx[0][3] = -r.x;
  m->xx[1][3] = -r.y;
  m->xx[2][3] = -r.z;
}

void BoxCorners(int id, const svxMatrix* frame, svxBndBox* box, svxPoint* p1, svxPoint* p2) {
  cvxBndBoxInit2(box);
  GetEntsBndBox(1, &id, box, frame);
  *p1 = {box->xMin, box->yMin, box->zMin};
  *p2 = {box->xMax, box->yMax, box->zMax};
}

// Field 4 holds the face, fields 5 and 6 the two directions, as MoveProduct2 reads them. events is
// false while the form opens, so no pick is started then.
void SetFrameFields(const char* form, bool events) {
  switch (VgKvMoveProd2DirIdx) {
    case 0:
      for (int f = 4; f <= 6; ++f) cvxFormFieldVisSet(form, f, -1);
      break;
    case 1:
      cvxFormFieldVisSet(form, 4, 1);
      cvxFormFieldVisSet(form, 5, -1);
      cvxFormFieldVisSet(form, 6, -1);
      if (events) VxApiEventString("@@4");
      break;
    case 2:
      cvxFormFieldVisSet(form, 4, -1);
      cvxFormFieldVisSet(form, 5, 1);
      cvxFormFieldVisSet(form, 6, 1);
      if (events) VxApiEventString("@@5");
      break;
    default:
      break;
  }
}

}  // namespace

int MoveProduct(int idData, bool preview) {
  int product = 0;
  if (cvxDataGetEnt(idData, 1, &product) != 0) {
    // Without a product the choices go back to their opening state, so old turns do not carry over
    // to the next pick.
    VgKvMoveProdXYIdx = -1;
    VgKvMoveProdZIdx = 0;
    gTurns.clear();
    return 0;
  }
  svxBndBox box;
  svxPoint p1, p2;
  BoxCorners(product, nullptr, &box, &p1, &p2);
  svxMatrix m = TurnProduct();
  TurnCorners(m, &p1, &p2);
  svxPoint r{0, 0, 0};
  CornerXY(VgKvMoveProdXYIdx, p1, p2, &r.x, &r.y);
  CornerZ(VgKvMoveProdZIdx, p1, p2, &r.z);
  SetTranslation(&m, r);
  if (preview) cvxEchoStart();
  int kept = 1;
  cvxDispState(0, &kept);
  cvxPartMoveTransformList(1, &product, &m);
  cvxDispState(1, kept);
  if (preview) cvxEchoEnd();
  return 0;
}

int MoveProduct2(int idData, bool preview) {
  int product = 0;
  if (cvxDataGetEnt(idData, 1, &product) != 0) {
    gXYMode2 = -1;
    gZMode2 = -1;
    gTurns.clear();
    return 0;
  }
  svxPoint picked{0, 0, 0};
  // A point reference without a point moves nothing, in the preview as in the command.
  if (gXYMode2 == 5 && cvxDataGetPnt(idData, 11, &picked) != 0) return 0;

  svxPoint axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Set in face mode only; it lets the Z reference further down fall back to the low end of the
  // box.
  bool faceRead = false;
  if (VgKvMoveProd2DirIdx == 1) faceRead = FaceAxes(idData, 4, axes);
  else if (VgKvMoveProd2DirIdx == 2) DirectionAxes(idData, 5, 6, axes);
  svxMatrix frame, inverse;
  FrameOf(axes, {0, 0, 0}, &frame);
  cvxMatInvert(&frame, &inverse);

  svxBndBox box;
  svxPoint p1, p2;
  BoxCorners(product, &frame, &box, &p1, &p2);
  const double zMinInFrame = box.zMin;
  const svxMatrix t = TurnProduct();
  TurnCorners(t, &p1, &p2);
  svxMatrix d;
  // The inverse acts first and brings the product into the frame; the turns follow there.
  cvxMatMult(&t, &inverse, &d);

  svxPoint r{0, 0, 0};
  if (gXYMode2 == 5) {
    r = picked;
    // The point was picked in world coordinates and has to take the same path as the corners
    // before it can be the reference.
    cvxPntTransform(&d, &r);
  } else {
    CornerXY(gXYMode2, p1, p2, &r.x, &r.y);
  }
  // CornerZ runs first for its effect on r.z. Only with no Z choice and a readable face does the
  // box's low end in the frame become the zero level.
  if (!CornerZ(gZMode2, p1, p2, &r.z) && gZMode2 < 0 && faceRead) r.z = zMinInFrame;
  SetTranslation(&d, r);

  int kept = 1;
  cvxDispState(0, &kept);
  if (preview) {
    cvxEchoStart();
    cvxPartMoveTransform(product, &d);
    cvxEchoEnd();
  } else {
    int copy = 0;
    cvxPartCopyTransform(product, &d, &copy);
    // The result is a copy in either case; moving means erasing the source once the copy has been
    // requested.
    if (VgKvMoveProdOriCheck == 0) cvxPartErase(1, &product);
    DefeatureShapes(copy);
    if (VgKvMoveProdLineCheck != 0) {
      IdList lines;
      CreateBoxEdgeLines(box, inverse, lines);
      // The lines are built from the box measured before the move, so they go through the same d
      // as the product.
      if (!lines.empty()) cvxPartMoveTransformList(static_cast<int>(lines.size()), lines.data(), &d);
    }
    RenameLastHistory(GetMsg(gMessageTable, kHistoryMessage).c_str());
  }
  cvxDispState(1, kept);
  return 0;
}

int KvMoveProd(int idData) { return MoveProduct(idData, false); }

int KvMoveProdEO(int idData) {
  SetupPreviewRecord = idData;
  return MoveProduct(idData, true);
}

int KvMoveProdInitAft(int) {
  VgKvMoveProdXYIdx = -1;
  // Z mode 0 is the top, so before any corner is chosen the product already moves with its top to
  // Z = 0.
  VgKvMoveProdZIdx = 0;
  gTurns.clear();
  cvxFormFieldVisSet("KvMoveProd", 3, -1);
  return 0;
}

// The host's redraw runs the preview with the form's record: one preview per change.
int KvMoveProdCb(char*, int field, int n) {
  if (field == 2) gTurns.push_back(Turn(n));
  if (field == 3) RegWriteSetting("MoveProdXYIdx", VgKvMoveProdXYIdx);
  if (field == 4) RegWriteSetting("MoveProdZIdx", VgKvMoveProdZIdx);
  // The form counts from 1 and CornerXY from 0.
  if (field == 5) VgKvMoveProdXYIdx = n - 1;
  cvxEchoDraw();
  return 0;
}

int KvMoveProd2(int idData) { return MoveProduct2(idData, false); }

int KvMoveProd2EO(int idData) {
  SetupPreviewRecord = idData;
  return MoveProduct2(idData, true);
}

int KvMoveProd2InitAft(int) {
  gXYMode2 = -1;
  gZMode2 = -1;
  gTurns.clear();
  cvxFieldDisable("KvMoveProd2", 11);
  SetFrameFields("KvMoveProd2", false);
  return 0;
}

int KvMoveProd2Cb(char* form, int field, int n) {
  switch (field) {
    case 2: gTurns.push_back(Turn(n)); break;
    case 3: SetFrameFields(form, true); break;
    case 5: cvxFieldFocusSet(form, 6); break;
    case 7:
      gXYMode2 = n - 1;
      // A corner choice replaces the picked point, so its field is closed.
      cvxFieldDisable(form, 11);
      break;
    case 8: gZMode2 = n - 1; break;
    case 9: RegWriteSetting("MoveProdOriCheck", VgKvMoveProdOriCheck); break;
    case 10: RegWriteSetting("MoveProdLineCheck", VgKvMoveProdLineCheck); break;
    case 12:
      if (n == 1) {
        gXYMode2 = 4;
        cvxFieldDisable(form, 11);
      } else {
        gXYMode2 = 5;
        // A Z level chosen earlier would otherwise replace the z of the picked point.
        gZMode2 = -1;
        cvxFieldEnable(form, 11);
        VxApiEventString("@@11");
      }
      break;
    default: break;
  }
  cvxEchoDraw();
  return 0;
}
