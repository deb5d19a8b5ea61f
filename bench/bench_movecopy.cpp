// Cost of a mirror copy of an electrode as its faces grow: the marker colours are chosen against
// every face of the source and each reference face is looked for among the copy's faces, so
// besides the kernel's mirror the plug-in's own work is linear in the faces for a few
// reference faces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/command.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

using MirrorFn = int (*)(int, svxPoint, const std::string&, const std::string&, bool*);

// A bar with n slots cut into its top (about 4 faces each), an electrode with three reference
// faces: its top and its two ends.
int SlottedElectrode(int n) {
  const double length = 4.0 * n + 4;
  int bar = 0;
  ostrel::MakeBox({0, 0, 0}, {length, 20, 10}, &bar);
  std::vector<int> slots(n);
  for (int i = 0; i < n; ++i) ostrel::MakeBox({4.0 * i + 2, 5, 8}, {4.0 * i + 4, 15, 11}, &slots[i]);
  cvxPartBool(2, bar, n, slots.data(), 0);
  int top = 0, left = 0, right = 0;
  ostrel::PickNearest({1, 1, 10}, VX_CLASS_FACE, &top);
  ostrel::PickNearest({0, 10, 5}, VX_CLASS_FACE, &left);
  ostrel::PickNearest({length, 10, 5}, VX_CLASS_FACE, &right);
  bench::SetShellItem(bar, "elecSetting", VX_ITEM_INT, 1);
  bench::SetShellItem(bar, "elecName", VX_ITEM_TEXT, 0, "E01");
  const std::string refs = std::to_string(top) + "," + std::to_string(left) + "," + std::to_string(right);
  bench::SetShellItem(bar, "refFace", VX_ITEM_TEXT, 0, refs.c_str());
  bench::SetShellItem(bar, "x", VX_ITEM_REAL, length / 2);
  bench::SetShellItem(bar, "y", VX_ITEM_REAL, 10);
  bench::SetShellItem(bar, "z", VX_ITEM_REAL, 10);
  return bar;
}

void BM_MirrorCopy(benchmark::State& state) {
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", std::filesystem::temp_directory_path() / "ostrel-bench-movecopy");
  const auto mirror = bench::PluginFunction<MirrorFn>(lib, "CopyMirrorElec");
  if (!mirror) {
    state.SkipWithError("plug-in not loaded");
    return;
  }
  const int source = SlottedElectrode(static_cast<int>(state.range(0)));
  int faces = 0, *ids = nullptr;
  cvxPartInqShapeFaces(source, &faces, &ids);
  cvxMemFree(ids);
  for (auto _ : state) {
    cvxUndoBundleStart();
    const int copy = mirror(source, {0, 0, 0}, "E01_Mirror", "E01_Mirror", nullptr);
    cvxUndoBundleEnd();
    state.PauseTiming();
    if (copy <= 0) state.SkipWithError("no mirror copy");
    cvxUndoRedo(1);
    state.ResumeTiming();
  }
  state.SetComplexityN(faces);
  state.counters["faces"] = faces;
}
BENCHMARK(BM_MirrorCopy)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The host's mirror of the same source in the same plane alone, for the share of the plug-in.
void BM_HostMirrorGeom(benchmark::State& state) {
  bench::FreshHostWithPlugin("KV_ElecUtil", std::filesystem::temp_directory_path() / "ostrel-bench-movecopy");
  const int source = SlottedElectrode(static_cast<int>(state.range(0)));
  svxMatrix frame;
  cvxMatInit(&frame);
  const double cols[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) frame.xx[r][c] = cols[c][r];
  frame.identity = 0;
  int plane = 0;
  cvxPartDatum(&frame, &plane);
  for (auto _ : state) {
    cvxUndoBundleStart();
    int h = 0;
    cvxDataInit("FtMirrorGeom", &h);
    const int fields[2] = {source, plane};
    for (int f = 0; f < 2; ++f) {
      svxData d;
      cvxDataZero(&d);
      d.isEntity = 1;
      d.idEntity = fields[f];
      cvxDataSet(h, f + 1, &d);
    }
    for (int f : {10, 12}) {
      svxData d;
      cvxDataZero(&d);
      d.isNumber = 1;
      d.num = 1.0;
      cvxDataSet(h, f, &d);
    }
    const int rc = cvxCmdExec(h);
    cvxUndoBundleEnd();
    state.PauseTiming();
    if (rc != 0) state.SkipWithError("mirror failed");
    cvxUndoRedo(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HostMirrorGeom)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
