// What the curve benches share: a fresh host session with the curve plug-in's chaining rule,
// and lines made without ids asked back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CurveChain.h"
#include "CurveNetwork.h"
#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

inline void FreshCurveHost(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir / "registry");
  setenv("OSTREL_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  ostrel::ResetSession(dir.string());
  ostrel::ResetModel();
  SetChainCurvesFunc(ChainCurvesByEnds);
}

inline int BenchLine(svxPoint a, svxPoint b) {
  int id = 0;
  cvxPartLine2pt(&a, &b, &id);
  return id;
}
