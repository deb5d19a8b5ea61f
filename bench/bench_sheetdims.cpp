// Cost of the electrode sheet's dimensions per electrode in parts of growing size: each call
// measures one electrode's faces, walls and temporary box, so the time per electrode must not
// grow with the number of electrodes in the part.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "../electrode/src/ElecRecord.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;
using DimsFn = int (*)(ElecInfo, std::vector<int>&, std::vector<int>&);

// n electrodes of direction 1 in rows of 20: a 30 x 20 x 5 plate over a 20 x 10 boss 15 deep,
// the boss's walls searched.
std::vector<ElecInfo> Electrodes(int n) {
  std::vector<ElecInfo> list;
  for (int i = 0; i < n; ++i) {
    const double x = 40.0 * (i % 20), y = 30.0 * (i / 20);
    int plate = 0, boss = 0;
    ostrel::MakeBox({x, y, 0}, {x + 30, y + 20, 5}, &plate);
    ostrel::MakeBox({x + 5, y + 5, -15}, {x + 25, y + 15, 0}, &boss);
    cvxPartBool(1, plate, 1, &boss, 0);
    bench::SetShellItem(plate, "boxStep", VX_ITEM_INT, 1);
    bench::SetShellItem(plate, "refZIdx", VX_ITEM_INT, 1);
    ElecInfo e;
    e.dir = 1;
    e.bodyIds = {plate};
    e.pos[0] = x + 12, e.pos[1] = y + 8, e.pos[2] = 0;
    list.push_back(e);
  }
  return list;
}

void BM_CreateElecSheetDims(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", fs::temp_directory_path() / "ostrel-bench-sheetdims");
  auto dims = lib ? reinterpret_cast<DimsFn>(dlsym(lib, "CreateElecSheetDims")) : nullptr;
  if (!dims) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  const std::vector<ElecInfo> list = Electrodes(n);
  std::vector<int> made;
  bench::TimePerElectrode(
      state, n,
      [&] {
        for (const ElecInfo& e : list) {
          std::vector<int> plan, front;
          dims(e, plan, front);
          if (plan.size() != 8 || front.size() != 3) state.SkipWithError("an electrode did not get all its items");
          made.insert(made.end(), plan.begin(), plan.end());
          made.insert(made.end(), front.begin(), front.end());
        }
      },
      [&] {
        cvxPartErase(static_cast<int>(made.size()), made.data());
        made.clear();
      });
}
BENCHMARK(BM_CreateElecSheetDims)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
