// Cost of the part model as it grows: making and querying boxes (beside the same work done
// with the kernel alone), and an undo bundle over a part of N shapes. Both must grow no
// faster than N.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <TopTools_ListOfShape.hxx>

#include "ostrel.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"

#include "model/RecordSlabs.h"
#include "model/ShapeCheck.h"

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

// Host over kernel, measured fairly on a shared machine: each side runs alone (the other's
// shapes are gone before it starts), on the calling thread's CPU time, in rounds that pair
// one run of each and alternate which goes first. "ratio" is the median of the rounds'
// ratios; "load" the machine's one-minute load when the benchmark ended.
double ThreadCpu() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

double ProcessCpu() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// CPU time of the children this process waited for (the host reads outside files in one).
double ChildrenCpu() {
  rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double Wall() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `rounds` pairs; each side returns its own measure of one run (setup and teardown
// outside it). The host's median is the reported time.
template <class HostRun, class RawRun>
void PairedRounds(benchmark::State& state, int rounds, HostRun host, RawRun raw, bool timed = true) {
  std::vector<double> hosts, raws, ratios;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      double h, k;
      if (r % 2) {
        k = raw();
        h = host();
      } else {
        h = host();
        k = raw();
      }
      hosts.push_back(h);
      raws.push_back(k);
      ratios.push_back(h / k);
    }
    if (timed) state.SetIterationTime(Median(hosts));
  }
  const std::string p;
  state.counters[p + "ratio"] = Median(ratios);
  state.counters[p + "spread"] =
      ratios.empty() ? 0 : (*std::max_element(ratios.begin(), ratios.end()) -
                            *std::min_element(ratios.begin(), ratios.end())) / Median(ratios);
  state.counters[p + "host"] = Median(hosts);
  state.counters[p + "raw"] = Median(raws);
}

void Load(benchmark::State& state) {
  double avg[1] = {0};
  if (getloadavg(avg, 1) == 1) state.counters["load"] = avg[0];
}

int RoundsFor(int n) { return n <= 1000 ? 9 : 5; }

// The box rounds are short and the shared machine's bursts hit single rounds several tens of
// per cent: enough of them that the median stands still from one run to the next.
int BoxRoundsFor(int n) { return n <= 1000 ? 31 : 15; }

// Each side starts from a settled heap: what the other side freed last would otherwise be
// sorted out by the allocator inside the next side's timed run.
void SettleHeap() { malloc_trim(0); }

void BM_HostOverRawKernel(benchmark::State& state) {
  const int n = (int)state.range(0);
  PairedRounds(
      state, BoxRoundsFor(n),
      [&] {
        FreshHost();
        SettleHeap();
        const double t0 = ThreadCpu();
        HostBoxes(n);
        const double t = ThreadCpu() - t0;
        FreshHost();
        return t;
      },
      [&] {
        std::vector<TopoDS_Shape> kept;
        kept.reserve(n);
        SettleHeap();
        const double t0 = ThreadCpu();
        RawBoxes(n, kept);
        return ThreadCpu() - t0;
      });
  Load(state);
}
BENCHMARK(BM_HostOverRawKernel)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A block cut through by n cylinders, in a square grid.
struct CutLayout {
  int side;
  double pitch = 6, radius = 2;
  explicit CutLayout(int n) : side((int)std::ceil(std::sqrt((double)n))) {}
  double Width() const { return side * pitch; }
  gp_Pnt Centre(int i) const { return gp_Pnt(pitch / 2 + (i % side) * pitch, pitch / 2 + (i / side) * pitch, -1); }
};

TopoDS_Shape RawCut(const TopoDS_Shape& block, const TopTools_ListOfShape& tools, bool parallel) {
  BRepAlgoAPI_Cut cut;
  TopTools_ListOfShape args;
  args.Append(block);
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.SetRunParallel(parallel);
  cut.Build();
  if (!cut.IsDone()) throw std::runtime_error("raw cut failed");
  return cut.Shape();
}

// The host's cut as a plug-in makes it (the block keeps its id), against the kernel's own cut
// on one thread without a check. The host runs in its parallel mode, so this ratio is on wall
// time; "cpu_ratio" is the work of all threads over the raw cut's, and "serial_ratio" the
// host kept on one thread (its check included) on thread CPU time. "check" and
// "check_serial" are the seconds of the host's check alone on the same result.
void BM_HostBooleanOverRawKernel(benchmark::State& state) {
  const int n = (int)state.range(0);
  const CutLayout lay(n);
  double check = -1, checkSerial = -1;
  auto hostCut = [&](bool parallel, double (*clock)()) {
    FreshHost();
    ostrel::SetKernelParallel(parallel);
    int block = 0;
    ostrel::MakeBox(svxPoint{0, 0, 0}, svxPoint{lay.Width(), lay.Width(), 10}, &block);
    std::vector<int> tools(n);
    for (int i = 0; i < n; ++i) {
      const gp_Pnt c = lay.Centre(i);
      ostrel::MakeCylinder(svxPoint{c.X(), c.Y(), c.Z()}, svxPoint{0, 0, 1}, lay.radius, 12, &tools[i]);
    }
    const double t0 = clock();
    if (cvxPartBool(2, block, n, tools.data(), 0) != 0) throw std::runtime_error("host cut failed");
    const double t = clock() - t0;
    FreshHost();
    ostrel::SetKernelParallel(true);
    return t;
  };
  auto rawCut = [&](double (*clock)()) {
    TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(lay.Width(), lay.Width(), 10)).Shape();
    TopTools_ListOfShape tools;
    for (int i = 0; i < n; ++i) tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(lay.Centre(i), gp::DZ()), lay.radius, 12).Shape());
    const double t0 = clock();
    TopoDS_Shape r = RawCut(block, tools, false);
    const double t = clock() - t0;
    benchmark::DoNotOptimize(r);
    if (check < 0) {
      // The host's check of the same result, apart from the timed cut: on all cores (wall
      // time) and on one thread (thread CPU time).
      double c0 = Wall();
      if (!ostrel::model::CheckShape(r, true)) throw std::runtime_error("cut result found invalid");
      check = Wall() - c0;
      c0 = ThreadCpu();
      ostrel::model::CheckShape(r, false);
      checkSerial = ThreadCpu() - c0;
    }
    return t;
  };
  // The kernel's cut of the large block alone takes minutes, so it gets one round and no
  // further ones.
  const int rounds = n <= 1000 ? 5 : 1;
  PairedRounds(state, rounds, [&] { return hostCut(true, Wall); }, [&] { return rawCut(Wall); });
  if (n <= 1000) {
    std::vector<double> cpu, serial;
    for (int r = 0; r < rounds; ++r) {
      const double raw = rawCut(ProcessCpu);
      cpu.push_back(hostCut(true, ProcessCpu) / raw);
      serial.push_back(hostCut(false, ThreadCpu) / rawCut(ThreadCpu));
    }
    state.counters["cpu_ratio"] = Median(cpu);
    state.counters["serial_ratio"] = Median(serial);
  }
  state.counters["check"] = check;
  state.counters["check_serial"] = checkSerial;
  Load(state);
}
BENCHMARK(BM_HostBooleanOverRawKernel)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Bytes the allocator holds for the process (arenas and mapped blocks).
// The heap in use, with the arenas the host's records come from (mapped apart from it).
double HeapBytes() {
  malloc_trim(0);
  const struct mallinfo2 m = mallinfo2();
  return (double)m.uordblks + (double)m.hblkhd + (double)ostrel::model::SlabMappedBytes();
}

// Bytes per box that a part of n boxes holds (records, ids, undo, pick index), against the
// kernel's shapes alone. "ratio" is host over raw; "host" and "raw" are bytes per box.
void BM_HostMemoryOverRawKernel(benchmark::State& state) {
  const int n = (int)state.range(0);
  PairedRounds(
      state, 3,
      [&] {
        FreshHost();
        const double m0 = HeapBytes();
        HostBoxes(n);
        const double b = (HeapBytes() - m0) / n;
        FreshHost();
        return b;
      },
      [&] {
        const double m0 = HeapBytes();
        std::vector<TopoDS_Shape> kept;
        kept.reserve(n);
        RawBoxes(n, kept);
        return (HeapBytes() - m0) / n;
      },
      false);
  Load(state);
}
BENCHMARK(BM_HostMemoryOverRawKernel)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A part of n boxes saved and opened again, against the kernel's own writers and readers of
// the same shapes (text and binary BRep; the faster one counts). "save_ratio" and
// "open_ratio" on thread CPU time (with the CPU of the child the host tries a read in);
// "ratio" the larger of the two.
void BM_PartFileOverRawKernel(benchmark::State& state) {
  const int n = (int)state.range(0);
  const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-partfile").string();
  std::filesystem::create_directories(dir);
  const std::string part = dir + "/boxes.o7", text = dir + "/boxes.brep", bin = dir + "/boxes.bbrep";
  const int rounds = RoundsFor(n);
  std::vector<double> save, open, hostSave, hostOpen, rawSave, rawOpen, textSaves, binSaves, textOpens, binOpens;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      auto host = [&] {
        FreshHost();
        for (int i = 0; i < n; ++i) MakeBoxAt(i);
        SettleHeap();
        double t0 = ThreadCpu();
        if (ostrel::SavePart(part) != 0) throw std::runtime_error("save failed");
        hostSave.push_back(ThreadCpu() - t0);
        ostrel::NewPart();
        t0 = ThreadCpu() + ChildrenCpu();
        if (ostrel::OpenPart(part) != 0) throw std::runtime_error("open failed");
        hostOpen.push_back(ThreadCpu() + ChildrenCpu() - t0);
        FreshHost();
      };
      auto raw = [&] {
        BRep_Builder b;
        TopoDS_Compound all;
        b.MakeCompound(all);
        for (int i = 0; i < n; ++i) {
          const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
          b.Add(all, BRepPrimAPI_MakeBox(gp_Pnt(x, y, 0), gp_Pnt(x + 10, y + 10, 10)).Shape());
        }
        SettleHeap();
        double t0 = ThreadCpu();
        BRepTools::Write(all, text.c_str(), false, false, TopTools_FormatVersion_CURRENT);
        const double textSave = ThreadCpu() - t0;
        t0 = ThreadCpu();
        BinTools::Write(all, bin.c_str(), false, false, BinTools_FormatVersion_CURRENT);
        const double binSave = ThreadCpu() - t0;
        all.Nullify();
        TopoDS_Shape back;
        t0 = ThreadCpu();
        BRepTools::Read(back, text.c_str(), b);
        const double textOpen = ThreadCpu() - t0;
        back.Nullify();
        t0 = ThreadCpu();
        BinTools::Read(back, bin.c_str());
        const double binOpen = ThreadCpu() - t0;
        rawSave.push_back(std::min(textSave, binSave));
        rawOpen.push_back(std::min(textOpen, binOpen));
        textSaves.push_back(textSave);
        binSaves.push_back(binSave);
        textOpens.push_back(textOpen);
        binOpens.push_back(binOpen);
      };
      if (r % 2) {
        raw();
        host();
      } else {
        host();
        raw();
      }
      save.push_back(hostSave.back() / rawSave.back());
      open.push_back(hostOpen.back() / rawOpen.back());
    }
    state.SetIterationTime(Median(hostSave) + Median(hostOpen));
  }
  state.counters["save_ratio"] = Median(save);
  state.counters["open_ratio"] = Median(open);
  state.counters["ratio"] = std::max(Median(save), Median(open));
  state.counters["host_save"] = Median(hostSave);
  state.counters["host_open"] = Median(hostOpen);
  state.counters["raw_save"] = Median(rawSave);
  state.counters["raw_open"] = Median(rawOpen);
  state.counters["text_save"] = Median(textSaves);
  state.counters["bin_save"] = Median(binSaves);
  state.counters["text_open"] = Median(textOpens);
  state.counters["bin_open"] = Median(binOpens);
  state.counters["file_mb"] = std::filesystem::file_size(part) / 1e6;
  Load(state);
}
BENCHMARK(BM_PartFileOverRawKernel)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
