// Cost of the hole table from N drawing circles (duplicates and concentric pairs searched in
// a grid), of the drilling order (the next hole searched in a k-d tree from the last one) alone
// and in the order preview of the table's largest row. All must grow about as N log N; the
// order is measured against a raw baseline, one sort of the same points, and against the plain
// scan of every remaining hole that it must keep the order of. The NC program of N holes in ten
// rows groups the hole records once and must grow about linearly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "HoleOrder.h"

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

// Form field 4 empties the hole list before each pick, as the user's new pick does; without it
// every timed pick would add its N circles to the last ones.
bool NewPick() {
  std::string err;
  return ostrel::FireShownCallback(kForm, 4, "", nullptr, nullptr, &err) == 0 && ostrel::EndCommand() == 0;
}

void BM_HoleTable(benchmark::State& state) {
  if (!FreshHostWithHolePlugin()) return state.SkipWithError("no hole plug-in");
  const std::vector<int> ids = Circles(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    const bool fresh = NewPick();
    state.ResumeTiming();
    if (!fresh) return state.SkipWithError("field 4 did not start a new pick");
    if (!PickHoles(ids)) return state.SkipWithError("the pick failed");
  }
  state.counters["positions"] = std::stod(ostrel::TableCell(kForm, 22, 0, 2));
  state.counters["rows"] = ostrel::TableRows(kForm, 22);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HoleTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// n hole positions in lines along X, 20 mm apart, each hole a little off its line and its pitch.
std::vector<svxPoint> Positions(int n) {
  std::vector<svxPoint> pts;
  const int side = 1 + static_cast<int>(std::sqrt(n));
  for (int i = 0; i < n; ++i)
    pts.push_back({20.0 * (i % side) + (i * 7 % 5) * 0.3, 20.0 * (i / side) + (i * 3 % 7) * 0.1, 0});
  return pts;
}

// The raw baseline: one sort of the points by the start corner's key, the least any order of
// them costs.
void RawOrder(std::vector<svxPoint>& pts) {
  std::sort(pts.begin(), pts.end(), [](const svxPoint& a, const svxPoint& b) {
    return a.y * 10000 + a.x < b.y * 10000 + b.x;
  });
}

// The drilling order of N holes, with the counter over_raw = its time / the raw baseline's.
void BM_OrderHoles(benchmark::State& state) {
  const std::vector<svxPoint> pts = Positions(static_cast<int>(state.range(0)));
  double own = 0, raw = 0;
  for (auto _ : state) {
    std::vector<svxPoint> a = pts, b = pts;
    const auto t0 = std::chrono::steady_clock::now();
    OrderHolesBy(a, 1, 0);
    const auto t1 = std::chrono::steady_clock::now();
    RawOrder(b);
    const auto t2 = std::chrono::steady_clock::now();
    own += std::chrono::duration<double>(t1 - t0).count();
    raw += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["over_raw"] = raw > 0 ? own / raw : 0;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderHoles)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void BM_OrderHolesRawBaseline(benchmark::State& state) {
  const std::vector<svxPoint> pts = Positions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<svxPoint> a = pts;
    RawOrder(a);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderHolesRawBaseline)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The plain scan whose order the tree keeps: quadratic, so only up to 8,000 holes.
void BM_OrderHolesScan(benchmark::State& state) {
  const std::vector<svxPoint> pts = Positions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<svxPoint> a = pts;
    OrderHolesScan(a, 1, 0);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OrderHolesScan)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNSquared);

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
  // The bench's install folder has no tool file: every row gets a tool typed in, as the program
  // needs one.
  for (int r = 0; r < 11; ++r)
    if (ostrel::TableCell(kForm, 22, r, 3).empty())
      for (auto [col, text] : {std::pair{3, "T9"}, {6, "80"}, {7, "900"}})
        if (ostrel::EditTableCell(kForm, 22, r, col, text) != 0) return state.SkipWithError("a cell was not taken");
  static const std::string path =
      (std::filesystem::temp_directory_path() / "ostrel-bench-holecam" / "holes.nc").string();
  for (auto _ : state) {
    ostrel::QueueAnswer("filedialog", path);
    if (ostrel::FireShownCallback(kForm, 44) != 0) return state.SkipWithError("the program was not written");
  }
  if (!std::filesystem::exists(path)) return state.SkipWithError(("no program: " + ostrel::MessageLine()).c_str());
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NcProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
