// Points hashed into cubic cells, so that "which points lie near p" needs no scan of them all.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ostrel.h"

class PointGrid {
 public:
  // cell: the cell edge in mm (at least 1e-3).
  explicit PointGrid(double cell) : cell_(cell > 1e-3 ? cell : 1e-3) {}

  // Files the point under tag (tags are small non-negative ints; a tag may have several points).
  void Add(const svxPoint& p, int tag) {
    std::vector<int>& slot = cells_[Key(Cell(p.x), Cell(p.y), Cell(p.z))];
    if (slot.empty() || slot.back() != tag) slot.push_back(tag);
    if (tag >= static_cast<int>(seen_.size())) seen_.resize(tag + 1, 0);
  }

  // Calls f(tag) once for every tag with a point in the cells reaching r around p: every tag
  // with a point within r is among them, farther ones may be too.
  template <class F>
  void Visit(const svxPoint& p, double r, F&& f) {
    if (!(r >= 0)) return;
    ++visit_;
    for (int64_t x = Cell(p.x - r); x <= Cell(p.x + r); ++x)
      for (int64_t y = Cell(p.y - r); y <= Cell(p.y + r); ++y)
        for (int64_t z = Cell(p.z - r); z <= Cell(p.z + r); ++z) {
          auto it = cells_.find(Key(x, y, z));
          if (it == cells_.end()) continue;
          for (int tag : it->second)
            if (seen_[tag] != visit_) {
              seen_[tag] = visit_;
              f(tag);
            }
        }
  }

 private:
  int64_t Cell(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
           (static_cast<uint64_t>(z) * 83492791u);
  }

  double cell_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
  std::vector<unsigned> seen_;
  unsigned visit_ = 0;
};
