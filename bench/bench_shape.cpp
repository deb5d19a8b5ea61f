// Cost of the undercut search on generated products of N faces: rows of ribs, each with a slot
// through its side (one undercut per rib). With the window over faces sorted by xmin and the
// kept ray intersectors it must grow about as N log N.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

using FindFn = int (*)(int, const int*, double, int*, int**, svxPoint**);

// The shape plug-in loaded into a fresh host whose settings stay in a folder of the bench.
FindFn FreshHostWithShapePlugin() {
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-shape").string();
  std::filesystem::create_directories(dir + "/registry");
  setenv("OSTREL_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
  const std::string lib = std::string(OSTREL_INSTALL_DIR) + "/KV_ShapeUtil.so";
  if (ostrel::LoadPlugin(lib) != 0) return nullptr;
  void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  void* f = h ? dlsym(h, "FindUndercutFaces") : nullptr;
  if (h) dlclose(h);
  return reinterpret_cast<FindFn>(f);
}

using Polygon = std::vector<svxPoint>;

Polygon Horizontal(double x0, double y0, double x1, double y1, double z) {
  return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}
Polygon AcrossY(double x0, double x1, double y, double z0, double z1) {
  return {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
}
Polygon AcrossX(double x, double y0, double y1, double z0, double z1) {
  return {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}};
}

// One rib, 10 long, 6 thick and 8 high, with a slot (x 3..7, z 3..5) through it along Y:
// 16 faces, 8 of them vertical.
void Rib(double x, double y, std::vector<Polygon>& faces) {
  faces.push_back(Horizontal(x, y, x + 10, y + 6, 8));
  faces.push_back(Horizontal(x, y, x + 10, y + 6, 0));
  faces.push_back(Horizontal(x + 3, y, x + 7, y + 6, 5));
  faces.push_back(Horizontal(x + 3, y, x + 7, y + 6, 3));
  faces.push_back(AcrossX(x + 3, y, y + 6, 3, 5));
  faces.push_back(AcrossX(x + 7, y, y + 6, 3, 5));
  for (double side : {y, y + 6}) {
    faces.push_back(AcrossY(x, x + 3, side, 0, 8));
    faces.push_back(AcrossY(x + 7, x + 10, side, 0, 8));
    faces.push_back(AcrossY(x + 3, x + 7, side, 5, 8));
    faces.push_back(AcrossY(x + 3, x + 7, side, 0, 3));
  }
  faces.push_back(AcrossX(x, y, y + 6, 0, 8));
  faces.push_back(AcrossX(x + 10, y, y + 6, 0, 8));
}

// About n faces in ribs laid out in rows four times longer than the grid is deep.
std::vector<int> Product(int n) {
  const int ribs = std::max(1, n / 16);
  const int rows = std::max(1, static_cast<int>(std::round(std::sqrt(ribs / 4.0))));
  std::vector<Polygon> polygons;
  for (int i = 0; i < ribs; ++i) Rib((i / rows) * 14.0, (i % rows) * 10.0, polygons);
  int sheet = 0;
  if (ostrel::MakePlanarSheet(polygons, &sheet, false) != 0) return {};
  int count = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(sheet, &count, &ids);
  std::vector<int> faces(ids, ids + count);
  cvxMemFree(ids);
  // Meshing belongs to the host's first look at the part, not to the search.
  int facets = 0;
  svxFacet* f = nullptr;
  cvxPartInqFaceFacets(faces[0], &facets, &f);
  cvxMemFree(f);
  return faces;
}

void BM_FindUndercutFaces(benchmark::State& state) {
  FindFn find = FreshHostWithShapePlugin();
  if (!find) {
    state.SkipWithError("the shape plug-in did not load");
    return;
  }
  const std::vector<int> faces = Product(static_cast<int>(state.range(0)));
  int blocksMade = 0;
  for (auto _ : state) {
    int count = 0;
    int* blocks = nullptr;
    svxPoint* anchors = nullptr;
    find(static_cast<int>(faces.size()), faces.data(), 0.01, &count, &blocks, &anchors);
    state.PauseTiming();
    blocksMade = count;
    if (count > 0) cvxPartErase(count, blocks);
    cvxMemFree(blocks);
    cvxMemFree(anchors);
    state.ResumeTiming();
  }
  state.counters["faces"] = static_cast<double>(faces.size());
  state.counters["blocks"] = blocksMade;
  state.SetComplexityN(static_cast<int64_t>(faces.size()));
}
BENCHMARK(BM_FindUndercutFaces)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
