// Cost of a placement sheet run with n electrodes: outlines, labels, three pictures a page and
// the workbook. Pages hold 20 electrodes, so the time per electrode must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../electrode/src/ElecRecord.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/view.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;
using PlacementFn = void (*)(const ElecInfo*, const std::vector<ElecInfo>&, const char*, const char*);

void BM_CreatePlacementSheet(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "ostrel-bench-placesheet";
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", dir);
  auto place = bench::PluginFunction<PlacementFn>(lib, "CreatePlacementSheet");
  auto closeAll = bench::PluginFunction<void (*)()>(lib, "ExcelCloseAll");
  if (!place || !closeAll) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  ostrel::SetWindowSize(640, 400);
  const int side = 20;
  ElecInfo work;
  work.kind = 0;
  int core = 0;
  ostrel::MakeBox({-20, -20, -60}, {side * 30.0 + 20, (n / side + 1) * 30.0 + 20, 0}, &core);
  work.bodyIds = {core};
  std::vector<ElecInfo> list;
  for (int i = 0; i < n; ++i) {
    const double x = 30.0 * (i % side), y = 30.0 * (i / side);
    ElecInfo e;
    e.name = "E" + std::to_string(i + 1);
    e.layer = "0";
    int id = 0;
    ostrel::MakeBox({x, y, 0}, {x + 20, y + 20, 10}, &id);
    e.bodyIds = {id};
    e.pos[0] = x + 10, e.pos[1] = y + 10, e.pos[2] = 10;
    list.push_back(e);
  }
  const std::string tpl = (fs::path(OSTREL_INSTALL_DIR) / "Vemra" / "db" / "ElecPlacement.xlsx").string();
  const std::string out = (dir / "work" / "placement.xlsx").string();
  for (auto _ : state) {
    place(&work, list, tpl.c_str(), out.c_str());
    state.PauseTiming();
    closeAll();
    ostrel::ClearLog();
    state.ResumeTiming();
  }
  state.counters["per_electrode"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}
BENCHMARK(BM_CreatePlacementSheet)->Arg(20)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
