// Cost of the electrode body from a multi-face sheet on a pocket of N burning faces (its floor,
// its walls and dimples in the floor). The body's faces are matched against the sheet's
// pairwise, so the run grows about with N squared; each face's record is read from the host once.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;
using Model3Fn = int (*)(int, int, const int*, double, bool, int);

std::vector<int> Take(int n, int* ids) {
  std::vector<int> out(ids, ids + (ids ? n : 0));
  cvxMemFree(ids);
  return out;
}

// A fresh host with the electrode plug-in loaded; its builder.
Model3Fn LoadBuilder() {
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", fs::temp_directory_path() / "ostrel-bench-electrode");
  return bench::PluginFunction<Model3Fn>(lib, "ElecAutoModeling3");
}

// A block with a pocket 10..190 square, 10 deep, whose floor holds `dimples` square dimples 2
// deep; the pocket's faces: floor, four walls and five faces per dimple.
std::vector<int> DimpledPocket(int dimples, int* core) {
  ostrel::MakeBox({0, 0, 0}, {200, 200, 20}, core);
  int cut = 0;
  ostrel::MakeBox({10, 10, 10}, {190, 190, 25}, &cut);
  cvxPartBool(2, *core, 1, &cut, 0);
  for (int k = 0; k < dimples; ++k) {
    const double x = 30 + 30 * (k % 5), y = 30 + 30 * (k / 5);
    ostrel::MakeBox({x, y, 8}, {x + 6, y + 6, 11}, &cut);
    cvxPartBool(2, *core, 1, &cut, 0);
  }
  int n = 0, *faces = nullptr;
  cvxPartInqShapeFaces(*core, &n, &faces);
  std::vector<int> burning;
  for (int f : Take(n, faces)) {
    svxBndBox b;
    cvxEntBndBox(f, &b);
    if (b.xMin > 9 && b.xMax < 191 && b.yMin > 9 && b.yMax < 191 && b.zMin > 7 && b.zMax < 20.5) burning.push_back(f);
  }
  return burning;
}

void BM_ElecAutoModeling3(benchmark::State& state) {
  const int faces = static_cast<int>(state.range(0));
  Model3Fn model3 = LoadBuilder();
  if (!model3) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  int core = 0;
  const std::vector<int> burning = DimpledPocket((faces - 5) / 5, &core);
  if (static_cast<int>(burning.size()) != faces) {
    state.SkipWithError("the pocket has not the faces asked for");
    return;
  }
  svxMatrix identity;
  cvxMatInit(&identity);
  for (auto _ : state) {
    state.PauseTiming();
    int n = 0, *copies = nullptr;
    cvxPartCopyTransformList(faces, burning.data(), &identity, &n, &copies);
    const std::vector<int> sheetShape = Take(n, copies);
    cvxPartInqShapeFaces(sheetShape.at(0), &n, &copies);
    const std::vector<int> sheet = Take(n, copies);
    const int start = cvxOpCount();
    state.ResumeTiming();
    if (model3(core, faces, sheet.data(), 0.5, false, 0) != 1) state.SkipWithError("no body");
    state.PauseTiming();
    int made = 0, *shapes = nullptr;
    cvxEntNewList(start, VX_CLASS_SHAPE, &made, &shapes);
    for (int s : Take(made, shapes)) cvxPartErase(1, &s);
    state.ResumeTiming();
  }
  state.SetComplexityN(faces);
  ostrel::UnloadAllPlugins();
}
BENCHMARK(BM_ElecAutoModeling3)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
