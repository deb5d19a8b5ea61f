// Mold setup and its preview over parts of N visible points: one list query of each kind and
// one list move per run, so both must grow linearly in N.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

// A fresh host with the shape plug-in, n points and the setup's form open (position from the
// point of field 4, frame from two directions).
bool SetupPart(int n) {
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-setup").string();
  std::filesystem::create_directories(dir + "/registry");
  setenv("OSTREL_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
  if (ostrel::LoadPlugin(std::string(OSTREL_INSTALL_DIR) + "/KV_ShapeUtil.so") != 0) return false;
  for (int i = 0; i < n; ++i) {
    const svxPoint p{static_cast<double>(i % 100), static_cast<double>(i / 100), 0};
    int id = 0;
    cvxPartPnt(&p, &id);
  }
  if (ostrel::StartCommand("KvMoldSetup") != 0) return false;
  ostrel::SetVariableInt("VgKvSetupPosIdx", 2);
  ostrel::SetVariableInt("VgKvSetupDirIdx", 1);
  ostrel::SetFieldPoint(4, {1, 2, 3});
  ostrel::SetFieldPoint(8, {0, 1, 0});
  return true;
}

void BM_MoldSetup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!SetupPart(n)) {
    state.SkipWithError("the setup form did not open");
    return;
  }
  for (auto _ : state) {
    ostrel::Apply();
    state.PauseTiming();
    ostrel::SetFieldPoint(4, {1, 2, 3});  // the host clears the points after a run
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MoldSetup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_MoldSetupPreview(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!SetupPart(n)) {
    state.SkipWithError("the setup form did not open");
    return;
  }
  for (auto _ : state) ostrel::Preview();
  state.SetComplexityN(n);
}
BENCHMARK(BM_MoldSetupPreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
