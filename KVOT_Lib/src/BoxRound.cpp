#include "BoxRound.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool IsBoxCurveClass(int cls) {
  switch (cls) {
    case -1: case 46: case 54: case 56: case 58: case 60: case 61: case 62: case 63: return true;
    default: return false;
  }
}

void Merge(svxBndBox* into, const svxBndBox& b) {
  into->xMin = std::min(into->xMin, b.xMin);
  into->yMin = std::min(into->yMin, b.yMin);
  into->zMin = std::min(into->zMin, b.zMin);
  into->xMax = std::max(into->xMax, b.xMax);
  into->yMax = std::max(into->yMax, b.yMax);
  into->zMax = std::max(into->zMax, b.zMax);
}

void AddMapped(svxBndBox* box, const svxMatrix* frame, svxPoint p) {
  if (frame) TransformPnt(frame, &p);
  cvxBndBoxAdd(box, &p);
}

double Volume(const svxBndBox& b) { return (b.xMax - b.xMin) * (b.yMax - b.yMin) * (b.zMax - b.zMin); }

// The sample points of one face: its facet corners. 0 when the host gave its facets.
template <class Sink>
int FacePoints(int face, Sink&& sink) {
  int n = 0;
  svxFacet* facets = nullptr;
  if (cvxPartInqFaceFacets(face, &n, &facets) != 0) return 1;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) sink(facets[i].p[k]);
  cvxMemFree(facets);
  return 0;
}

// The sample points of a curve: 201 (a line 11) evaluated points. 1 without a parameter range.
template <class Sink>
int CurvePoints(int id, Sink&& sink) {
  double t0 = 0, t1 = 0;
  if (cvxCrvParam(id, &t0, &t1) != 0) return 1;
  // The sampling step is a single-precision 0.005 summed in double: 201 samples, the last just
  // short of the end. Lines take 11 samples.
  double s = static_cast<double>(0.005f);
  svxCurve crv;
  if (cvxPartInqCurve(id, 0, &crv) == 0) {
    if (crv.type == VX_CRV_LINE) s = 0.1;
    cvxCurveFree(&crv);
  }
  for (double u = 0.0; u <= 1.0; u += s) {
    svxPoint p;
    cvxCrvEval(id, t0 + u * (t1 - t0), &p, nullptr);
    sink(p);
  }
  return 0;
}

// The sample points of one listed entity by its class; 0 when it contributed.
template <class Sink>
int EntityPoints(int id, Sink&& sink) {
  const int cls = cvxEntClassNum(id);
  if (cls == VX_CLASS_SHAPE) {
    int n = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(id, &n, &faces) != 0) return 1;
    for (int i = 0; i < n; ++i) FacePoints(faces[i], sink);
    cvxMemFree(faces);
    return 0;
  }
  if (cls == VX_CLASS_FACE) return FacePoints(id, sink);
  if (IsBoxCurveClass(cls)) return CurvePoints(id, sink);
  return 1;
}

}  // namespace

int GetEntsBndBox(int count, const int* ids, svxBndBox* box, const svxMatrix* frame) {
  cvxBndBoxInit2(box);
  int status = 1;
  for (int i = 0; i < count; ++i) {
    svxBndBox local;
    cvxBndBoxInit2(&local);
    status = EntityPoints(ids[i], [&](const svxPoint& p) { AddMapped(&local, frame, p); });
    if (status == 0) Merge(box, local);
  }
  return status;
}

void GetEntBndBox(int id, svxBndBox* box) { GetEntsBndBox(1, &id, box, nullptr); }

int GetFacesBndBox(svxBndBox* box, const svxMatrix* frame, int faceCount, int* faces) {
  for (int i = 0; i < faceCount; ++i) {
    svxBndBox local;
    cvxBndBoxInit2(&local);
    if (FacePoints(faces[i], [&](const svxPoint& p) { AddMapped(&local, frame, p); }) == 0) Merge(box, local);
  }
  cvxMemFree(faces);
  return 0;
}

int GetFacetBndBox(svxBndBox* box, const svxMatrix* frame, int facetCount, svxFacet* facets) {
  for (int i = 0; i < facetCount; ++i)
    for (int k = 0; k < 3; ++k) AddMapped(box, frame, facets[i].p[k]);
  cvxMemFree(facets);
  return 0;
}

int GetCurveBndBox(int idCurve, svxBndBox* box, const svxMatrix* frame) {
  cvxBndBoxInit2(box);
  return CurvePoints(idCurve, [&](const svxPoint& p) { AddMapped(box, frame, p); });
}

void GetEntListBox(int count, const int* ids, svxBndBox* box) { GetEntsBndBox(count, ids, box, nullptr); }

int GetFaceFacetBox(svxBndBox* box, int faceCount, int* faces) {
  return GetFacesBndBox(box, nullptr, faceCount, faces);
}

int GetCurveSampleBox(int idCurve, svxBndBox* box) { return GetCurveBndBox(idCurve, box, nullptr); }

int GetMinVolumeBox(int count, const int* ids, svxMatrix* frame, svxBndBox* box) {
  cvxMatInit(frame);
  if (count < 1) {
    if (box) cvxBndBoxInit2(box);
    return 0;
  }
  // The samples are read from the host once; each turned box maps the same points, so it is
  // the box GetEntsBndBox would measure in that frame.
  std::vector<svxPoint> pts;
  for (int i = 0; i < count; ++i) EntityPoints(ids[i], [&](const svxPoint& p) { pts.push_back(p); });
  auto boxIn = [&](const svxMatrix& m) {
    svxBndBox b;
    cvxBndBoxInit2(&b);
    for (const svxPoint& p : pts) AddMapped(&b, &m, p);
    return b;
  };
  const svxPoint origin{0, 0, 0}, zAxis{0, 0, 1};
  svxMatrix work;
  cvxMatInit(&work);
  svxBndBox b = boxIn(work);
  double best = Volume(b);
  int bestAngle = 0;
  if (box) *box = b;
  for (int k = 1; k <= 90; ++k) {
    // Each angle is measured from the world frame, so the box found belongs to the frame
    // handed out (the identity turned once by the best angle).
    cvxMatInit(&work);
    cvxMatRotate(&work, k, &origin, &zAxis);
    b = boxIn(work);
    const double v = Volume(b);
    if (v < best) {
      best = v;
      bestAngle = k;
      if (box) *box = b;
    }
  }
  cvxMatInit(frame);
  cvxMatRotate(frame, bestAngle, &origin, &zAxis);
  return 0;
}

double GetShapeBoxVolume(int idShape) {
  if (idShape == 0 || cvxEntClassNum(idShape) != VX_CLASS_SHAPE) return 0.0;
  svxBndBox b;
  GetEntBndBox(idShape, &b);
  return Volume(b);
}

bool IsBoxOverlap(const svxBndBox& a, const svxBndBox& b, double tol) {
  if (b.xMin > a.xMax + tol || a.xMin > b.xMax + tol) return false;
  if (b.yMin > a.yMax + tol || a.yMin > b.yMax + tol) return false;
  if (b.zMin > a.zMax + tol || a.zMin > b.zMax + tol) return false;
  return true;
}

double RoundToStep(double value, double step) {
  if (step == 0.0) return value;
  // Truncation in double gives the same counts as 32-bit integers where those fit, and stays
  // defined for a large value over a small step.
  const double n = std::trunc(value / (step * 0.1));
  const double m = std::trunc((value >= 0 ? n + 5 : n - 5) * 0.1);
  return m * step;
}
