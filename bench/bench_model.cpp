// Cost of the part model as it grows: making and querying boxes (beside the same work done
// with the kernel alone), and an undo bundle over a part of N shapes. Both must grow no
// faster than N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"

namespace {

void FreshHost() {
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-model").string();
  std::filesystem::create_directories(dir);
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
}

int MakeBoxAt(int i) {
  const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
  int id = 0;
  ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + 10, y + 10, 10}, &id);
  return id;
}

// A fresh part of n boxes and a frame that lifts them by 5 mm.
std::vector<int> PartOfBoxes(int n, svxMatrix* lift) {
  FreshHost();
  std::vector<int> shapes;
  for (int i = 0; i < n; ++i) shapes.push_back(MakeBoxAt(i));
  cvxMatInit(lift);
  lift->xx[2][3] = 5.0;
  return shapes;
}

// N boxes made, then each box's faces listed and boxed as a plug-in sizing them would.
void HostBoxes(int n) {
  for (int i = 0; i < n; ++i) {
    const int shape = MakeBoxAt(i);
    int count = 0, *faces = nullptr;
    cvxPartInqShapeFaces(shape, &count, &faces);
    for (int f = 0; f < count; ++f) {
      svxBndBox box;
      cvxEntBndBox(faces[f], &box);
      benchmark::DoNotOptimize(box);
    }
    cvxMemFree(faces);
  }
}

// The same work done directly with the kernel: the boxes made and kept, their faces explored
// and boxed from the geometry.
void RawBoxes(int n, std::vector<TopoDS_Shape>& kept) {
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
    BRepPrimAPI_MakeBox mk(gp_Pnt(x, y, 0), gp_Pnt(x + 10, y + 10, 10));
    kept.push_back(mk.Shape());
    for (TopExp_Explorer ex(kept.back(), TopAbs_FACE); ex.More(); ex.Next()) {
      Bnd_Box box;
      BRepBndLib::AddOptimal(ex.Current(), box, false, false);
      benchmark::DoNotOptimize(box);
    }
  }
}

void BM_MakeAndQueryBoxes(benchmark::State& state) {
  const int n = (int)state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    FreshHost();
    state.ResumeTiming();
    HostBoxes(n);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_MakeAndQueryBoxes)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RawKernelBoxes(benchmark::State& state) {
  const int n = (int)state.range(0);
  std::vector<TopoDS_Shape> kept;
  for (auto _ : state) {
    state.PauseTiming();
    kept.clear();
    kept.reserve(n);
    state.ResumeTiming();
    RawBoxes(n, kept);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_RawKernelBoxes)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Both side by side in each round: the time shown is the host's, "ratio" is host / raw kernel.
void BM_HostOverRawKernel(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int n = (int)state.range(0);
  double host = 0, raw = 0;
  std::vector<TopoDS_Shape> kept;
  for (auto _ : state) {
    kept.clear();
    kept.reserve(n);
    auto t0 = Clock::now();
    RawBoxes(n, kept);
    const double r = std::chrono::duration<double>(Clock::now() - t0).count();
    FreshHost();
    t0 = Clock::now();
    HostBoxes(n);
    const double h = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(h);
    host += h;
    raw += r;
  }
  state.counters["raw_ms"] = benchmark::Counter(raw * 1e3 / state.iterations());
  state.counters["ratio"] = benchmark::Counter(host / raw);
}
BENCHMARK(BM_HostOverRawKernel)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One bundle that moves every shape of an N-shape part and adds a box, then its undo.
void BM_UndoBundleOverPart(benchmark::State& state) {
  const int n = (int)state.range(0);
  svxMatrix m;
  const std::vector<int> shapes = PartOfBoxes(n, &m);
  for (auto _ : state) {
    cvxUndoBundleStart();
    cvxPartMoveTransformList((int)shapes.size(), shapes.data(), &m);
    MakeBoxAt(n + 1);
    cvxUndoBundleEnd();
    cvxUndoRedo(1);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_UndoBundleOverPart)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A bundle that touches one shape of an N-shape part: its cost must not depend on N.
void BM_SmallBundleInLargePart(benchmark::State& state) {
  const int n = (int)state.range(0);
  svxMatrix m;
  const std::vector<int> shapes = PartOfBoxes(n, &m);
  for (auto _ : state) {
    const int count = cvxOpCount();
    cvxUndoBundleStart();
    cvxPartMoveTransform(shapes[n / 2], &m);
    cvxUndoBundleEnd();
    int k = 0, *ids = nullptr;
    cvxEntNewList(count, -1, &k, &ids);
    cvxMemFree(ids);
    cvxUndoRedo(1);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_SmallBundleInLargePart)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)
    ->Unit(benchmark::kMicrosecond)->Complexity(benchmark::o1);

}  // namespace

BENCHMARK_MAIN();
