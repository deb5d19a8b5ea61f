// Cost of a placement sheet run with n electrodes: outlines, labels, three pictures a page and
// the workbook. Pages hold 20 electrodes, so the time per electrode must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "elec_bench_support.h"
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
  // This deletes and remakes the folder, including the "work" subfolder the output path needs, and
  // empties the model, so it must come before the boxes are made.
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", dir);
  auto place = bench::PluginFunction<PlacementFn>(lib, "CreatePlacementSheet");
  auto closeAll = bench::PluginFunction<void (*)()>(lib, "ExcelCloseAll");
  // A failed load gives a null handle, for which PluginFunction returns null, so one test covers
  // both a missing library and a missing export.
  if (!place || !closeAll) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  ostrel::SetWindowSize(640, 400);
  // For n = 400 the box reaches y = (400 / 20 + 1) * 30 + 20 = 650, past the last row's edge at
  // 590.
  const ElecInfo work = bench::GridWorkpiece(n);
  const std::vector<ElecInfo> list = bench::GridElectrodes(n, false);
  const std::string tpl = (fs::path(OSTREL_INSTALL_DIR) / "Vemra" / "db" / "ElecPlacement.xlsx").string();
  const std::string out = (dir / "work" / "placement.xlsx").string();
  // closeAll runs after each pass with the clock paused, so its cost stays out of the time per
  // electrode.
  bench::TimePerElectrode(state, n, [&] { place(&work, list, tpl.c_str(), out.c_str()); }, closeAll);
}
// These sizes fill exactly 1, 5 and 20 pages, so no partly filled page distorts the comparison.
BENCHMARK(BM_CreatePlacementSheet)->Arg(20)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
