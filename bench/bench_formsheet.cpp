// Cost of the form-driven electrode sheet with n electrodes, each on its own layer with its
// sheet dimensions: five pictures of 1280 x 1024 and a sheet per electrode. The time per
// electrode must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "elec_bench_support.h"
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
  const ElecInfo work = bench::GridWorkpiece(n, "1");
  std::vector<ElecInfo> list = bench::GridElectrodes(n, true);
  for (ElecInfo& e : list) {
    e.dir = 1;
    dims(e, e.topViewDimIds, e.frontViewDimIds);
  }
  const std::string tpl = (fs::path(OSTREL_INSTALL_DIR) / "Vemra" / "db" / "ElecSheet.xlsx").string();
  const std::string out = (dir / "work" / "sheet.xlsx").string();
  bench::TimePerElectrode(state, n, [&] { fill(&work, list, tpl.c_str(), out.c_str()); }, closeAll);
}
BENCHMARK(BM_FillElecSheetFromForm)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
