// Cost of the surface plug-in's loop chaining over the edges of a face with N holes (a grid of
// end points in place of a scan of every free edge), of the whole hole filling on such a face,
// and of the duplicate-face check over N faces (only faces whose boxes lie within 0.5 of each
// other compared). All must grow about as N log N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "HoleFilling.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

int Line(const svxPoint& a, const svxPoint& b) {
  int id = 0;
  cvxPartLine2pt(&a, &b, &id);
  return id;
}

// The loops of a plate with n square holes on a 10 mm grid, its outer loop first, the hole
// edges after it in shuffled order as a host may list them.
std::vector<int> LoopEdges(int n) {
  const int side = 1 + static_cast<int>(std::sqrt(n));
  const double size = 10.0 * side + 10.0;
  std::vector<int> ids = {Line({0, 0, 0}, {size, 0, 0}), Line({size, 0, 0}, {size, size, 0}),
                          Line({size, size, 0}, {0, size, 0}), Line({0, size, 0}, {0, 0, 0})};
  std::vector<int> holes;
  for (int i = 0; i < n; ++i) {
    const double x = 10.0 * (i % side) + 7.0, y = 10.0 * (i / side) + 7.0;
    holes.push_back(Line({x, y, 0}, {x + 4, y, 0}));
    holes.push_back(Line({x + 4, y + 4, 0}, {x + 4, y, 0}));
    holes.push_back(Line({x + 4, y + 4, 0}, {x, y + 4, 0}));
    holes.push_back(Line({x, y, 0}, {x, y + 4, 0}));
  }
  std::shuffle(holes.begin(), holes.end(), std::mt19937(5));
  ids.insert(ids.end(), holes.begin(), holes.end());
  return ids;
}

void BM_HoleLoopChains(benchmark::State& state) {
  if (!bench::FreshHostWithPlugin("KV_SurfUtil", std::filesystem::temp_directory_path() / "ostrel-bench-surface"))
    return state.SkipWithError("no surface plug-in");
  const std::vector<int> edges = LoopEdges(static_cast<int>(state.range(0)));
  std::vector<int> sizes;
  for (auto _ : state) {
    std::vector<int> ids = edges;
    surface::BuildCurveChains(sizes, static_cast<int>(ids.size()), ids.data(), 0.01);
    benchmark::DoNotOptimize(ids.data());
  }
  if (static_cast<int>(sizes.size()) != state.range(0) + 1) return state.SkipWithError("wrong loops");
  state.counters["loops"] = static_cast<double>(sizes.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HoleLoopChains)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The whole command on the top of a plate with n square through holes: the chaining, then the
// host's enlargement and division of the face along every hole.
void BM_HoleFilling(benchmark::State& state) {
  if (!bench::FreshHostWithPlugin("KV_SurfUtil", std::filesystem::temp_directory_path() / "ostrel-bench-surface"))
    return state.SkipWithError("no surface plug-in");
  const int n = static_cast<int>(state.range(0));
  const int side = 1 + static_cast<int>(std::sqrt(n));
  const double size = 10.0 * side + 10.0;
  int plate = 0;
  ostrel::MakeBox({0, 0, 0}, {size, size, 5}, &plate);
  std::vector<int> tools;
  for (int i = 0; i < n; ++i) {
    const double x = 10.0 * (i % side) + 7.0, y = 10.0 * (i / side) + 7.0;
    int id = 0;
    ostrel::MakeBox({x, y, -1}, {x + 4, y + 4, 6}, &id);
    tools.push_back(id);
  }
  if (cvxPartBool(2, plate, n, tools.data(), 0) != 0) return state.SkipWithError("no plate");
  int top = 0;
  const svxPoint at{1, 1, 5};
  ostrel::PickNearest(at, VX_CLASS_FACE, &top);
  std::string err;
  size_t patches = 0;
  for (auto _ : state) {
    const int count = cvxOpCount();
    if (ostrel::StartCommand("KvHoleFilling") != 0 || ostrel::SetFieldEntities(1, {top}, {}, &err) != 0 ||
        ostrel::Apply() != 0 || ostrel::EndCommand() != 0)
      return state.SkipWithError("the filling failed");
    int made = 0;
    int* ids = nullptr;
    cvxEntNewList(count, VX_CLASS_FACE, &made, &ids);
    cvxMemFree(ids);
    patches = static_cast<size_t>(made);
    state.PauseTiming();
    cvxUndoRedo(1);
    state.ResumeTiming();
  }
  if (static_cast<int>(patches) != n) return state.SkipWithError("wrong patches");
  state.counters["patches"] = static_cast<double>(patches);
  state.SetComplexityN(n);
}
BENCHMARK(BM_HoleFilling)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// Blocks of six faces on a grid, every fifth block made twice at the same place: each of its
// faces has a partner.
std::vector<int> BlockFaces(int n) {
  std::vector<int> faces;
  const int blocks = n / 6;
  const int side = 1 + static_cast<int>(std::sqrt(blocks));
  for (int i = 0; faces.size() + 6 <= static_cast<size_t>(n) && i < 2 * blocks; ++i) {
    const int k = i / 2;
    if (i % 2 == 1 && k % 5 != 0) continue;
    const double x = 30.0 * (k % side), y = 30.0 * (k / side);
    int box = 0;
    ostrel::MakeBox({x, y, 0}, {x + 10 + (k % 3), y + 10, 10}, &box);
    int count = 0;
    int* ids = nullptr;
    cvxPartInqShapeFaces(box, &count, &ids);
    faces.insert(faces.end(), ids, ids + count);
    cvxMemFree(ids);
  }
  return faces;
}

void BM_CheckSurface(benchmark::State& state) {
  if (!bench::FreshHostWithPlugin("KV_SurfUtil", std::filesystem::temp_directory_path() / "ostrel-bench-surface"))
    return state.SkipWithError("no surface plug-in");
  const std::vector<int> faces = BlockFaces(static_cast<int>(state.range(0)));
  std::string err;
  auto check = [&] {
    return ostrel::StartCommand("KvCheckSurface") == 0 && ostrel::SetFieldEntities(1, faces, {}, &err) == 0 &&
           ostrel::Apply() == 0 && ostrel::EndCommand() == 0;
  };
  if (!check()) return state.SkipWithError("the check failed");  // the faces are meshed once here
  for (auto _ : state) {
    if (!check()) return state.SkipWithError("the check failed");
  }
  state.counters["faces"] = static_cast<double>(faces.size());
  state.SetComplexityN(static_cast<int64_t>(faces.size()));
}
BENCHMARK(BM_CheckSurface)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
