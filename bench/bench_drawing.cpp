// The clean-up of one drawing view as the view grows: a plate outline drawn in collinear pieces
// around a grid of small closed pockets, with every tenth pocket side drawn twice.
#include <benchmark/benchmark.h>

#include <cmath>

#include "CurveHelpers.h"
#include "ViewCleanup.h"
#include "curve_bench_support.h"

namespace {

IdList MakeView(int n) {
  IdList ids;
  const int pockets = std::max(1, n / 5);
  const int side = static_cast<int>(std::ceil(std::sqrt(pockets)));
  const double size = 20.0 * side + 20.0;
  // The outline in n / 5 pieces shared out over its four sides.
  const int pieces = std::max(4, n - 4 * pockets);
  const int perSide = std::max(1, pieces / 4);
  const svxPoint corners[5] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}, {0, 0, 0}};
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < perSide; ++k) {
      const double t0 = double(k) / perSide, t1 = double(k + 1) / perSide;
      const svxPoint a = corners[s], b = corners[s + 1];
      ids.push_back(BenchLine({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0, 0},
                              {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1, 0}));
    }
  for (int p = 0; p < pockets; ++p) {
    const double x = 20.0 + 20.0 * (p % side), y = 20.0 + 20.0 * (p / side);
    ids.push_back(BenchLine({x, y, 0}, {x + 10, y, 0}));
    ids.push_back(BenchLine({x + 10, y, 0}, {x + 10, y + 10, 0}));
    ids.push_back(BenchLine({x + 10, y + 10, 0}, {x, y + 10, 0}));
    ids.push_back(BenchLine({x, y + 10, 0}, {x, y, 0}));
    if (p % 10 == 0) ids.push_back(BenchLine({x, y, 0}, {x + 10, y, 0}));
  }
  return ids;
}

void BM_CleanViewCrvs(benchmark::State& state) {
  FreshCurveHost("bench_drawing");
  const IdList view = MakeView(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    IdList out = CleanViewCrvs(view, true, true, 0.01);
    if (out.size() != 4) state.SkipWithError("the outline did not come out as four sides");
    state.PauseTiming();
    EraseEntVec(out);
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
  state.counters["curves"] = static_cast<double>(view.size());
}
BENCHMARK(BM_CleanViewCrvs)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace

BENCHMARK_MAIN();
