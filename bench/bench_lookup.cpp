// Lookups in a growing part: listing the shapes or points and picking by point must grow
// slower than the number of entities (a box brings 19: the shape, 6 faces, 12 edges).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"

namespace {

constexpr double kPitch = 20.0;  // boxes of 10 mm on a 20 mm grid, 100 to a row

// A part of `boxes` boxes and `points` points, made once and kept while the benches of one
// family ask for the same part (the lookups change nothing).
void UsePart(int boxes, int points) {
  static std::pair<int, int> made{-1, -1};
  if (made == std::make_pair(boxes, points)) return;
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-lookup").string();
  std::filesystem::create_directories(dir);
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
  for (int i = 0; i < boxes; ++i) {
    const double x = (i % 100) * kPitch, y = (i / 100) * kPitch;
    int id = 0;
    ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + 10, y + 10, 10}, &id);
  }
  for (int i = 0; i < points; ++i) {
    const svxPoint p{(i % 100) * kPitch + 5, (i / 100) * kPitch + 5, 20};
    int id = 0;
    cvxPartPnt(&p, &id);
  }
  made = {boxes, points};
}

template <class Query>
void Listing(benchmark::State& state, int boxes, int points, Query query) {
  UsePart(boxes, points);
  for (auto _ : state) {
    int count = 0, *ids = nullptr;
    query(&count, &ids);
    benchmark::DoNotOptimize(count);
    cvxMemFree(ids);
  }
  state.SetComplexityN(19 * boxes + points);
}

// 100 shapes listed while the part grows by N boxes' worth of points around them.
void BM_ListShapesAmongPoints(benchmark::State& state) {
  Listing(state, 100, 19 * (int)state.range(0),
          [](int* n, int** ids) { cvxPartInqShapes(0, 0, n, ids); });
}
BENCHMARK(BM_ListShapesAmongPoints)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

// 100 points listed in a part of N boxes.
void BM_ListPointsAmongShapes(benchmark::State& state) {
  Listing(state, (int)state.range(0), 100, [](int* n, int** ids) { cvxPartInqPoints(n, ids); });
}
BENCHMARK(BM_ListPointsAmongShapes)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

// A click somewhere over a part of N boxes, taking a shape or a face.
void Picks(benchmark::State& state, int cls) {
  const int n = (int)state.range(0);
  UsePart(n, 0);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(0, 100 * kPitch), y(0, ((n + 99) / 100) * kPitch);
  std::vector<svxPoint> clicks;
  for (int i = 0; i < 64; ++i) clicks.push_back({x(rng), y(rng), 12});
  int id = 0;
  ostrel::PickNearest(clicks[0], cls, &id);  // the first pick boxes the part
  size_t k = 0;
  for (auto _ : state) {
    ostrel::PickNearest(clicks[k++ % clicks.size()], cls, &id);
    benchmark::DoNotOptimize(id);
  }
  state.SetComplexityN(19 * n);
}

void BM_PickShapeByPoint(benchmark::State& state) { Picks(state, 42); }
BENCHMARK(BM_PickShapeByPoint)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oLogN);

void BM_PickFaceByPoint(benchmark::State& state) { Picks(state, 43); }
BENCHMARK(BM_PickFaceByPoint)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oLogN);

}  // namespace

BENCHMARK_MAIN();
