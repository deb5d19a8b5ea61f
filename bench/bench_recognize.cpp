// Cost of the electrode recognition as the part grows: N shapes on one electrode layer (apart,
// or touching in a chain listed against its order, so that every shape joins only after a scan
// of the whole list), and N electrode layers of one shape each. Each shape is boxed once, so the
// cost must grow no faster than N squared (measured once the host has meshed the shapes).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../electrode/src/ElecRecord.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

using RecognizeFn = int (*)(std::vector<ElecInfo>*, std::vector<ElecInfo>&, double, double, double, double);

RecognizeFn FreshHostWithPlugin() {
  void* lib = bench::FreshHostWithPlugin("KV_ElecUtil", std::filesystem::temp_directory_path() / "ostrel-bench-recognize");
  return bench::PluginFunction<RecognizeFn>(lib, "RecognizeElecs");
}

void OnLayer(const std::string& layer, int id) {
  if (!cvxLayerExists(layer.c_str())) cvxLayerAdd(layer.c_str());
  cvxLayerAssign(layer.c_str(), 1, &id);
}

int BoxAt(double x, double y, double w) {
  int id = 0;
  ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + w, y + 10, 10}, &id);
  return id;
}

// The workpiece on layer 1, larger than anything else.
void Workpiece() { OnLayer("1", BoxAt(-500, -5000, 30000)); }

enum class Kind { kApart, kChain, kLayers };

void Run(benchmark::State& state, Kind kind) {
  const int n = static_cast<int>(state.range(0));
  RecognizeFn recognize = FreshHostWithPlugin();
  if (!recognize) {
    state.SkipWithError("the electrode plug-in did not load");
    return;
  }
  Workpiece();
  if (kind == Kind::kChain) {
    // The seed first, then the chain from its far end back towards the seed.
    OnLayer("7", BoxAt(0, 0, 10));
    for (int i = n - 1; i >= 1; --i) OnLayer("7", BoxAt(i * 10.5, 0, 10));
  }
  for (int i = 0; i < n && kind != Kind::kChain; ++i) {
    const int id = BoxAt((i % 100) * 20.0, (i / 100) * 20.0, 10);
    OnLayer(kind == Kind::kApart ? "7" : std::to_string(1000 + i), id);
  }
  std::vector<ElecInfo> elecs;
  // The host meshes each shape on its first box query; that cost is the host's, not the
  // recognition's, so one run first.
  recognize(nullptr, elecs, 5.0, 5.0, 0.0, 0.0);
  for (auto _ : state) {
    recognize(nullptr, elecs, 5.0, 5.0, 0.0, 0.0);
    benchmark::DoNotOptimize(elecs.data());
  }
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}

void BM_RecognizeApartOnOneLayer(benchmark::State& s) { Run(s, Kind::kApart); }
void BM_RecognizeChainOnOneLayer(benchmark::State& s) { Run(s, Kind::kChain); }
void BM_RecognizeLayers(benchmark::State& s) { Run(s, Kind::kLayers); }

BENCHMARK(BM_RecognizeApartOnOneLayer)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_RecognizeChainOnOneLayer)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_RecognizeLayers)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
