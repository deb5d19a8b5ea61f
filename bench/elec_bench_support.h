// Box electrodes in rows of 20 on one workpiece, for the benches of the electrode sheets.
#pragma once

#include <string>
#include <vector>

#include "../electrode/src/ElecRecord.h"
#include "ostrel.h"
#include "ostrel/modelctl.h"

namespace bench {

constexpr int kElecRow = 20;

// The workpiece box under n electrodes, on the layer when one is named.
inline ElecInfo GridWorkpiece(int n, const char* layer = nullptr) {
  ElecInfo work;
  work.kind = 0;
  int core = 0;
  ostrel::MakeBox({-20, -20, -60}, {kElecRow * 30.0 + 20, (n / kElecRow + 1) * 30.0 + 20, 0}, &core);
  if (layer) {
    work.layer = layer;
    cvxLayerAdd(layer);
    cvxLayerAssign(layer, 1, &core);
  }
  work.bodyIds = {core};
  return work;
}

// n boxes of 20 x 20 x 10, 30 apart, named E1 .. En, all on layer "0" or each on a layer of its
// own ("2", "3", ...).
inline std::vector<ElecInfo> GridElectrodes(int n, bool ownLayers) {
  std::vector<ElecInfo> list;
  for (int i = 0; i < n; ++i) {
    const double x = 30.0 * (i % kElecRow), y = 30.0 * (i / kElecRow);
    ElecInfo e;
    e.name = "E" + std::to_string(i + 1);
    e.layer = ownLayers ? std::to_string(i + 2) : "0";
    int id = 0;
    ostrel::MakeBox({x, y, 0}, {x + 20, y + 20, 10}, &id);
    if (ownLayers) {
      cvxLayerAdd(e.layer.c_str());
      cvxLayerAssign(e.layer.c_str(), 1, &id);
    }
    e.bodyIds = {id};
    e.pos[0] = x + 10, e.pos[1] = y + 10, e.pos[2] = 10;
    list.push_back(e);
  }
  return list;
}

}  // namespace bench
