// Cost of filling the electrode table as the electrodes grow: one record and eleven cells per
// row, so the fill must grow linearly with N (measured once the host has meshed the shapes).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ostrel.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

using FillFn = void (*)();

FillFn FreshHostWithPlugin() {
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", std::filesystem::temp_directory_path() / "ostrel-bench-electable");
  return bench::PluginFunction<FillFn>(lib, "FillElecTable");
}

void SetItem(int shell, const char* name, int kind, double num, const char* text = "") {
  svxAtItem item{};
  snprintf(item.name, sizeof item.name, "%s", name);
  snprintf(item.text, sizeof item.text, "%s", text);
  item.kind = kind;
  item.num = num;
  cvxShellAtItemSet(shell, 0, &item);
}

void BM_FillElecTable(benchmark::State& state) {
  const FillFn fill = FreshHostWithPlugin();
  if (!fill) {
    state.SkipWithError("plug-in not loaded");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const double x = 20.0 * i;
    const svxPoint a{x, 0, -10}, b{x + 12, 10, 0};
    int id = 0;
    ostrel::MakeBox(a, b, &id);
    SetItem(id, "elecSetting", VX_ITEM_INT, 1);
    SetItem(id, "elecName", VX_ITEM_TEXT, 0, ("E" + std::to_string(i + 1)).c_str());
    SetItem(id, "dir", VX_ITEM_INT, 1);
    SetItem(id, "x", VX_ITEM_REAL, x + 6);
  }
  cvxFormCreate("KvElecTable", 0);
  cvxFormShow("KvElecTable");
  fill();  // meshes every shape once
  for (auto _ : state) fill();
  state.SetComplexityN(n);
  state.counters["rows"] = cvxTableRowCnt("KvElecTable", 1);
}
BENCHMARK(BM_FillElecTable)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
