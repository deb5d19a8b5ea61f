// Cost of the ray hits on shapes of N faces (axis directions skip far faces by their facet
// box, so the exact intersection runs for a few faces only) and of bolt holes at N positions
// over three plates. Both must stay linear in N.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BoltHole.h"
#include "RayHits.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

void FreshHost() {
  static const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ostrel-bench-bolts";
  std::filesystem::create_directories(dir / "registry");
  setenv("OSTREL_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  ostrel::ResetSession(dir.string());
  ostrel::ResetModel();
}

// A comb plate: a zigzag outline of about n - 2 sides extruded 10 high.
int Comb(int n) {
  const int teeth = std::max(1, (n - 4) / 4);
  std::vector<svxPoint> pts;
  for (int i = 0; i < teeth; ++i) {
    const double x = i * 4.0;
    pts.push_back({x, 0, 0});
    pts.push_back({x + 2, 0, 0});
    pts.push_back({x + 2, 5, 0});
    pts.push_back({x + 4, 5, 0});
  }
  pts.push_back({teeth * 4.0, 0, 0});
  pts.push_back({teeth * 4.0, 20, 0});
  pts.push_back({0, 20, 0});
  std::vector<int> lines;
  for (size_t i = 0; i < pts.size(); ++i) {
    int id = 0;
    cvxPartLine2pt(&pts[i], &pts[(i + 1) % pts.size()], &id);
    lines.push_back(id);
  }
  svxExtrudeRec rec{};
  cvxPartCrvList(static_cast<int>(lines.size()), lines.data(), &rec.profile);
  rec.end = 10;
  int shape = 0;
  cvxPartExtrude(&rec, &shape);
  return shape;
}

void BM_RayHitFaces(benchmark::State& state) {
  FreshHost();
  const int shape = Comb(static_cast<int>(state.range(0)));
  int n = 0, f = 0;
  GetRayHitFaces(shape, {0, 0, -1}, {1, 10, 50}, &n, &f);  // faces meshed once before timing
  for (auto _ : state) {
    n = f = 0;
    GetRayHitFaces(shape, {0, 0, -1}, {1, 10, 50}, &n, &f);
    benchmark::DoNotOptimize(n);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RayHitFaces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

int Plate(double z0, double z1, double size) {
  svxBoxRec rec{};
  rec.centre = {size / 2, size / 2, (z0 + z1) / 2};
  rec.len[0] = rec.len[1] = size;
  rec.len[2] = z1 - z0;
  int id = 0;
  cvxPartBox(&rec, &id);
  return id;
}

void BM_BoltHoles(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int side = 10;
  for (auto _ : state) {
    state.PauseTiming();
    FreshHost();
    const double size = side * 30.0;
    const IdList plates = {Plate(40, 60, size), Plate(30, 40, size), Plate(0, 30, size)};
    std::vector<svxPoint> points;
    for (int i = 0; i < count; ++i) points.push_back({15.0 + (i % side) * 30, 15.0 + (i / side) * 30, 60});
    int entry = 0, exit = 0, scratch = 0, top = 0;
    GetRayHitFaces(plates[0], {0, 0, -1}, points[0], &entry, &exit);
    GetRayHitFaces(plates[1], {0, 0, -1}, points[0], &scratch, &exit);
    GetRayHitFaces(plates[2], {0, 0, -1}, points[0], &top, &scratch);
    state.ResumeTiming();
    MakeBoltHeadHole(entry, exit, {plates[0], plates[1]}, {0, 0, -1}, points, 11, 17.5, 10.8);
    MakeDrillHole(top, {0, 0, -1}, points, 10, 1.5, 20, 10);
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_BoltHoles)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1)->Complexity();

}  // namespace

BENCHMARK_MAIN();
