// The stock block command KvStockBlock: the raw stock around picked geometry as a box (in the
// active frame, on a picked face or turned about Z to the smallest box), grown by six offsets,
// snapped to whole distances from a picked point, as a solid or its edge lines, with
// dimensions; or the round bar that holds picked faces.
#pragma once

#include "IdFrame.h"
#include "ostrel.h"

extern "C" {
OSTREL_API int KvStockBlock(int idData);
int KvStockBlockInitAft(int idData);
int KvStockBlockEO(int idData);
int KvStockBlockCb(char* form, int field, int idData);
// Moves each bound of the box (in the frame's terms) to a whole distance from the point (in the
// world, taken into the frame), a remainder above 0.001 counting as one more unit. Visible for
// the plug-in's tests.
OSTREL_API void GetPointsExtent(svxBndBox* box, const svxPoint* point, const svxMatrix* frame);
}

// The block around the picked entities in the active frame (orientation 0) or on the picked
// face (1): 1 when the entities, the point or the face cannot be read, else 0.
int MakeStockBlockByDir(int idData, bool lines, int orientation, bool preview);
// The block in the frame turned about Z to the smallest box: 1 when a pick cannot be read.
int MakeStockBlockRotated(int idData, bool lines, bool preview);
// The bar stock texts of the picked faces. Returns 0.
int MakeRoundStock(int idData);
// Up to three dimensions between the edges of the box (in frame). Returns 0.
int AddStockDims(const IdList& edges, const svxBndBox& box, const svxMatrix& frame);
// The twelve edges of the box as lines, corners mapped with frame; ids appended in creation order.
void CreateBoxEdgeLines(const svxBndBox& box, const svxMatrix& frame, IdList& ids);
