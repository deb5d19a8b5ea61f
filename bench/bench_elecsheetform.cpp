// Cost of the form-driven sheet flow ElecUtilTest with n electrodes recognised from their layers:
// the view dimensions of each, the core's coordinates and the workbook of one sheet per
// electrode. Every electrode is recognised, dimensioned and pictured once, so the time per
// electrode must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;

void OnLayer(const std::string& layer, int id) {
  if (!cvxLayerExists(layer.c_str())) cvxLayerAdd(layer.c_str());
  cvxLayerAssign(layer.c_str(), 1, &id);
}

// A 20 x 20 plate under a 10 x 10 stem, above the core: a -Z electrode, which takes view
// dimensions and pictures.
int Electrode(double x, double y) {
  int plate = 0, stem = 0;
  ostrel::MakeBox({x, y, 0}, {x + 20, y + 20, 5}, &plate);
  ostrel::MakeBox({x + 5, y + 5, 5}, {x + 15, y + 15, 20}, &stem);
  cvxPartBool(1, plate, 1, &stem, 0);
  return plate;
}

void BM_ElecUtilTest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "ostrel-bench-elecsheetform";
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", dir);
  auto closeAll = bench::PluginFunction<void (*)()>(lib, "ExcelCloseAll");
  if (!lib || !closeAll) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  ostrel::SetWindowSize(640, 400);
  const int side = 20;
  int core = 0;
  ostrel::MakeBox({-20, -20, -60}, {side * 30.0 + 20, (n / side + 1) * 30.0 + 20, -10}, &core);
  OnLayer("1", core);
  for (int i = 0; i < n; ++i) OnLayer(std::to_string(1000 + i), Electrode(30.0 * (i % side), 30.0 * (i / side)));
  std::string err;
  if (ostrel::SavePart((dir / "work" / "bench.o7").string(), &err) != 0) {
    state.SkipWithError(err.c_str());
    return;
  }
  bench::TimePerElectrode(
      state, n,
      [] {
        int result = 0;
        ostrel::RunCommand("ElecUtilTest", &result);
      },
      [&] { closeAll(); });
}
BENCHMARK(BM_ElecUtilTest)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
