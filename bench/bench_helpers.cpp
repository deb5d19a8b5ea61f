// Cost of the common library's geometry helpers on whole parts: curve chains over N curves,
// boxes over N faces and circle fits over N arcs. Each must grow about linearly with N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "BoxRound.h"
#include "CurveChain.h"
#include "CurveTest.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

void FreshHost() {
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-helpers").string();
  std::filesystem::create_directories(dir);
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
}

svxPoint Cell(int i) { return {(i % 100) * 20.0, (i / 100) * 20.0, 0}; }

// N lines: the sides of N / 4 squares on a grid, listed in a shuffled order.
std::vector<int> ShuffledSquares(int n) {
  std::vector<int> ids;
  for (int i = 0; i < n / 4; ++i) {
    const svxPoint o = Cell(i);
    const svxPoint c[4] = {o, {o.x + 10, o.y, 0}, {o.x + 10, o.y + 10, 0}, {o.x, o.y + 10, 0}};
    for (int k = 0; k < 4; ++k) {
      int id = 0;
      cvxPartLine2pt(&c[k], &c[(k + 1) % 4], &id);
      ids.push_back(id);
    }
  }
  std::mt19937 rng(7);
  std::shuffle(ids.begin(), ids.end(), rng);
  return ids;
}

// count boxes on the grid, 10 mm cubes.
std::vector<int> GridBoxes(int count) {
  std::vector<int> shapes;
  for (int i = 0; i < count; ++i) {
    const svxPoint o = Cell(i);
    int shape = 0;
    ostrel::MakeBox(o, {o.x + 10, o.y + 10, 10}, &shape);
    shapes.push_back(shape);
  }
  return shapes;
}

void BM_BuildCurveChains(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FreshHost();
  const std::vector<int> ids = ShuffledSquares(n);
  for (auto _ : state) {
    std::vector<int> work = ids, sizes;
    BuildCurveChains(sizes, static_cast<int>(work.size()), work.data(), 0.01);
    if (sizes.size() != ids.size() / 4) state.SkipWithError("wrong chain count");
    benchmark::DoNotOptimize(sizes.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_BuildCurveChains)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The box of N faces (N / 6 boxes), from their facets.
void BM_FacesBndBox(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FreshHost();
  std::vector<int> faces;
  for (int shape : GridBoxes((n + 5) / 6)) {
    int count = 0, *list = nullptr;
    cvxPartInqShapeFaces(shape, &count, &list);
    faces.insert(faces.end(), list, list + count);
    cvxMemFree(list);
  }
  faces.resize(n);
  svxBndBox warm;
  GetEntsBndBox(n, faces.data(), &warm, nullptr);  // meshing happens once, outside the figures
  for (auto _ : state) {
    svxBndBox box;
    GetEntsBndBox(n, faces.data(), &box, nullptr);
    benchmark::DoNotOptimize(box);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_FacesBndBox)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The smallest box about Z of N / 6 boxes (91 turned boxes of N faces).
void BM_MinVolumeBox(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FreshHost();
  const std::vector<int> shapes = GridBoxes(n / 6);
  svxBndBox warm;
  GetEntsBndBox(static_cast<int>(shapes.size()), shapes.data(), &warm, nullptr);
  for (auto _ : state) {
    svxMatrix frame;
    svxBndBox box;
    GetMinVolumeBox(static_cast<int>(shapes.size()), shapes.data(), &frame, &box);
    benchmark::DoNotOptimize(box);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MinVolumeBox)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Curvature of N arcs and N splines: the circle fits of a whole part's curves.
void BM_CircleFits(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FreshHost();
  std::vector<int> curves;
  for (int i = 0; i < n; ++i) {
    const svxPoint o = Cell(i);
    int id = 0;
    if (i % 2)
      ostrel::MakeArc(o, {0, 0, 1}, 5, 0, 120, &id);
    else
      ostrel::MakeSplineThrough({o, {o.x + 3, o.y + 2, 0}, {o.x + 6, o.y + 2.5, 0}, {o.x + 9, o.y, 0}}, &id, 62);
    curves.push_back(id);
  }
  const svxPoint at{0, 0, 0};
  for (auto _ : state)
    for (int id : curves) benchmark::DoNotOptimize(GetCurvatureRadius(at, id) + GetCurveRadius(id));
  state.SetComplexityN(n);
}
BENCHMARK(BM_CircleFits)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
