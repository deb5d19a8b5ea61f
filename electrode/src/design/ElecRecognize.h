// Electrodes recognised from plain solids, one electrode per layer: the layer with the largest
// shapes is the workpiece, every other layer gives one electrode record.
#pragma once

#include <vector>

#include "ElecRecord.h"
#include "IdFrame.h"

// Visible from outside the plug-in, so that its tests and benchmarks reach them.
extern "C" {
// Replaces elecs by one record per electrode layer (in layer order) and appends the workpiece
// record to workpieces when given. 1 (both lists untouched) when no shape is shown, else 0.
OSTREL_API int RecognizeElecs(std::vector<ElecInfo>* workpieces, std::vector<ElecInfo>& elecs,
                              double stepXY, double stepZ, double addXY, double addZ);
// The group whose union box is the largest by volume (the first of equals); empty groups are
// passed over. -1 without groups, 0 when no group has a volume.
OSTREL_API int FindLargestShapeGroup(const std::vector<IdList>& groups);
// Splits ids into clusters of shapes whose boxes chain together within tol (touching counts),
// each with its shapes' boxes, in the order the clusters grow. Returns 0.
OSTREL_API int ClusterShapesByBox(IdList ids, std::vector<IdList>& clusters,
                                  std::vector<std::vector<svxBndBox>>& clusterBoxes, double tol);
// Grows one cluster from its box: the first shape not yet taken whose box lies within tol of
// the cluster box joins it and the search starts again from the first shape, until none
// joins. Returns 0.
OSTREL_API int GrowBoxCluster(svxBndBox& clusterBox, const IdList& ids, const std::vector<svxBndBox>& boxes,
                              std::vector<char>& taken, double tol, IdList& clusterIds,
                              std::vector<svxBndBox>& clusterBoxes);
}
