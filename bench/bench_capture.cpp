// Cost of a capture as the part grows: N boxes zoomed to all and written at 1280 x 1024.
// Drawing is one pass over the facets, so the cost must grow no faster than N (plus the
// fixed cost of the picture itself).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

void BM_CaptureBoxes(benchmark::State& state) {
  const int n = (int)state.range(0);
  const auto dir = std::filesystem::temp_directory_path() / "ostrel-bench-capture";
  std::filesystem::create_directories(dir);
  ostrel::ResetSession(dir.string());
  ostrel::ResetModel();
  ostrel::ResetView();
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
    int id = 0;
    ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + 10, y + 10, 10.0 + i % 7}, &id);
  }
  cvxViewStd(VX_VIEW_ISO, 100.0);
  cvxDispZoomAll(1);
  const std::string file = (dir / "shot.bmp").string();
  for (auto _ : state) {
    std::string err;
    if (ostrel::CaptureViewToFile(file, 1280, 1024, &err) != 0) state.SkipWithError(err.c_str());
  }
  state.SetComplexityN(n);
}

BENCHMARK(BM_CaptureBoxes)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
