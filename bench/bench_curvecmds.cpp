// Cost of the curve commands on many curves: trimming at crossings must stay near n log n + k,
// the intersection curves linear in the part's faces, the joining walk near n log n when most
// exact distances are ruled out by boxes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TrimCurves.h"
#include "ostrel.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "curve_bench_support.h"

namespace {

void FreshHost() { FreshCurveHost("ostrel-bench-curvecmds"); }

int Line(svxPoint a, svxPoint b) { return BenchLine(a, b); }

// n short segments in crosses of two, one crossing per cross, the crosses apart on a grid.
std::vector<int> Crosses(int n) {
  std::vector<int> ids;
  for (int i = 0; i < n / 2; ++i) {
    const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
    ids.push_back(Line({x, y + 2, 0}, {x + 4, y + 2, 0}));
    ids.push_back(Line({x + 2, y, 0}, {x + 2, y + 4, 0}));
  }
  return ids;
}

int CountOfClass(int cls) {
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(0, cls, &n, &ids);
  cvxMemFree(ids);
  return n;
}

void BM_TrimCurvesAtIntersections(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    FreshHost();
    const std::vector<int> ids = Crosses(n);
    state.ResumeTiming();
    TrimCurvesAtIntersections(static_cast<int>(ids.size()), ids.data(), true);
    state.PauseTiming();
    // Every cross: four pieces and its point.
    if (CountOfClass(VX_CLASS_ANY) != 5 * (n / 2)) {
      state.SkipWithError("wrong pieces or points");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_TrimCurvesAtIntersections)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// k long lines across and k down, 1 apart: k * k crossings, each line crossed k times. Every
// line's box spans the whole grid along its own axis, so an index of the crossings by x alone
// walks all of them for each line across.
void BM_TrimLongLineGrid(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    FreshHost();
    std::vector<int> ids;
    for (int i = 0; i < k; ++i) {
      ids.push_back(Line({-1, double(i), 0}, {double(k), double(i), 0}));
      ids.push_back(Line({double(i), -1, 0}, {double(i), double(k), 0}));
    }
    state.ResumeTiming();
    TrimCurvesAtIntersections(static_cast<int>(ids.size()), ids.data(), false);
    state.PauseTiming();
    if (CountOfClass(VX_CLASS_ANY) != 2 * k * (k + 1)) {
      state.SkipWithError("wrong pieces");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(k * k);
}
BENCHMARK(BM_TrimLongLineGrid)->Arg(20)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

bool LoadCurvePlugin(benchmark::State& state) {
  std::string err;
  if (ostrel::LoadPlugin(std::string(OSTREL_INSTALL_DIR) + "/KV_CurveUtil.so", &err) == 0) return true;
  state.SkipWithError(err.c_str());
  return false;
}

// A row of n / 6 boxes 10 apart, cut by the top face of the first one: its four sides meet it,
// every other face is ruled out by its box.
void BM_KvMakeIntCrvs(benchmark::State& state) {
  FreshHost();
  const int faces = static_cast<int>(state.range(0));
  int first = 0;
  for (int i = 0; i < faces / 6; ++i) {
    int id = 0;
    ostrel::MakeBox({i * 20.0, 0, 0}, {i * 20.0 + 10, 10, 10}, &id);
    if (i == 0) first = id;
  }
  int n = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(first, &n, &ids);
  int top = 0;
  for (int k = 0; k < n; ++k) {
    svxBndBox b{};
    cvxEntBndBox(ids[k], &b);
    if (b.zMin > 9.99) top = ids[k];
  }
  cvxMemFree(ids);
  if (!LoadCurvePlugin(state)) return;
  // The faces' facets are made once, when first asked for; a first run outside the timing
  // leaves only the command's own work to measure.
  ostrel::StartCommand("KvMakeIntCrvs");
  ostrel::SetFieldEntities(1, {top});
  ostrel::Apply();
  cvxUndoRedo(1);
  ostrel::EndAllCommands();
  for (auto _ : state) {
    ostrel::StartCommand("KvMakeIntCrvs");
    ostrel::SetFieldEntities(1, {top});
    int result = -1;
    ostrel::Apply(&result);
    state.PauseTiming();
    if (result != 0) {
      state.SkipWithError("no intersection curves");
      break;
    }
    cvxUndoRedo(1);
    ostrel::EndAllCommands();
    ostrel::ClearLog();
    state.ResumeTiming();
  }
  ostrel::UnloadAllPlugins();
  state.SetComplexityN(faces);
}
BENCHMARK(BM_KvMakeIntCrvs)->RangeMultiplier(10)->Range(60, 6000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// n lines 0.05 apart end to end: every one its own chain, no gap worth a blend, so the command
// is the nearest-neighbour walk.
void BM_KvMakeOneCurveWalk(benchmark::State& state) {
  FreshHost();
  const int n = static_cast<int>(state.range(0));
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 50) * 10.05, y = (i / 50) * 10.0;
    ids.push_back(Line({x, y, 0}, {x + 10, y, 0}));
  }
  if (!LoadCurvePlugin(state)) return;
  for (auto _ : state) {
    ostrel::StartCommand("KvMakeOneCurve");
    ostrel::SetFieldEntities(1, ids);
    int result = -1;
    ostrel::Apply(&result);
    state.PauseTiming();
    ostrel::EndAllCommands();
    ostrel::ClearLog();
    state.ResumeTiming();
  }
  ostrel::UnloadAllPlugins();
  state.SetComplexityN(n);
}
BENCHMARK(BM_KvMakeOneCurveWalk)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
