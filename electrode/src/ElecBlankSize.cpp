// Blank sizing: oriented boxes, stock sizes and the blank block(s) of the blank box form.
#include "ElecBlankSize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecStockDb.h"

bool ElecBoxOriginSet = false;
double ElecBoxRefPoint[3] = {0, 0, 0};
double ElecBoxRefPointRounded[3] = {0, 0, 0};
double ElecBoxTypedOrigin[3] = {0, 0, 0};

namespace {

const char kForm[] = "KvElecBox2";

// A block in the electrode's axes: (u0, u1, v0, v1, w0, w1), pairs in the pair's own sense.
struct OBlock {
  // The named accessors refer into this array, so loops over b and code using the names work on
  // the same values. A pair may descend, hence lengths need an absolute value.
  double b[6] = {0, 0, 0, 0, 0, 0};
  double& u0() { return b[0]; }
  double& u1() { return b[1]; }
  double& v0() { return b[2]; }
  double& v1() { return b[3]; }
  double& w0() { return b[4]; }
  double& w1() { return b[5]; }
};

// Equal values count as ascending, so the result is 1 or -1 and a pair of no width still has a
// sense to be extended in.
double Sign(double from, double to) { return to >= from ? 1.0 : -1.0; }

double R1(double v) { return RoundToStep(v, 1.0); }
double R3(double v) { return RoundToStep(v, 0.001); }

double ItemNumber(int field) {
  char text[256] = {};
  cvxItemGet(kForm, field, 1, text);
  return atof(text);
}

void BoxValues(const svxBndBox& box, double out[6]) {
  out[0] = box.xMin, out[1] = box.xMax, out[2] = box.yMin;
  out[3] = box.yMax, out[4] = box.zMin, out[5] = box.zMax;
}

// The target has to start as an empty box from cvxBndBoxInit2, or its initial bounds would stay in
// the result.
void MergeBox(svxBndBox* into, const svxBndBox& b) {
  into->xMin = std::min(into->xMin, b.xMin), into->xMax = std::max(into->xMax, b.xMax);
  into->yMin = std::min(into->yMin, b.yMin), into->yMax = std::max(into->yMax, b.yMax);
  into->zMin = std::min(into->zMin, b.zMin), into->zMax = std::max(into->zMax, b.zMax);
}

// The stock pair for a footprint w x l: the candidate from the width or the one from the
// length, whichever is the smaller stock; the length's on a tie.
void StockPair(double w, double l, double* outW, double* outL) {
  const double a1 = LookupElecDb(1, w, 0.0);
  const double a2 = LookupElecDb(2, a1, l);
  const double b1 = LookupElecDb(1, l, 0.0);
  const double b2 = LookupElecDb(2, b1, w);
  // The second lookup of each candidate builds on the first. With 30 x 50 = 1500 from the width
  // and 40 x 40 = 1600 from the length, the first is taken. In the other branch b1 came from the
  // length, so it goes to outL.
  if (b1 * b2 > a1 * a2) {
    *outW = a1, *outL = a2;
  } else {
    *outW = b2, *outL = b1;
  }
}

// Rounds a pair outward to whole units, the lower bound first.
void RoundPairOutward(double& p0, double& p1) {
  // Adding 0.495 before rounding to the nearest unit pushes a bound outward, yet leaves one that
  // is only a hair over a unit: 10.3 to 20.2 becomes 10 to 21, while an upper bound of 20.004
  // stays 20. A descending pair is pushed the other way round.
  p0 = R1(p0 - 0.495 * (p1 > p0 ? 1.0 : -1.0));
  p1 = R1(p1 + 0.495 * (p1 > p0 ? 1.0 : -1.0));
}

// A block of width w and length l centred on (cu, cv), each pair in the sense su, sv.
void Centre(OBlock& k, double cu, double cv, double w, double l, double su, double sv) {
  // With sense -1 the pair descends: centre 10 and width 4 give 12 and 8.
  k.u0() = cu - su * w / 2, k.u1() = cu + su * w / 2;
  k.v0() = cv - sv * l / 2, k.v1() = cv + sv * l / 2;
}

// The first block moved so that its reference corner (or centre) lies on whole units.
OBlock WholeUnit(OBlock c, double w, double l, double h, double su, double sv, double sd) {
  OBlock k = c;
  // Codes 0 and 1 hold the u0 side, 2 and 3 the u1 side; 0 and 2 hold v1, 1 and 3 hold v0.
  // RefPointOn uses the same coding, and the two must agree for the reference corner to be the
  // rounded one.
  const int xy = VgKvElecBoxPtXYIdx;
  if (xy >= 0 && xy <= 3) {
    if (xy == 0 || xy == 1) {
      // Only the reference side is rounded and the other follows from the size, so the block keeps
      // its width: u0 = 2.3 with w = 10 gives 2 and 12.
      k.u0() = R1(c.u0() - 0.495 * su);
      k.u1() = k.u0() + su * w;
    } else {
      k.u1() = R1(c.u1() + 0.495 * su);
      k.u0() = k.u1() - su * w;
    }
    if (xy == 0 || xy == 2) {
      k.v1() = R1(c.v1() + 0.495 * sv);
      k.v0() = k.v1() - sv * l;
    } else {
      k.v0() = R1(c.v0() - 0.495 * sv);
      k.v1() = k.v0() + sv * l;
    }
  } else {
    Centre(k, R1((c.u0() + c.u1()) / 2), R1((c.v0() + c.v1()) / 2), w, l, su, sv);
  }
  // Both cases round in the direction of the axis, so the block moves away from its starting plane
  // rather than back over it: w0 = 3.2 with sd = 1 and h = 20 gives 4 to 24. With other settings
  // the w pair stays unrounded.
  if (VgKvElecBoxPtZIdx == 0) {
    k.w1() = R1(c.w1() + 0.495 * sd);
    k.w0() = k.w1() - sd * h;
  } else if (VgKvElecBoxPtZIdx == 1) {
    k.w0() = R1(c.w0() + 0.495 * sd);
    k.w1() = k.w0() + sd * h;
  }
  return k;
}

// The second block on top of the first: the same centre, grown to w2 x l2, h2 high.
OBlock SecondOn(OBlock first, double w, double l, double w2, double l2, double h2, double su,
                double sv, double sd) {
  OBlock k;
  // Half of the extra size goes to each side: u from 0 to 20 with w = 20 and w2 = 30 becomes -5 to
  // 25. The sense factors make this hold for descending pairs too.
  k.u0() = first.u0() - su * (w2 - w) / 2, k.u1() = first.u1() + su * (w2 - w) / 2;
  k.v0() = first.v0() - sv * (l2 - l) / 2, k.v1() = first.v1() + sv * (l2 - l) / 2;
  k.w0() = first.w1(), k.w1() = first.w1() + sd * h2;
  return k;
}

// The reference point on a blank given as its first and (maybe) second block.
void RefPointOn(OBlock first, OBlock* second, double sw0, double out[3]) {
  OBlock across = (!second || VgKvElecBoxPtZIdx == 1) ? first : *second;
  switch (VgKvElecBoxPtXYIdx) {
    case 0: out[0] = across.u0(), out[1] = across.v1(); break;
    case 1: out[0] = across.u0(), out[1] = across.v0(); break;
    case 2: out[0] = across.u1(), out[1] = across.v1(); break;
    case 3: out[0] = across.u1(), out[1] = across.v0(); break;
    default:
      // SecondOn keeps the centre, so the first block's centre stands for both.
      out[0] = (first.u0() + first.u1()) / 2, out[1] = (first.v0() + first.v1()) / 2;
      break;
  }
  OBlock along = second ? *second : first;
  if (VgKvElecBoxPtZIdx == 0)
    out[2] = along.w1();
  else if (VgKvElecBoxPtZIdx == 1)
    out[2] = along.w0();
  else
    out[2] = sw0;
}

void Move(OBlock& k, const double by[3]) {
  // Both bounds of a pair shift alike, so sizes stay.
  for (int i = 0; i < 2; ++i) k.b[i] += by[0], k.b[2 + i] += by[1], k.b[4 + i] += by[2];
}

int MakeBlock(int direction, OBlock k, double w, double l, double h) {
  svxBoxRec rec;
  memset(&rec, 0, sizeof rec);
  // The conversion only reorders coordinates and changes no sign, so it serves for the centre and,
  // below, for the lengths. The lengths are passed in because the pairs may descend.
  rec.centre = ElecAxesToWorld(direction, (k.u0() + k.u1()) / 2, (k.v0() + k.v1()) / 2,
                               (k.w0() + k.w1()) / 2);
  svxPoint len = ElecAxesToWorld(direction, w, l, h);
  rec.len[0] = len.x, rec.len[1] = len.y, rec.len[2] = len.z;
  snprintf(rec.name, sizeof rec.name, "%s", "shape");
  int id = 0;
  cvxPartBox(&rec, &id);
  return id;
}

void Extents(const OBlock& k, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = std::fabs(k.b[2 * i + 1] - k.b[2 * i]);
}

// The oriented block grown to hold another (each pair taken ascending).
void Grow(double lo[3], double hi[3], const OBlock& k) {
  for (int i = 0; i < 3; ++i) {
    lo[i] = std::min({lo[i], k.b[2 * i], k.b[2 * i + 1]});
    hi[i] = std::max({hi[i], k.b[2 * i], k.b[2 * i + 1]});
  }
}

void SetSizeItem(int field, const double e[3]) {
  char text[256];
  // %g prints six significant digits, so large sizes lose decimals in the text: 1234.567 shows as
  // 1234.57.
  snprintf(text, sizeof text, "%g x %g x %g", R3(e[0]), R3(e[1]), R3(e[2]));
  cvxItemSet(kForm, field, 1, text);
}

}  // namespace

void WriteElecBoxOrigin(int idData) {
  const double values[3] = {VgKvBoxOriX, VgKvBoxOriY, VgKvBoxOriZ};
  for (int i = 0; i < 3; ++i) {
    svxData d;
    cvxDataZero(&d);
    d.isNumber = 1;
    d.numKind = 2;
    d.num = values[i];
    // One value per field: the form shows the origin, not a list of them.
    cvxDataDel(idData, 52 + i);
    cvxDataSet(idData, 52 + i, &d);
    cvxFormUpdate(52 + i);
  }
}

int OppositeElecDir(int dir) { return dir % 2 != 0 ? dir + 1 : dir - 1; }

// A swapped pair means that the axis runs against the world axis. Even directions reverse w, and u
// is reversed where needed to keep u, v, w right-handed: direction 5 has u along -X, v along Z and
// w along Y.
void OrientBox(const double box[6], int direction, bool makeAscending, double out[6]) {
  if (!out) return;
  const double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
  double o[6] = {x0, x1, y0, y1, z0, z1};
  switch (direction) {
    case 2: o[0] = x1, o[1] = x0, o[2] = y0, o[3] = y1, o[4] = z1, o[5] = z0; break;
    case 3: o[0] = y0, o[1] = y1, o[2] = z0, o[3] = z1, o[4] = x0, o[5] = x1; break;
    case 4: o[0] = y1, o[1] = y0, o[2] = z0, o[3] = z1, o[4] = x1, o[5] = x0; break;
    case 5: o[0] = x1, o[1] = x0, o[2] = z0, o[3] = z1, o[4] = y0, o[5] = y1; break;
    case 6: o[0] = x0, o[1] = x1, o[2] = z0, o[3] = z1, o[4] = y1, o[5] = y0; break;
    default: break;
  }
  if (makeAscending) {
    // Negating both values turns the pair round without changing its length: 10, 2 becomes -10,
    // -2. The values are then mirrored coordinates, no longer world ones.
    for (int i = 0; i < 6; i += 2)
      if (o[i] > o[i + 1]) o[i] = -o[i], o[i + 1] = -o[i + 1];
  }
  std::copy(o, o + 6, out);
}

// Works like OrientBox with another table, again right-handed, but reversed pairs are left
// descending for the caller to deal with.
void RemapBndBoxByView(const double box[6], int code, double out[6]) {
  const double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
  double o[6] = {x0, x1, y0, y1, z0, z1};
  switch (code) {
    case 1: o[2] = y1, o[3] = y0, o[4] = z1, o[5] = z0; break;
    case 3: o[0] = z0, o[1] = z1, o[2] = y0, o[3] = y1, o[4] = x1, o[5] = x0; break;
    case 4: o[0] = z1, o[1] = z0, o[2] = y0, o[3] = y1, o[4] = x0, o[5] = x1; break;
    case 5: o[2] = z0, o[3] = z1, o[4] = y1, o[5] = y0; break;
    case 6: o[2] = z1, o[3] = z0, o[4] = y0, o[5] = y1; break;
    default: break;
  }
  std::copy(o, o + 6, out);
}

int CalcElecStockSize(IdList ids, int direction, double stepXY, double stepZ, double addXY,
                      double addZ, double stock[3], double size[3]) {
  // Cleared first, so that an empty list leaves zeros in both results.
  for (int i = 0; i < 3; ++i) stock[i] = size[i] = 0.0;
  if (ids.empty()) return 1;
  const int n = static_cast<int>(ids.size());
  int* arr = static_cast<int*>(cvxMemAlloc(n * static_cast<int>(sizeof(int))));
  cvxMemZero(arr, n * static_cast<int>(sizeof(int)));
  std::copy(ids.begin(), ids.end(), arr);
  svxBndBox box;
  GetEntsBndBox(n, arr, &box, nullptr);
  cvxMemFree(arr);
  double b[6], o[6];
  BoxValues(box, b);
  // Opposite directions share their axes and differ only in sense, and the absolute value below
  // removes that, so the sizes are the same for both.
  OrientBox(b, OppositeElecDir(direction), false, o);
  for (int i = 0; i < 3; ++i) size[i] = std::fabs(o[2 * i + 1] - o[2 * i]);
  stock[0] = size[0] + addXY, stock[1] = size[1] + addXY, stock[2] = size[2] + addZ;
  // Half a step less a hair: a size within 0.005 of a step above a multiple stays on it.
  for (int i = 0; i < 3; ++i) {
    const double s = i < 2 ? stepXY : stepZ;
    // Size 21.3 with allowance 4 and step 5: 25.3 + 2.475 = 27.775, which rounds to 30.
    if (s > 0) stock[i] = RoundToStep(stock[i] + 0.495 * s, s);
  }
  return 0;
}

// Undoes the axis order of OrientBox, but not its reversals, since reversed pairs still hold world
// coordinates: direction 3 turns (1, 2, 3) into (3, 1, 2).
svxPoint ElecAxesToWorld(int direction, double u, double v, double w) {
  if (direction == 3 || direction == 4) return svxPoint{w, u, v};
  if (direction == 5 || direction == 6) return svxPoint{u, w, v};
  return svxPoint{u, v, w};
}

// Finds the plane the blank starts from, sizes the first block by the form's mode, and lays out an
// unrounded blank (c1, c2) beside a whole-unit one (k1, k2). The origin fields then decide how far
// the chosen blank is moved before its blocks are made. All layout is done in the axis order of
// the direction; only MakeBlock turns it into world coordinates.
int MakeElecBox(int idData, int* firstBlock, int* secondBlock) {
  int count = 0;
  int* faces = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &faces) != 0 || count < 1) {
    cvxMemFree(faces);
    return 1;
  }
  const int dir = VgKvElecBoxDir;
  // Matches OrientBox, where the w pair descends for even directions, so t + sd * H leads away
  // from the electrode in both cases.
  const double sd = dir % 2 != 0 ? 1.0 : -1.0;
  const bool twoBlocks = VgKvElecBoxStep == 1;
  const int mode = VgElecBoxModeIdx;

  svxBndBox facesBox, shapesBox;
  cvxBndBoxInit2(&facesBox);
  cvxBndBoxInit2(&shapesBox);
  GetEntsBndBox(count, faces, &facesBox, nullptr);
  // Measured along the axis, so that the blank of an even direction also stands beyond the
  // face that reaches farthest; its reversed w pair would otherwise pick the nearest one.
  double t = -100000.0 * sd;
  for (int i = 0; i < count; ++i) {
    int shape = 0;
    if (cvxPartInqFaceShape(faces[i], &shape) == 0 && shape > 0) {
      svxBndBox sb;
      GetEntsBndBox(1, &shape, &sb, nullptr);
      MergeBox(&shapesBox, sb);
    }
    svxBndBox fb;
    GetEntsBndBox(1, &faces[i], &fb, nullptr);
    double fv[6], fo[6];
    BoxValues(fb, fv);
    OrientBox(fv, dir, false, fo);
    // In direction 2, faces with z from 0 to 5 and from -8 to -3 have far ends 0 and -8;
    // multiplied by sd these are 0 and 8, so t becomes -8.
    if (sd * fo[5] > sd * t) t = fo[5];
  }
  double gv[6], sv6[6];
  OBlock G, S;
  BoxValues(facesBox, gv);
  OrientBox(gv, dir, false, G.b);
  BoxValues(shapesBox, sv6);
  OrientBox(sv6, dir, false, S.b);
  // A single face starts the blank at its near end: in direction 1 a face from z = 0 to 5 gives 0,
  // not 5.
  if (count == 1) t = G.w0();

  double W = 0, L = 0, H = 0, m = 0;
  // Mode 0 takes typed sizes; the other modes take a margin and a height and derive width and
  // length from the faces.
  if (mode == 0) {
    W = ItemNumber(twoBlocks ? 14 : 7);
    L = ItemNumber(twoBlocks ? 15 : 8);
    H = ItemNumber(twoBlocks ? 16 : 9);
  } else {
    m = ItemNumber(twoBlocks ? 21 : 11);
    H = ItemNumber(twoBlocks ? 22 : 12);
  }

  double u0 = G.u0(), u1 = G.u1(), v0 = G.v0(), v1 = G.v1();
  if (mode == 1) {
    // Faces from 10.3 to 20.2 become 10 to 21; with margin 2 the width is 15, made 16 by moving u1
    // to 22. The centre is then 16 and the block runs from 8 to 24, so both margins are kept.
    RoundPairOutward(u0, u1);
    RoundPairOutward(v0, v1);
    W = std::fabs(u1 - u0) + 2 * m;
    L = std::fabs(v1 - v0) + 2 * m;
    // Even sizes keep the centre of the blank on a half unit at worst.
    if (std::fabs(std::fmod(W, 2.0)) > 0.0001) W += 1, u1 += Sign(u0, u1);
    if (std::fabs(std::fmod(L, 2.0)) > 0.0001) L += 1, v1 += Sign(v0, v1);
  } else if (mode == 2) {
    // The stock is looked up for the unrounded faces plus margin, and the block is later centred
    // on them.
    StockPair(std::fabs(u1 - u0) + 2 * m, std::fabs(v1 - v0) + 2 * m, &W, &L);
  }
  const double su = Sign(u0, u1), sv = Sign(v0, v1);

  OBlock c1;
  Centre(c1, (u0 + u1) / 2, (v0 + v1) / 2, W, L, su, sv);
  c1.w0() = t, c1.w1() = t + sd * H;
  OBlock k1 = WholeUnit(c1, W, L, H, su, sv, sd);

  double W2 = 0, L2 = 0, H2 = 0;
  OBlock c2, k2;
  if (twoBlocks) {
    if (mode == 0) {
      W2 = ItemNumber(17), L2 = ItemNumber(18), H2 = ItemNumber(19);
    } else {
      const double m2 = ItemNumber(23);
      H2 = ItemNumber(24);
      // The second block's margin is added to the first one's: W = 16, m = 2 and m2 = 3 give 26.
      W2 = W + 2 * (m + m2), L2 = L + 2 * (m + m2);
      if (mode == 2) StockPair(W2, L2, &W2, &L2);
    }
    c2 = SecondOn(c1, W, L, W2, L2, H2, su, sv, sd);
    k2 = SecondOn(k1, W, L, W2, L2, H2, su, sv, sd);
  }

  // The reference is computed only while the flag is down. Afterwards the stored points and the
  // origin fields keep their values, so a typed origin survives the next run; whoever needs a new
  // reference has to clear the flag first.
  if (!ElecBoxOriginSet) {
    RefPointOn(k1, twoBlocks ? &k2 : nullptr, S.w0(), ElecBoxRefPoint);
    RefPointOn(c1, twoBlocks ? &c2 : nullptr, S.w0(), ElecBoxRefPointRounded);
    for (double& x : ElecBoxRefPointRounded) x = R3(x);
    const double* origin = VgKvElecBoxIntCheck == 1 ? ElecBoxRefPoint : ElecBoxRefPointRounded;
    VgKvBoxOriX = origin[0], VgKvBoxOriY = origin[1], VgKvBoxOriZ = origin[2];
    std::copy(origin, origin + 3, ElecBoxTypedOrigin);
    WriteElecBoxOrigin(idData);
    ElecBoxOriginSet = true;
  }

  const bool whole = VgKvElecBoxIntCheck == 1;
  const double* ref = whole ? ElecBoxRefPoint : ElecBoxRefPointRounded;
  // Right after the reference was computed the origin equals it and nothing moves. A later change
  // shifts the blank by the difference: reference u = 10 and origin 12 move it by 2. The
  // components are in u, v, w order, like the stored points.
  const double by[3] = {VgKvBoxOriX - ref[0], VgKvBoxOriY - ref[1], VgKvBoxOriZ - ref[2]};
  OBlock p1 = whole ? k1 : c1, p2 = whole ? k2 : c2;
  Move(p1, by);
  Move(p2, by);

  const int id1 = MakeBlock(dir, p1, W, L, H);
  int id2 = 0;
  if (twoBlocks) {
    OBlock on = p1;  // the second block's centre: the first's, moved along the axis
    // The centres lie half of each height apart: 15 for heights 20 and 10. MakeBlock uses only the
    // centre of this block, so its bounds need not be those of the second one.
    for (int i = 4; i < 6; ++i) on.b[i] += sd * (H + H2) / 2;
    id2 = MakeBlock(dir, on, W2, L2, H2);
  }

  double sizeS[3];
  Extents(S, sizeS);
  SetSizeItem(44, sizeS);
  // Start values beyond any real coordinate, so the first Grow sets all bounds.
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  Grow(lo, hi, S);
  Grow(lo, hi, p1);
  // The total covers the electrode's shapes as well as the blank, at the place it was moved to.
  if (twoBlocks) Grow(lo, hi, p2);
  const double all[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  SetSizeItem(45, all);

  cvxMemFree(faces);
  // On failure the caller's variable is left alone. The return value depends on the first block
  // only, so a missing second block shows just in its id.
  if (firstBlock && id1 > 0) *firstBlock = id1;
  if (secondBlock && id2 > 0) *secondBlock = id2;
  return id1 > 0 ? 0 : 1;
}
