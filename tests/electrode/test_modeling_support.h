// Shared by the electrode builder tests: small cores made by the host, copies of their burning
// faces as open sheets (as the modeling commands make them), the builders reached in the loaded
// plug-in, and face comparison through the common library.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FaceCompare.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"
#include "test_elecbox_support.h"

class ModelingTest : public ElecPluginTest {
 protected:
  using BlockFn = int (*)(int, const int*, int, const int*, double, bool, int, bool, int*);
  using Model3Fn = int (*)(int, int, const int*, double, bool, int);

  int Block(const std::vector<int>& boxIds, const std::vector<int>& faces, double offset, bool autoDirection,
            bool preview, int* body, int transparent = 0) {
    return Fn<BlockFn>("ElecAutoModelingBlock")(static_cast<int>(boxIds.size()), boxIds.empty() ? nullptr : boxIds.data(),
                                                static_cast<int>(faces.size()), faces.data(), offset, autoDirection,
                                                transparent, preview, body);
  }
  int Model3(int core, const std::vector<int>& faces, double offset, bool autoDirection = false, int transparent = 0) {
    return Fn<Model3Fn>("ElecAutoModeling3")(core, static_cast<int>(faces.size()), faces.data(), offset,
                                             autoDirection, transparent);
  }

  static std::vector<int> Take(int n, int* ids) {
    std::vector<int> out(ids, ids + (ids ? n : 0));
    cvxMemFree(ids);
    return out;
  }
  static std::vector<int> FacesOf(int shape) {
    int n = 0, *ids = nullptr;
    cvxPartInqShapeFaces(shape, &n, &ids);
    return Take(n, ids);
  }
  static std::vector<int> EdgesOfFace(int face) {
    int n = 0, *ids = nullptr;
    cvxPartInqFaceEdges(face, &n, &ids);
    return Take(n, ids);
  }
  static std::vector<int> NewSince(int count, int cls) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(count, cls, &n, &ids);
    return Take(n, ids);
  }
  static std::string Name(int id) {
    char name[32] = {};
    cvxEntName(id, name);
    return name;
  }
  // Whether a history operation already has the name: a probe operation is refused it.
  bool HistoryNameTaken(const std::string& name) {
    Point({-100, -100, -100});
    int n = 0, *ops = nullptr;
    cvxPartHistList(0, &n, &ops);
    const bool taken = n > 0 && cvxPartHistRename(ops[n - 1], name.c_str(), "") != 0;
    cvxMemFree(ops);
    return taken;
  }
  static bool Exists(int id) { return cvxEntExists(id, VX_CLASS_SHAPE) != 0; }

  // The faces picked at the points, copied in place into one sheet: the sheet's faces.
  std::vector<int> CopyAsSheet(const std::vector<svxPoint>& at) {
    std::vector<int> picked;
    for (const svxPoint& p : at) picked.push_back(PickAt(p, VX_CLASS_FACE));
    svxMatrix identity;
    cvxMatInit(&identity);
    int n = 0, *copies = nullptr;
    EXPECT_EQ(cvxPartCopyTransformList(static_cast<int>(picked.size()), picked.data(), &identity, &n, &copies), 0);
    const std::vector<int> shapes = Take(n, copies);
    EXPECT_EQ(shapes.size(), 1u) << "the faces copy as one sheet";
    return shapes.empty() ? std::vector<int>{} : FacesOf(shapes[0]);
  }

  // A block 0..40 x 0..40 x 0..20 with the pocket 10..30 x 10..30 from z 10 up.
  int PocketCore() {
    const int core = Box({0, 0, 0}, {40, 40, 20});
    int pocket = Box({10, 10, 10}, {30, 30, 25});
    EXPECT_EQ(cvxPartBool(2, core, 1, &pocket, 0), 0);
    return core;
  }

  // The pocket core with its wall at x 10 sloping out by the angle (degrees from vertical) from
  // the floor up: a prism of that section along Y cut away.
  int SlopedPocketCore(double degrees) {
    const int core = PocketCore();
    const double run = 15 * std::tan(degrees * 3.14159265358979323846 / 180);
    int section = 0;
    EXPECT_EQ(ostrel::MakePlanarSheet({{{10, 10, 10}, {10, 10, 25}, {10 - run, 10, 25}}}, &section), 0);
    svxExtrudeRec rec{};
    rec.profile = FacesOf(section).at(0);
    rec.end = 20;
    rec.dirFlag = 1;
    rec.dir = {0, 1, 0};
    int prism = 0;
    EXPECT_EQ(cvxPartExtrude(&rec, &prism), 0);
    cvxPartErase(1, &section);
    EXPECT_EQ(cvxPartBool(2, core, 1, &prism, 0), 0);
    // The side walls' pieces on one plane become one face each.
    int h = 0;
    cvxDataInit("CdGeomDefeature", &h);
    svxData d;
    cvxDataZero(&d);
    d.isEntity = 1;
    d.idEntity = core;
    cvxDataSet(h, 3, &d);
    cvxDataZero(&d);
    d.isNumber = 1;
    d.num = 1.0;
    cvxDataSet(h, 25, &d);
    EXPECT_EQ(cvxCmdExec(h), 0);
    return core;
  }

  // The shape's face that repeats the given face (face records within tol), or with near the
  // face on which the given one lies; 0 when there is none.
  static int SameFaceOn(int shape, int face, double tol, bool near = false) {
    FaceCmpInfo a{};
    a.faceId = face;
    BuildFaceRecord(&a);
    int found = 0;
    for (int f : FacesOf(shape)) {
      FaceCmpInfo b{};
      b.faceId = f;
      BuildFaceRecord(&b);
      if (!found && (near ? IsFaceNear(b, a, tol) : IsSameFace(b, a, tol))) found = f;
      ReleaseFaceRecord(&b);
    }
    ReleaseFaceRecord(&a);
    return found;
  }
};
