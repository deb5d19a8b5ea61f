// Cost of the form-driven part list (ElecPartList) with n recognised electrodes, one a layer:
// recognition, a picture per electrode, a scan of its page per electrode and the workbook.
// Pages hold 15 electrodes, so the time per electrode must stay flat.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;

int BoxOn(const std::string& layer, const svxPoint& a, const svxPoint& b) {
  int id = 0;
  ostrel::MakeBox(a, b, &id);
  if (!cvxLayerExists(layer.c_str())) cvxLayerAdd(layer.c_str());
  cvxLayerAssign(layer.c_str(), 1, &id);
  return id;
}

void BM_ElecPartList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / "ostrel-bench-fixedlists";
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", dir);
  auto partList = bench::PluginFunction<int (*)(int)>(lib, "ElecPartList");
  auto closeAll = bench::PluginFunction<void (*)()>(lib, "ExcelCloseAll");
  if (!partList || !closeAll) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  ostrel::SetWindowSize(640, 400);
  const int side = 16;
  BoxOn("1", {-20, -20, -80}, {side * 40.0 + 20, (n / side + 1) * 40.0 + 20, -40});
  for (int i = 0; i < n; ++i) {
    const double x = 40.0 * (i % side), y = 40.0 * (i / side);
    BoxOn(std::to_string(i + 2), {x, y, -20}, {x + 20, y + 20, 0});
  }
  cvxLayerActivate("1");
  // The host meshes each shape on its first query; that is the host's cost, not the list's.
  partList(0);
  closeAll();
  bench::TimePerElectrode(state, n, [&] { partList(0); }, closeAll);
}
BENCHMARK(BM_ElecPartList)->Arg(15)->Arg(60)->Arg(240)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
