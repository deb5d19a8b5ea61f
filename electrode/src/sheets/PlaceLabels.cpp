// The placement labels (LayoutElecLabels, CalcLabelLength).
#include "sheets/PlaceLabels.h"

#include <cstdio>

#include "HostCmd.h"
#include "StringSort.h"
#include "ostrel.h"

namespace {

void Show(const char* format, double value) {
  char line[256];
  std::snprintf(line, sizeof line, format, value);
  cvxMsgDisp(line);
}

void Show(const char* format, int value) {
  char line[256];
  std::snprintf(line, sizeof line, format, value);
  cvxMsgDisp(line);
}

// The members in ascending order of their centre X; equal X keep their order.
std::vector<int> ByX(const std::vector<int>& members, const std::vector<double>& centreX) {
  std::vector<double> xs;
  for (int m : members) xs.push_back(centreX[m]);
  std::vector<int> order, row;
  SortIndexByValue(1, xs, order);
  for (int k : order) row.push_back(members[k]);
  return row;
}

}  // namespace

void CalcLabelLength(std::vector<double>& positions, int textHeight) {
  const double s = textHeight;
  const double pitch = 0.25 * 6.0 * s + 0.67 * 5.0 * s;
  Show("labelLen : %f", pitch);
  const size_t m = positions.size();
  if (m < 2) return;
  std::vector<double> lower(positions.begin(), positions.begin() + m / 2);
  std::vector<double> upper(positions.begin() + m / 2, positions.end());
  if (upper.front() - lower.back() < pitch) {
    if (lower.back() <= 0.0) upper.front() = lower.back() + pitch;
    else lower.back() = upper.front() - pitch;
  }
  for (size_t i = lower.size(); i-- > 1;)
    if (lower[i] - lower[i - 1] < pitch) lower[i - 1] = lower[i] - pitch;
  for (size_t i = 0; i + 1 < upper.size(); ++i)
    if (upper[i + 1] - upper[i] < pitch) upper[i + 1] = upper[i] + pitch;
  positions = lower;
  positions.insert(positions.end(), upper.begin(), upper.end());
}

int LayoutElecLabels(const std::vector<ElecInfo>& electrodes, const std::vector<double>* centreX,
                     const std::vector<double>* centreY, const svxBndBox* labelBox, int plane, int textHeight,
                     std::vector<int>& out) {
  if (!centreX || !centreY || !labelBox) return 1;
  const int n = static_cast<int>(electrodes.size());
  // A short centre list would leave electrodes without a centre to point at.
  if (static_cast<int>(centreX->size()) < n || static_cast<int>(centreY->size()) < n) return 1;
  const int halfNum = static_cast<int>(n * 0.5);
  std::vector<int> byY;
  if (!centreY->empty()) {
    std::vector<double> ys(centreY->begin(), centreY->begin() + n);
    SortIndexByValue(1, ys, byY);
  }
  Show("elecNum : %d", n);
  Show("halfNum : %d", halfNum);
  const int split = std::min(halfNum, static_cast<int>(byY.size()));
  const std::vector<int> front = ByX({byY.begin(), byY.begin() + split}, *centreX);
  const std::vector<int> back = ByX({byY.begin() + split, byY.end()}, *centreX);
  Show("vNegYDirIdx.size() : %d", static_cast<int>(front.size()));
  Show("vPosYDirIdx.size() : %d", static_cast<int>(back.size()));
  Show("vXDirIdx.size() : %d", 0);

  const double z = labelBox->zMax;
  auto row = [&](const std::vector<int>& members, double y) {
    std::vector<double> at;
    for (int m : members) at.push_back((*centreX)[m]);
    if (at.size() >= 2) CalcLabelLength(at, textHeight);
    for (size_t k = 0; k < members.size(); ++k) {
      const ElecInfo& e = electrodes[members[k]];
      const svxPoint anchor{(*centreX)[members[k]], (*centreY)[members[k]], z};
      const svxPoint text{at[k], y, z};
      char label[256];
      std::snprintf(label, sizeof label, "[Box]%s", e.name.c_str());
      int id = 0;
      RunPMILabel(anchor, text, plane, label, static_cast<double>(textHeight), &id);
      if (id <= 0) continue;
      cvxLayerAssign(e.layer.c_str(), 1, &id);
      out.push_back(id);
    }
  };
  row(front, labelBox->yMin);
  row(back, labelBox->yMax);
  return 0;
}
