// Cost of the face grouping of the modeling commands over N picked entities: the faces of N / 6
// boxes (a group per box, its faces picked box after box in reverse so that each layer scans the
// whole list), and N short lines apart from each other (a group each). Every test asks the host
// again for what it compares, so the walk is quadratic in N and must grow no faster.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "../electrode/src/modeling/FaceGroup.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

bool FreshHost() {
  return bench::FreshHostWithPlugin("KV_ElecUtil", std::filesystem::temp_directory_path() / "ostrel-bench-facegroup") !=
         nullptr;
}

std::vector<int> BoxFaces(int n) {
  std::vector<int> faces;
  for (int i = 0; faces.size() < static_cast<size_t>(n); ++i) {
    int id = 0;
    const double x = (i % 50) * 20.0, y = (i / 50) * 20.0;
    ostrel::MakeBox({x, y, 0}, {x + 10, y + 10, 10}, &id);
    int count = 0, *ids = nullptr;
    cvxPartInqShapeFaces(id, &count, &ids);
    for (int k = count - 1; k >= 0 && faces.size() < static_cast<size_t>(n); --k) faces.push_back(ids[k]);
    cvxMemFree(ids);
  }
  return faces;
}

std::vector<int> Lines(int n) {
  std::vector<int> lines;
  for (int i = 0; i < n; ++i) {
    const svxPoint a{(i % 100) * 5.0, (i / 100) * 5.0, 0}, b{a.x + 2, a.y, 0};
    int id = 0;
    cvxPartLine2pt(&a, &b, &id);
    lines.push_back(id);
  }
  return lines;
}

void BM_GroupConnectedFaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!FreshHost()) return state.SkipWithError("no host");
  const std::vector<int> faces = BoxFaces(n);
  EntGroups groups;
  GroupConnectedFaces(n, faces.data(), groups);  // the host meshes each face on its first box
  for (auto _ : state) {
    GroupConnectedFaces(n, faces.data(), groups);
    benchmark::DoNotOptimize(groups.data());
  }
  // A box whose faces the count cuts short may leave two unjoined faces.
  if (groups.size() < static_cast<size_t>(n / 6) || groups.size() > static_cast<size_t>(n / 6 + 2))
    state.SkipWithError("a group per box expected");
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}

void BM_GroupNearbyFaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!FreshHost()) return state.SkipWithError("no host");
  const std::vector<int> lines = Lines(n);
  EntGroups groups;
  for (auto _ : state) {
    GroupNearbyFaces(n, lines.data(), 0.5, groups);
    benchmark::DoNotOptimize(groups.data());
  }
  if (groups.size() != static_cast<size_t>(n)) state.SkipWithError("a group per line expected");
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}

BENCHMARK(BM_GroupConnectedFaces)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
BENCHMARK(BM_GroupNearbyFaces)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
