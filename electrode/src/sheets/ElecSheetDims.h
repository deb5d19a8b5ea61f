// The dimensions and coordinate labels of one electrode that the electrode sheet's pictures
// show, measured on a temporary box round the electrode's shape; and the frame composition of
// the form-driven sheet.
#pragma once

#include "ElecRecord.h"
#include "HostCmd.h"
#include "ostrel/types.h"

extern "C" {
// Empties both lists, then fills the plan list (depth, width, the wall labels, the reference
// labels) and the front list (height, top, tip, jig and body end levels) with what it made,
// all on the layer of the first body shape. Returns 0.
OSTREL_API int CreateElecSheetDims(ElecInfo record, IdList& planIds, IdList& frontIds);
// out's axes become b's rotation applied to a's axes, normalised; its header and origin stay.
OSTREL_API void ComposeFrames(svxMatrix a, svxMatrix b, svxMatrix* out);
}
// Decimal places a sheet shows a value with: 0, 1 or 2.
int SheetDecimals(double v);
