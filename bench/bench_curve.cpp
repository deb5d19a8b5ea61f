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

// Applies the curve check on ids as a user does, undone after each run.
void TimeKvCheckCurve(benchmark::State& state, const std::vector<int>& ids) {
  std::string err;
  if (ostrel::LoadPlugin(std::string(OSTREL_INSTALL_DIR) + "/KV_CurveUtil.so", &err) != 0) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    ostrel::StartCommand("KvCheckCurve");
    ostrel::SetFieldEntities(1, ids);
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

// The whole command as a user applies it: the duplicates blanked, the open squares marked, the
// history renamed; undone after each run.
void BM_KvCheckCurve(benchmark::State& state) {
  FreshHost();
  const Drawing d = MakeDrawing(static_cast<int>(state.range(0)));
  TimeKvCheckCurve(state, d.all);
}
BENCHMARK(BM_KvCheckCurve)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Dense drawings, every curve within 1 mm of others: a grid of short lines 0.2 apart end to
// end and 0.5 apart side by side (each line a chain of its own), and cells 10 wide, 0.5 apart,
// each a closed square hatched at 45 degrees every 0.7 (each stroke a chain of its own, its
// ends on the square's sides). About n curves.
std::vector<int> MakeGrid(int n) {
  std::vector<int> ids;
  for (int k = 0; k < n; ++k) {
    const double x = (k % 100) * 1.0, y = (k / 100) * 0.5;
    ids.push_back(Line({x, y, 0}, {x + 0.8, y, 0}));
  }
  return ids;
}

std::vector<int> MakeHatch(int n) {
  std::vector<int> ids;
  for (int cell = 0; static_cast<int>(ids.size()) < n; ++cell) {
    const double x0 = (cell % 40) * 10.5, y0 = (cell / 40) * 10.5;
    for (int id : std::vector<int>{Line({x0, y0, 0}, {x0 + 10, y0, 0}), Line({x0 + 10, y0, 0}, {x0 + 10, y0 + 10, 0}),
                                   Line({x0 + 10, y0 + 10, 0}, {x0, y0 + 10, 0}), Line({x0, y0 + 10, 0}, {x0, y0, 0})})
      ids.push_back(id);
    // The strokes y - x = c, clipped to the square.
    for (double c = -10 + 0.35; c < 10 && static_cast<int>(ids.size()) < n; c += 0.7) {
      const double xa = std::max(0.0, -c), xb = std::min(10.0, 10 - c);
      ids.push_back(Line({x0 + xa, y0 + xa + c, 0}, {x0 + xb, y0 + xb + c, 0}));
    }
  }
  std::mt19937 rng(3);
  std::shuffle(ids.begin(), ids.end(), rng);
  return ids;
}

using DenseDrawing = std::vector<int> (*)(int);

// The floor for the same drawing: every end point read once, sorted by its column of the
// tolerance's width and by y, and each end paired with the ends within the tolerance found by
// binary search in its own column and the next.
void BM_SweepBaseline(benchmark::State& state, DenseDrawing make) {
  FreshHost();
  const std::vector<int> ids = make(static_cast<int>(state.range(0)));
  const double tol = 0.01;
  for (auto _ : state) {
    std::vector<std::pair<std::pair<long, double>, svxPoint>> ends;
    ends.reserve(2 * ids.size());
    for (int id : ids) {
      svxPoint s{}, e{};
      cvxEntEndPnt(id, &s, &e);
      for (const svxPoint& p : {s, e}) ends.push_back({{std::lround(std::floor(p.x / tol)), p.y}, p});
    }
    std::sort(ends.begin(), ends.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    long pairs = 0;
    for (size_t i = 0; i < ends.size(); ++i)
      for (long column : {ends[i].first.first, ends[i].first.first + 1}) {
        auto it = std::lower_bound(ends.begin(), ends.end(), std::make_pair(column, ends[i].second.y - tol),
                                   [](const auto& a, const auto& key) { return a.first < key; });
        for (; it != ends.end() && it->first.first == column && it->first.second <= ends[i].second.y + tol; ++it)
          pairs += &*it != &ends[i] && cvxPntDist(&it->second, &ends[i].second) <= tol;
      }
    benchmark::DoNotOptimize(pairs);
  }
  state.SetComplexityN(state.range(0));
}

void BM_CheckClosedLoopsDense(benchmark::State& state, DenseDrawing make) {
  FreshHost();
  const std::vector<int> ids = make(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<int> work = ids;
    if (CheckClosedLoops(static_cast<int>(work.size()), work.data(), 0.01, 0) != 0)
      state.SkipWithError("the strokes are open");
  }
  state.SetComplexityN(state.range(0));
}

void BM_FindOverlapCrvsDense(benchmark::State& state, DenseDrawing make) {
  FreshHost();
  const std::vector<int> ids = make(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int keptCount = 0, dupCount = 0;
    HostIdArray kept = nullptr, dups = nullptr;
    FindOverlapCrvs(static_cast<int>(ids.size()), ids.data(), &keptCount, &kept, &dupCount, &dups, 0.01);
    if (dupCount != 0) state.SkipWithError("no curve lies on another");
    cvxMemFree(kept);
    cvxMemFree(dups);
  }
  state.SetComplexityN(state.range(0));
}

#define DENSE_BENCH(fn, drawing)                                                                     \
  BENCHMARK_CAPTURE(fn, drawing, Make##drawing)                                                      \
      ->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)                 \
      ->Complexity(benchmark::oNLogN)
DENSE_BENCH(BM_SweepBaseline, Grid);
DENSE_BENCH(BM_SweepBaseline, Hatch);
DENSE_BENCH(BM_CheckClosedLoopsDense, Grid);
DENSE_BENCH(BM_CheckClosedLoopsDense, Hatch);
DENSE_BENCH(BM_FindOverlapCrvsDense, Grid);
DENSE_BENCH(BM_FindOverlapCrvsDense, Hatch);

// The whole command on the hatch, as a user applies it: every stroke's ends marked.
void BM_KvCheckCurveHatch(benchmark::State& state) {
  FreshHost();
  const std::vector<int> ids = MakeHatch(static_cast<int>(state.range(0)));
  TimeKvCheckCurve(state, ids);
}
BENCHMARK(BM_KvCheckCurveHatch)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
