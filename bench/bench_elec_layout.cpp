// Cost of the electrode commands that work through every electrode of a part: the part list
// workbook (one capture and one picture per electrode, so linear in N) and the repositioning
// (copies and labels linear, the ordering by height N log N).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;

// Built on the first call and kept, so the plug-in host, the saved part and the expected workbook
// all use one folder.
const fs::path& Tmp() {
  static const fs::path tmp = fs::temp_directory_path() / "ostrel-bench-elec-layout";
  return tmp;
}

// A fresh host with the electrode plug-in loaded; its library handle for the exported calls.
void* LoadElectrodePlugin() { return bench::FreshHostWithPlugin("KV_ElecUtil", Tmp()); }

// n electrodes E001.. of direction 1 in rows of 20, 20 x 20 and 8 to 26 high, with their
// position items; their ids.
std::vector<int> Electrodes(int n) {
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    // The pitch of 30 leaves a gap of 10 between the boxes, and i = 20 starts the second row at x
    // 0, y 30. As 7 and 19 share no factor, 19 electrodes in a row all differ in height and come
    // unsorted: 8, 15, 22, 10 and so on, which gives the ordering by height real work.
    const double x = 30.0 * (i % 20), y = 30.0 * (i / 20), h = 8 + (i * 7) % 19;
    int body = 0;
    ostrel::MakeBox({x, y, 0}, {x + 20, y + 20, h}, &body);
    char name[16];
    std::snprintf(name, sizeof name, "E%03d", i + 1);
    bench::SetShellItem(body, "elecSetting", VX_ITEM_INT, 1);
    bench::SetShellItem(body, "elecName", VX_ITEM_TEXT, 0, name);
    bench::SetShellItem(body, "dir", VX_ITEM_INT, 1);
    bench::SetShellItem(body, "refZIdx", VX_ITEM_INT, -1);
    // The position items give the middle of the 20 x 20 footprint and the top of the box.
    bench::SetShellItem(body, "x", VX_ITEM_REAL, x + 10);
    bench::SetShellItem(body, "y", VX_ITEM_REAL, y + 10);
    bench::SetShellItem(body, "z", VX_ITEM_REAL, h);
    bench::SetShellItem(body, "material", VX_ITEM_TEXT, 0, "Cu");
    cvxEntSetNameTag(body, name);
    ids.push_back(body);
  }
  return ids;
}

// Erases what was made after the mark start, a value of cvxOpCount, whatever its class; the id
// list has to be given back with cvxMemFree.
void EraseSince(int start) {
  int n = 0, *ids = nullptr;
  cvxEntNewList(start, VX_CLASS_ANY, &n, &ids);
  if (n > 0) cvxPartErase(n, ids);
  cvxMemFree(ids);
}

void BM_CreatePartList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  void* lib = LoadElectrodePlugin();
  // Without a library both pointers stay null, so the one test below also covers a failed load.
  auto create = lib ? reinterpret_cast<int (*)()>(dlsym(lib, "CreatePartList")) : nullptr;
  auto closeAll = lib ? reinterpret_cast<void (*)()>(dlsym(lib, "ExcelCloseAll")) : nullptr;
  if (!create || !closeAll) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  Electrodes(n);
  std::string err;
  if (ostrel::SavePart((Tmp() / "work" / "core.o7").string(), &err) != 0) {
    state.SkipWithError(("the part is not saved: " + err).c_str());
    return;
  }
  const fs::path output = Tmp() / "work" / "Sheet" / "core_partList.xlsx";
  for (auto _ : state) {
    state.PauseTiming();
    // The last pass's workbook is closed and its file deleted off the clock; otherwise the exists
    // test below would pass on the old file even if this call wrote nothing.
    closeAll();
    fs::remove(output);
    ostrel::ClearLog();
    state.ResumeTiming();
    create();
    state.PauseTiming();
    if (!fs::exists(output)) state.SkipWithError("no part list written");
    state.ResumeTiming();
  }
  // Has to come before the unloading, as closeAll points into the plug-in's library.
  closeAll();
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}
BENCHMARK(BM_CreatePartList)->Arg(15)->Arg(60)->Arg(150)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(2);

void BM_KvElecRepos(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!LoadElectrodePlugin()) {
    state.SkipWithError("the electrode plug-in does not load");
    return;
  }
  const std::vector<int> ids = Electrodes(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::string err;
    ostrel::StartCommand("KvElecRepos", false, &err);
    ostrel::SetVariableInt("VgElecReposOrderIdx", 1);  // by height, in classes
    ostrel::SetItem(7, "5", 1, &err);
    ostrel::SetFieldEntities(1, ids, {}, &err);
    ostrel::SetFieldPoint(2, {0, -100, 0}, &err);
    // Taken once the form is filled and just before the apply, so that the count and the erasing
    // below concern what the apply makes.
    const int start = cvxOpCount();
    ostrel::ClearLog();
    state.ResumeTiming();
    int result = -1;
    if (ostrel::Apply(&result, &err) != 0) state.SkipWithError(("the apply failed: " + err).c_str());
    state.PauseTiming();
    int made = 0, *shapes = nullptr;
    // Counts shapes alone, so labels do not upset the comparison with n.
    cvxEntNewList(start, VX_CLASS_SHAPE, &made, &shapes);
    cvxMemFree(shapes);
    if (made != n) state.SkipWithError("not every electrode was copied");
    ostrel::EndAllCommands();
    // The electrodes are older than start and stay, so the next pass again begins with the same n.
    EraseSince(start);
    cvxEntBlank(1, n, ids.data());
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}
BENCHMARK(BM_KvElecRepos)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
