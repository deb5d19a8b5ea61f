// Cost of the curve check on drawings of N curves: the duplicate search, the closed-loop check
// (many small loops, and one long polyline) and the whole command through the host. Each must
// stay near N log N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CurveChain.h"
#include "CurveNetwork.h"
#include "ostrel.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "curve_bench_support.h"

namespace {

void FreshHost() { FreshCurveHost("ostrel-bench-curve"); }

int Line(svxPoint a, svxPoint b) { return BenchLine(a, b); }

// A drawing of about n curves in cells of five: a square whose bottom is drawn twice, every
// third square with an arc for its top, every seventh without its left side. Shuffled.
struct Drawing {
  std::vector<int> all, kept;
  int twins = 0;
  bool closed = true;
};

Drawing MakeDrawing(int n) {
  Drawing d;
  for (int i = 0; i < n / 5; ++i) {
    const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
    const svxPoint a{x, y, 0}, b{x + 10, y, 0}, c{x + 10, y + 10, 0}, e{x, y + 10, 0};
    std::vector<int> cell = {Line(a, b), Line(b, c)};
    int top = 0;
    if (i % 3 == 0)
      ostrel::MakeArc({x + 5, y + 10, 0}, {0, 0, 1}, 5, 0, 180, &top);
    else
      top = Line(c, e);
    cell.push_back(top);
    if (i % 7 != 0)
      cell.push_back(Line(e, a));
    else
      d.closed = false;
    d.kept.insert(d.kept.end(), cell.begin(), cell.end());
    d.all.insert(d.all.end(), cell.begin(), cell.end());
    d.all.push_back(Line(a, b));
    ++d.twins;
  }
  std::mt19937 rng(11);
  std::shuffle(d.all.begin(), d.all.end(), rng);
  std::shuffle(d.kept.begin(), d.kept.end(), rng);
  return d;
}

void BM_FindOverlapCrvs(benchmark::State& state) {
  FreshHost();
  const Drawing d = MakeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int keptCount = 0, dupCount = 0;
    HostIdArray kept = nullptr, dups = nullptr;
    FindOverlapCrvs(static_cast<int>(d.all.size()), d.all.data(), &keptCount, &kept, &dupCount, &dups, 0.01);
    if (dupCount != d.twins) state.SkipWithError("wrong duplicate count");
    cvxMemFree(kept);
    cvxMemFree(dups);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindOverlapCrvs)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_CheckClosedLoops(benchmark::State& state) {
  FreshHost();
  const Drawing d = MakeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<int> work = d.kept;
    const int closed = CheckClosedLoops(static_cast<int>(work.size()), work.data(), 0.01, 0);
    if (closed != (d.closed ? 1 : 0)) state.SkipWithError("wrong loop result");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckClosedLoops)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// One closed polyline of n short lines round a circle, listed shuffled: one chain of n.
void BM_CheckClosedLoopsOnePolyline(benchmark::State& state) {
  FreshHost();
  const int n = static_cast<int>(state.range(0));
  std::vector<int> ids;
  auto at = [&](int k) {
    const double a = 2 * M_PI * k / n;
    return svxPoint{1000 * std::cos(a), 1000 * std::sin(a), 0};
  };
  for (int k = 0; k < n; ++k) ids.push_back(Line(at(k), at((k + 1) % n)));
  std::mt19937 rng(5);
  std::shuffle(ids.begin(), ids.end(), rng);
  for (auto _ : state) {
    std::vector<int> work = ids;
    if (CheckClosedLoops(n, work.data(), 0.01, 0) != 1) state.SkipWithError("the polyline should close");
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_CheckClosedLoopsOnePolyline)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The whole command as a user applies it: the duplicates blanked, the open squares marked, the
// history renamed; undone after each run.
void BM_KvCheckCurve(benchmark::State& state) {
  FreshHost();
  const Drawing d = MakeDrawing(static_cast<int>(state.range(0)));
  std::string err;
  if (ostrel::LoadPlugin(std::string(OSTREL_INSTALL_DIR) + "/KV_CurveUtil.so", &err) != 0) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    ostrel::StartCommand("KvCheckCurve");
    ostrel::SetFieldEntities(1, d.all);
    int result = -1;
    ostrel::Apply(&result);
    state.PauseTiming();
    cvxUndoRedo(1);
    ostrel::EndAllCommands();
    ostrel::ClearLog();
    state.ResumeTiming();
  }
  ostrel::UnloadAllPlugins();
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KvCheckCurve)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
