// A host command filled and run through the interface, as a plug-in does, and the ids a host
// query hands out.
#pragma once

#include <cstring>
#include <vector>

#include "ostrel.h"
#include "ostrel/command.h"

// Fills and runs one host command through the interface, as a plug-in does.
struct Cmd {
  int h = 0;
  int start = 0;
  int initResult = 0;
  explicit Cmd(const char* name) { initResult = cvxDataInit(name, &h); }
  Cmd& Ent(int field, int id) {
    svxData d;
    cvxDataZero(&d);
    d.isEntity = 1;
    d.idEntity = id;
    cvxDataSet(h, field, &d);
    return *this;
  }
  Cmd& Ents(int field, const std::vector<int>& ids) {
    for (int id : ids) Ent(field, id);
    return *this;
  }
  Cmd& Num(int field, double v, int kind = 0) {
    svxData d;
    cvxDataZero(&d);
    d.isNumber = 1;
    d.numKind = kind;
    d.num = v;
    cvxDataSet(h, field, &d);
    return *this;
  }
  Cmd& Pnt(int field, svxPoint p) {
    svxData d;
    cvxDataZero(&d);
    d.isPoint = 1;
    d.pnt = p;
    cvxDataSet(h, field, &d);
    return *this;
  }
  Cmd& Dir(int field, svxPoint v) {
    svxData d;
    cvxDataZero(&d);
    d.isDirection = 1;
    d.dir = v;
    cvxDataSet(h, field, &d);
    return *this;
  }
  Cmd& Txt(int field, const char* text) {
    svxData d;
    cvxDataZero(&d);
    d.isText = 1;
    std::strncpy(d.text, text, sizeof d.text - 1);
    cvxDataSet(h, field, &d);
    return *this;
  }
  Cmd& Col(int field, svxColor c) {
    cvxDataSetColor(h, field, &c);
    return *this;
  }
  int Exec() {
    start = cvxOpCount();
    return cvxCmdExec(h);
  }
  std::vector<int> New(int cls) const;
};

// The ids a host query hands out as a host array.
template <class Query>
std::vector<int> IdsFrom(Query query) {
  int n = 0;
  int* ids = nullptr;
  query(&n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

inline std::vector<int> Cmd::New(int cls) const {
  return IdsFrom([&](int* n, int** ids) { cvxEntNewList(start, cls, n, ids); });
}


inline std::vector<int> FacesOf(int shape) {
  return IdsFrom([&](int* n, int** ids) { cvxPartInqShapeFaces(shape, n, ids); });
}
inline std::vector<int> EdgesOfFace(int face) {
  return IdsFrom([&](int* n, int** ids) { cvxPartInqFaceEdges(face, n, ids); });
}

// The outward normal at the middle of the face's parameter ranges.
inline svxPoint FaceNormal(int face) {
  double u[2], v[2];
  cvxFaceParam(face, u, v);
  svxPoint p{}, n{};
  cvxFaceEval(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n);
  return n;
}
