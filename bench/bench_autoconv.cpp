// The three-view construction of a generated plate with N through holes: the views' prisms,
// the holes recognised from circles and side lines, the duplicate matching and one boolean
// removal with every hole as a tool.
#include <benchmark/benchmark.h>

#include <cmath>

#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "ThreeViewSolid.h"
#include "curve_bench_support.h"
#include "ostrel/part.h"

namespace {

constexpr double kPitch = 20.0, kRadius = 3.0, kHeight = 20.0;

void SetStyle(int id, unsigned char style) {
  svxLineAt at{};
  cvxEntLineAtGet(id, &at);
  at.style = style;
  cvxEntLineAtSet(&at, 1, &id);
}

IdList Rect(double x0, double y0, double x1, double y1) {
  return {BenchLine({x0, y0, 0}, {x1, y0, 0}), BenchLine({x1, y0, 0}, {x1, y1, 0}),
          BenchLine({x1, y1, 0}, {x0, y1, 0}), BenchLine({x0, y1, 0}, {x0, y0, 0})};
}

struct Views {
  IdList mainView, top, right;
};

// Layout 0: the main view at the origin, the top view above it, the right view beside it. The
// holes stand on a grid of cols x rows; the main view shows each column's side lines and axis.
Views MakePlate(int n) {
  const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(n))));
  const int rows = (n + cols - 1) / cols;
  const double w = kPitch * (cols + 1), d = kPitch * (rows + 1);
  Views v;
  v.mainView = Rect(0, 0, w, kHeight);
  for (int c = 0; c < cols; ++c) {
    const double x = kPitch * (c + 1);
    for (double side : {x - kRadius, x + kRadius}) {
      const int l = BenchLine({side, 0, 0}, {side, kHeight, 0});
      SetStyle(l, 1);
      v.mainView.push_back(l);
    }
    const int axis = BenchLine({x, -3, 0}, {x, kHeight + 3, 0});
    SetStyle(axis, 3);
    v.mainView.push_back(axis);
  }
  const double y0 = kHeight + 50;
  v.top = Rect(0, y0, w, y0 + d);
  for (int k = 0; k < n; ++k) {
    svxMatrix m;
    cvxMatInit(&m);
    m.xx[0][3] = kPitch * (k % cols + 1);
    m.xx[1][3] = y0 + kPitch * (k / cols + 1);
    int circle = 0;
    cvxPartCirRad(&m, kRadius, &circle);
    v.top.push_back(circle);
  }
  v.right = Rect(w + 50, 0, w + 50 + d, kHeight);
  return v;
}

void BM_MakeSolidsFromViews(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    FreshCurveHost("bench_autoconv");
    VgKv2DTo3DLayType = 0;
    const Views v = MakePlate(n);
    state.ResumeTiming();
    MakeSolidsFromViews(v.mainView, v.top, v.right, 0.01, nullptr, false);
    state.PauseTiming();
    int count = 0;
    int* shapes = nullptr;
    cvxPartInqShapes(0, 0, &count, &shapes);
    cvxMemFree(shapes);
    if (count != 1) state.SkipWithError("the plate did not come out as one solid");
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  state.counters["holes"] = n;
}
BENCHMARK(BM_MakeSolidsFromViews)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace

BENCHMARK_MAIN();
