// Cost of the hole table from N drawing circles (duplicates and concentric pairs searched in
// a grid) and of the order preview of its largest row (the next hole searched in a grid from
// the last one). Both must grow about as N log N. The NC program of N holes in ten rows groups
// the hole records once and must grow about linearly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

constexpr char kForm[] = "KvHoleCAM";

// A fresh host with the hole plug-in, its settings in a folder of the bench.
bool FreshHostWithHolePlugin() {
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-holecam").string();
  std::filesystem::create_directories(dir + "/registry");
  setenv("OSTREL_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
  return ostrel::LoadPlugin(std::string(OSTREL_INSTALL_DIR) + "/KV_HoleCAM.so") == 0 &&
         ostrel::RunCommand(kForm) == 0;
}

// n circles on a jittered 20 mm grid: four of five are 8 mm holes, the rest 5 mm holes,
// every tenth with a concentric 9 mm circle and every twentieth drawn twice.
std::vector<int> Circles(int n) {
  std::vector<int> ids;
  const int side = 1 + static_cast<int>(std::sqrt(n));
  for (int i = 0; i < n; ++i) {
    const double x = 20.0 * (i % side) + (i * 7 % 5) * 0.3, y = 20.0 * (i / side) + (i * 3 % 7) * 0.2;
    const double r = i % 5 == 4 ? 2.5 : 4.0;
    int id = 0;
    ostrel::MakeArc({x, y, 0}, {0, 0, 1}, r, 0, 360, &id);
    ids.push_back(id);
    if (i % 10 == 0) ostrel::MakeArc({x, y, 0}, {0, 0, 1}, 4.5, 0, 360, &id), ids.push_back(id);
    if (i % 20 == 0) ostrel::MakeArc({x, y, 0}, {0, 0, 1}, r, 0, 360, &id), ids.push_back(id);
  }
  return ids;
}

bool PickHoles(const std::vector<int>& ids) {
  std::string err;
  return ostrel::StartCommand("KvHoleCAMSelCv") == 0 && ostrel::SetFieldEntities(1, ids, {}, &err) == 0 &&
         ostrel::Apply() == 0 && ostrel::EndCommand() == 0;
}

void BM_HoleTable(benchmark::State& state) {
  if (!FreshHostWithHolePlugin()) return state.SkipWithError("no hole plug-in");
  const std::vector<int> ids = Circles(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!PickHoles(ids)) return state.SkipWithError("the pick failed");
  state.counters["rows"] = ostrel::TableRows(kForm, 22);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HoleTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The preview of the 8 mm row: its order and one line per move.
void BM_OrderPreview(benchmark::State& state) {
  if (!FreshHostWithHolePlugin() || !PickHoles(Circles(static_cast<int>(state.range(0)))))
    return state.SkipWithError("no hole table");
  int row = 0;
  for (int r = 1; r < ostrel::TableRows(kForm, 22); ++r)
    if (ostrel::TableCell(kForm, 22, r, 1) == "8") row = r;
  if (row == 0 || ostrel::StartCommand(kForm, true) != 0) return state.SkipWithError("no 8 mm row");
  for (auto _ : state)
    if (ostrel::TableEvent(22, 5, row) != 0) return state.SkipWithError("the preview failed");
  state.counters["holes"] = std::stod(ostrel::TableCell(kForm, 22, row, 2));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderPreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// n circles in ten rows of diameters 3 to 12 mm on a 20 mm grid.
std::vector<int> TenRows(int n) {
  std::vector<int> ids;
  const int side = 1 + static_cast<int>(std::sqrt(n));
  for (int i = 0; i < n; ++i) {
    int id = 0;
    ostrel::MakeArc({20.0 * (i % side), 20.0 * (i / side), 0}, {0, 0, 1}, 1.5 + 0.5 * (i % 10), 0, 360, &id);
    ids.push_back(id);
  }
  return ids;
}

void BM_NcProgram(benchmark::State& state) {
  if (!FreshHostWithHolePlugin() || !PickHoles(TenRows(static_cast<int>(state.range(0)))))
    return state.SkipWithError("no hole table");
  if (ostrel::TableRows(kForm, 22) != 11) return state.SkipWithError("not ten hole rows");
  static const std::string path =
      (std::filesystem::temp_directory_path() / "ostrel-bench-holecam" / "holes.nc").string();
  for (auto _ : state) {
    ostrel::QueueAnswer("filedialog", path);
    if (ostrel::FireShownCallback(kForm, 44) != 0) return state.SkipWithError("the program was not written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NcProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
