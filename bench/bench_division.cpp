// The division commands in parts of N other shapes: a face of one block divided along a swept
// line ("FtDivFcsToCvs") and the block divided at a datum ("FtSolidDiv"), each taken back by
// one undo. Neither may grow with the shapes the division does not touch.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ostrel.h"
#include "ostrel/command.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/modeling.h"
#include "ostrel/part.h"

namespace {

// A fresh part of n small boxes in rows and the block (x 0..40, y -60..-20, z 0..30) beside them.
int PartWithBlock(int n) {
  static const std::string dir = (std::filesystem::temp_directory_path() / "ostrel-bench-division").string();
  std::filesystem::create_directories(dir);
  ostrel::ResetSession(dir);
  ostrel::ResetModel();
  int id = 0;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
    ostrel::MakeBox(svxPoint{x, y, 0}, svxPoint{x + 10, y + 10, 10}, &id);
  }
  ostrel::MakeBox(svxPoint{0, -60, 0}, svxPoint{40, -20, 30}, &id);
  return id;
}

void SetEnt(int h, int field, int id) {
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  d.idEntity = id;
  cvxDataSet(h, field, &d);
}

void SetNum(int h, int field, double v) {
  svxData d;
  cvxDataZero(&d);
  d.isNumber = 1;
  d.num = v;
  cvxDataSet(h, field, &d);
}

void BM_DivideFaceInLargePart(benchmark::State& state) {
  const int block = PartWithBlock((int)state.range(0));
  int n = 0, *faces = nullptr;
  cvxPartInqShapeFaces(block, &n, &faces);
  int top = 0;
  for (int i = 0; i < n; ++i) {
    svxBndBox b;
    cvxEntBndBox(faces[i], &b);
    if (b.zMin > 29.9) top = faces[i];
  }
  cvxMemFree(faces);
  const svxPoint a{15, -80, 60}, b{15, 0, 60};
  int line = 0;
  cvxPartLine2pt(&a, &b, &line);
  for (auto _ : state) {
    int h = 0;
    cvxDataInit("FtDivFcsToCvs", &h);
    SetEnt(h, 1, top);
    SetEnt(h, 2, line);
    svxData d;
    cvxDataZero(&d);
    d.isDirection = 1;
    d.dir = {0, 0, 1};
    cvxDataSet(h, 9, &d);
    if (cvxCmdExec(h) != 0) state.SkipWithError("the face was not divided");
    cvxUndoRedo(1);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DivideFaceInLargePart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

void BM_SolidDivInLargePart(benchmark::State& state) {
  const int block = PartWithBlock((int)state.range(0));
  svxMatrix frame;
  const svxPoint origin{15, -40, 15}, normal{1, 0, 0};
  cvxMatPntVec(&origin, &normal, &frame);
  int datum = 0;
  cvxPartDatum(&frame, &datum);
  for (auto _ : state) {
    int h = 0;
    cvxDataInit("FtSolidDiv", &h);
    SetEnt(h, 1, block);
    SetEnt(h, 2, datum);
    SetNum(h, 4, 1);
    SetNum(h, 8, 1);
    if (cvxCmdExec(h) != 0) state.SkipWithError("the block was not divided");
    cvxUndoRedo(1);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SolidDivInLargePart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::o1);

}  // namespace

BENCHMARK_MAIN();
