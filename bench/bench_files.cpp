// Reading a part of 2,044 faces (292 blocks with a hole each) from its STEP export and its part
// file: the host reads geometry in a child process, and that must cost little beside the
// kernel's own reader in this process (the *Kernel baselines).
#include <benchmark/benchmark.h>

#include <BRepCheck_Analyzer.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace {

namespace fs = std::filesystem;

struct Files {
  fs::path dir, step, part;
  int faces = 0;
};

const Files& PartFiles() {
  static const Files files = [] {
    Files f;
    f.dir = fs::temp_directory_path() / "ostrel-bench-files";
    fs::create_directories(f.dir);
    ostrel::ResetSession(f.dir.string());
    ostrel::ResetModel();
    // 292 blocks with a hole each: 7 faces a block, as a part of many small features.
    for (int i = 0; i < 292; ++i) {
      const double x = (i % 20) * 30.0, y = (i / 20) * 30.0;
      int block = 0, hole = 0;
      ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + 20, y + 20, 10}, &block);
      svxCylRec c{};
      c.centre = svxPoint{x + 10, y + 10, -1};
      c.radius = 4.0;
      c.height = 12;
      c.axis = svxPoint{0, 0, 1};
      cvxPartCyl(&c, &hole);
      cvxPartBool(2, block, 1, &hole, 0);
      int n = 0, *ids = nullptr;
      cvxPartInqShapeFaces(block, &n, &ids);
      cvxMemFree(ids);
      f.faces += n;
    }
    f.step = f.dir / "blocks.stp";
    f.part = f.dir / "blocks.o7";
    ostrel::ExportStep(f.step.string());
    ostrel::SavePart(f.part.string());
    return f;
  }();
  return files;
}

void Report(benchmark::State& state, const Files& f) {
  state.counters["faces"] = f.faces;
  state.counters["stepKB"] = (double)fs::file_size(f.step) / 1024.0;
  state.counters["partKB"] = (double)fs::file_size(f.part) / 1024.0;
}

// The kernel's STEP reader; with check 1 also the validity check of every solid that an import
// makes (what the host did in its own process before reading moved into a child).
void BM_StepKernel(benchmark::State& state) {
  const Files& f = PartFiles();
  Message::DefaultMessenger()->ChangePrinters().Clear();
  for (auto _ : state) {
    STEPControl_Reader reader;
    if (reader.ReadFile(f.step.c_str()) != IFSelect_RetDone || reader.TransferRoots() <= 0)
      state.SkipWithError("kernel read");
    const TopoDS_Shape all = reader.OneShape();
    if (state.range(0))
      for (TopExp_Explorer ex(all, TopAbs_SOLID); ex.More(); ex.Next())
        benchmark::DoNotOptimize(BRepCheck_Analyzer(ex.Current()).IsValid());
    benchmark::DoNotOptimize(all);
  }
  Report(state, f);
}

void BM_StepImport(benchmark::State& state) {
  const Files& f = PartFiles();
  for (auto _ : state) {
    ostrel::NewPart();
    std::string err;
    if (ostrel::ImportStep(f.step.string(), &err) != 0) state.SkipWithError(err.c_str());
  }
  Report(state, f);
}

// The part file's geometry (binary BRep after the line of json and the records) read by the
// kernel in this process.
void BM_PartGeometryKernel(benchmark::State& state) {
  const Files& f = PartFiles();
  std::ifstream in(f.part, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t line = file.find('\n');
  const nlohmann::json head = nlohmann::json::parse(file.substr(0, line));
  const std::string brep = file.substr(line + 1 + head.at("records").get<size_t>());
  for (auto _ : state) {
    std::istringstream bytes(brep);
    TopoDS_Shape s;
    BinTools::Read(s, bytes);
    if (s.IsNull()) state.SkipWithError("kernel read");
    benchmark::DoNotOptimize(s);
  }
  Report(state, f);
}

void BM_PartOpen(benchmark::State& state) {
  const Files& f = PartFiles();
  for (auto _ : state) {
    std::string err;
    if (ostrel::OpenPart(f.part.string(), &err) != 0) state.SkipWithError(err.c_str());
  }
  Report(state, f);
}

BENCHMARK(BM_StepKernel)->ArgName("check")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartGeometryKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
