// One pick of the arc picking sub-command in a drawing of N curves: a grid of hole circles of
// three sizes with lines between them, one circle in ten of the picked size. The echo scans the
// visible curves once for the new pick, so it must stay linear in N.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "ostrel.h"
#include "ostrel/form.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

// The drawing; its first circle of radius 5 is the one the user picks.
int MakeDrawing(int n, int* picked) {
  const double radii[3] = {5.0, 3.0, 2.0};
  int matching = 0;
  *picked = 0;
  for (int k = 0; k < n; ++k) {
    const double x = 20.0 * (k % 100), y = 20.0 * (k / 100);
    int id = 0;
    if (k % 2 == 0) {
      svxPoint a{x, y, 0}, b{x + 10, y, 0};
      cvxPartLine2pt(&a, &b, &id);
      continue;
    }
    const double r = k % 10 == 1 ? radii[0] : radii[1 + (k / 2) % 2];
    svxMatrix m;
    cvxMatInit(&m);
    m.xx[0][3] = x, m.xx[1][3] = y;
    cvxPartCirRad(&m, r, &id);
    if (r == radii[0]) {
      ++matching;
      if (!*picked) *picked = id;
    }
  }
  return matching;
}

void BM_AddArcPick(benchmark::State& state) {
  if (!bench::FreshHostWithPlugin("KV_CurveUtil", std::filesystem::temp_directory_path() / "ostrel-bench-addarc")) {
    state.SkipWithError("the curve plug-in does not load");
    return;
  }
  int picked = 0;
  const int matching = MakeDrawing(static_cast<int>(state.range(0)), &picked);
  ostrel::StartCommand("Kv2DTo3DAddArc");
  const int form = ostrel::ActiveDataId();
  for (auto _ : state) {
    state.PauseTiming();
    ostrel::FireCallback(2);  // a fresh pick: nothing written back yet
    ostrel::SetFieldEntities(1, {picked});
    state.ResumeTiming();
    ostrel::Preview();
    state.PauseTiming();
    if (static_cast<int>(ostrel::DataValues(form, 1).size()) != matching)
      state.SkipWithError("the pick did not take every circle of its size");
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
  state.counters["selected"] = matching;
}
BENCHMARK(BM_AddArcPick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
