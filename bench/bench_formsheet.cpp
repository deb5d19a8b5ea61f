// Cost of the form-driven electrode sheet with n electrodes, each on its own layer with its
// sheet dimensions: five pictures of 1280 x 1024 and a sheet per electrode. The time per
// electrode must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../electrode/src/ElecRecord.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;
using FillFn = int (*)(const ElecInfo*, std::vector<ElecInfo>, const char*, const char*);
using DimsFn = int (*)(ElecInfo, std::vector<int>&, std::vector<int>&);

void BM_FillElecSheetFromForm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "ostrel-bench-formsheet";
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", dir);
  auto fill = bench::PluginFunction<FillFn>(lib, "FillElecSheetFromForm");
  auto dims = bench::PluginFunction<DimsFn>(lib, "CreateElecSheetDims");
  auto closeAll = bench::PluginFunction<void (*)()>(lib, "ExcelCloseAll");
  if (!fill || !dims || !closeAll) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  const int side = 20;
  ElecInfo work;
  work.kind = 0;
  work.layer = "1";
  cvxLayerAdd("1");
  int core = 0;
  ostrel::MakeBox({-20, -20, -60}, {side * 30.0 + 20, (n / side + 1) * 30.0 + 20, 0}, &core);
  cvxLayerAssign("1", 1, &core);
  work.bodyIds = {core};
  std::vector<ElecInfo> list;
  for (int i = 0; i < n; ++i) {
    const double x = 30.0 * (i % side), y = 30.0 * (i / side);
    ElecInfo e;
    e.name = "E" + std::to_string(i + 1);
    e.layer = std::to_string(i + 2);
    e.dir = 1;
    cvxLayerAdd(e.layer.c_str());
    int id = 0;
    ostrel::MakeBox({x, y, 0}, {x + 20, y + 20, 10}, &id);
    cvxLayerAssign(e.layer.c_str(), 1, &id);
    e.bodyIds = {id};
    e.pos[0] = x + 10, e.pos[1] = y + 10, e.pos[2] = 10;
    dims(e, e.topViewDimIds, e.frontViewDimIds);
    list.push_back(e);
  }
  const std::string tpl = (fs::path(OSTREL_INSTALL_DIR) / "Vemra" / "db" / "ElecSheet.xlsx").string();
  const std::string out = (dir / "work" / "sheet.xlsx").string();
  for (auto _ : state) {
    fill(&work, list, tpl.c_str(), out.c_str());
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
BENCHMARK(BM_FillElecSheetFromForm)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
