// The clean-up of one drawing view as the view grows: a plate outline drawn in collinear pieces
// around a grid of small closed pockets, with every tenth pocket side drawn twice. The joining of
// curves that continue each other on its own: one long edge broken into many pieces, and a dense
// view of pockets whose sides are each drawn in four pieces, beside the baseline of reading every
// curve's box and length once, which any join does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "BoxRound.h"
#include "CurveHelpers.h"
#include "JoinCrvs.h"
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

// A straight edge of n pieces of 1 mm.
IdList BrokenEdge(int n) {
  IdList ids;
  for (int k = 0; k < n; ++k) ids.push_back(BenchLine({double(k), 0, 0}, {double(k + 1), 0, 0}));
  return ids;
}

// Pockets 10 x 10 on a 20 grid, each side in four pieces: n curves in all, n / 16 pockets.
IdList BrokenPockets(int n) {
  IdList ids;
  const int pockets = std::max(1, n / 16);
  const int side = static_cast<int>(std::ceil(std::sqrt(pockets)));
  for (int p = 0; p < pockets; ++p) {
    const double x = 20.0 * (p % side), y = 20.0 * (p / side);
    const svxPoint c[5] = {{x, y, 0}, {x + 10, y, 0}, {x + 10, y + 10, 0}, {x, y + 10, 0}, {x, y, 0}};
    for (int s = 0; s < 4; ++s)
      for (int k = 0; k < 4; ++k) {
        const double t0 = k / 4.0, t1 = (k + 1) / 4.0;
        ids.push_back(BenchLine({c[s].x + (c[s + 1].x - c[s].x) * t0, c[s].y + (c[s + 1].y - c[s].y) * t0, 0},
                                {c[s].x + (c[s + 1].x - c[s].x) * t1, c[s].y + (c[s + 1].y - c[s].y) * t1, 0}));
      }
  }
  return ids;
}

template <IdList (*Make)(int), size_t kJoined>
void BM_JoinCollinearCrvs(benchmark::State& state) {
  FreshCurveHost("bench_drawing");
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ostrel::ResetModel();
    const IdList curves = Make(n);
    state.ResumeTiming();
    IdList out;
    JoinCollinearCrvs(curves, 0.01, &out);
    const size_t want = kJoined ? kJoined : curves.size() / 4;
    if (out.size() != want) state.SkipWithError("the pieces were not joined into their edges");
  }
  state.SetComplexityN(n);
}
BENCHMARK_TEMPLATE(BM_JoinCollinearCrvs, BrokenEdge, 1)
    ->Name("BM_JoinCollinearCrvs/brokenEdge")->Arg(500)->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();
BENCHMARK_TEMPLATE(BM_JoinCollinearCrvs, BrokenPockets, 0)
    ->Name("BM_JoinCollinearCrvs/pockets")->Arg(2000)->Arg(8000)->Arg(32000)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

// The baseline: every curve's box and length read once.
void BM_JoinBaselineBoxAndLength(benchmark::State& state) {
  FreshCurveHost("bench_drawing");
  const IdList curves = BrokenPockets(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    double sum = 0;
    for (int id : curves) {
      svxBndBox b{};
      GetCurveBndBox(id, &b, nullptr);
      double len = 0;
      cvxCrvLen(id, &len);
      sum += len + b.xMax;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JoinBaselineBoxAndLength)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace

BENCHMARK_MAIN();
