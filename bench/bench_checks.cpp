// Cost of the electrode checks on a core of N faces near the electrode: a plate with a field of
// small pins under an electrode as wide as the field. The approach search filters the core's
// faces by box (linear in N) and runs one boolean per step on the copies of the candidates; the
// contact faces intersect every electrode face with the candidates near it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "plugin_bench_support.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPinTop = 13.0;

// A plate with (faces - 6) / 5 pins 2 x 2 x 3 on a 5 mm grid; the plate and the field's width.
int PinnedCore(int faces, double* width) {
  const int pins = (faces - 6) / 5;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pins))));
  *width = 5.0 * side + 5.0;
  int core = 0;
  ostrel::MakeBox({0, 0, 0}, {*width, *width, 10}, &core);
  std::vector<int> tools;
  for (int k = 0; k < pins; ++k) {
    const double x = 5.0 + 5.0 * (k % side), y = 5.0 + 5.0 * (k / side);
    int pin = 0;
    ostrel::MakeBox({x, y, 10}, {x + 2, y + 2, kPinTop}, &pin);
    tools.push_back(pin);
  }
  if (!tools.empty()) cvxPartBool(1, core, static_cast<int>(tools.size()), tools.data(), 0);
  return core;
}

int FaceCount(int shape) {
  int n = 0, *ids = nullptr;
  cvxPartInqShapeFaces(shape, &n, &ids);
  cvxMemFree(ids);
  return n;
}

// The number a message of the last run showed after its label ("contactNum : 123"), -1 if none.
double Shown(const std::string& label) {
  const std::vector<std::string> m = ostrel::Messages();
  for (auto it = m.rbegin(); it != m.rend(); ++it)
    if (it->rfind(label, 0) == 0) return std::atof(it->c_str() + label.size());
  return -1;
}

bool Ready(benchmark::State& state, int faces, int* core, double* width) {
  setenv("OSTREL_TIME_SCALE", "0", 1);  // the animation's pauses are not the work measured
  if (!bench::FreshHostWithPlugin("KV_ElecUtil", fs::temp_directory_path() / "ostrel-bench-checks")) {
    state.SkipWithError("the electrode plug-in does not load");
    return false;
  }
  *core = PinnedCore(faces, width);
  if (std::abs(FaceCount(*core) - faces) > 5) {
    state.SkipWithError("the core has not the faces asked for");
    return false;
  }
  return true;
}

void BM_ApproachSearch(benchmark::State& state) {
  int core = 0;
  double w = 0;
  if (!Ready(state, static_cast<int>(state.range(0)), &core, &w)) return;
  int elec = 0;
  ostrel::MakeBox({0, 0, kPinTop + 0.5}, {w, w, kPinTop + 10}, &elec);
  ostrel::StartCommand("KvElecSimul");
  ostrel::SetVariableInt("VgKvElecSimulDirIdx", 0);
  ostrel::SetFieldEntities(1, {core});
  ostrel::SetItem(5, "10");
  for (auto _ : state) {
    ostrel::SetFieldEntities(2, {elec});
    ostrel::FireCallback(2);  // new picks: the next press searches
    int rc = -1;
    ostrel::FireCallback(6, "", &rc);
    if (rc != 0) state.SkipWithError("the search did not run");
  }
  state.counters["candidates"] = Shown("contactNum : ");
  state.SetComplexityN(state.range(0));
  ostrel::EndAllCommands();
  ostrel::UnloadAllPlugins();
}
BENCHMARK(BM_ApproachSearch)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

void BM_ContactFaces(benchmark::State& state) {
  int core = 0;
  double w = 0;
  if (!Ready(state, static_cast<int>(state.range(0)), &core, &w)) return;
  int elec = 0;
  ostrel::MakeBox({0, 0, kPinTop}, {w, w, kPinTop + 10}, &elec);  // resting on every pin
  for (auto _ : state) {
    ostrel::StartCommand("KvElecArea");
    ostrel::SetFieldEntities(1, {elec});
    ostrel::SetFieldEntities(2, {core});
    int rc = -1;
    ostrel::Apply(&rc);
    ostrel::EndCommand();
    state.PauseTiming();
    cvxUndoRedo(1);  // the curves of the run go again
    state.ResumeTiming();
  }
  state.counters["candidates"] = Shown("tempNum : ");
  state.counters["contacts"] = Shown("vIntCoreFaces.size() : ");
  state.SetComplexityN(state.range(0));
  ostrel::UnloadAllPlugins();
}
BENCHMARK(BM_ContactFaces)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
