// Globals of the shape plug-in that live while it is loaded: the form variables that the host
// reads and writes by name (defaults from the registration table, three from the settings).
#pragma once

// Stock block and bar stock.
extern int VgKvStockType;       // 0 block, else bar stock
extern int VgKvStockDimCheck;
extern int VgKvStockCheck;      // snap to a picked point
extern int VgKvStockLineCheck;  // edge lines instead of a solid
extern int VgKvStockDir;        // 0 active frame, 1 picked face, 2 smallest box about Z
extern int VgKvStockEntType;    // pick field: not 0 field 2, 0 field 21

// Undercut blocks: 0 +Z, 1 +X, 2 +Y, else the direction of field 4.
extern int VgKvUndercutDir;

// Mold sizing.
extern int VgKvMoldSizeType;
extern int VgKvMoldSizRotCheck;

// Electrode stock box: its layer name, at most 31 characters.
extern char VgKvElecLayerName[32];

// Split shape.
extern int VgKvSplitType;
extern int VgKvSplitCheck;
extern int VgKvSplitViewIdx;
extern int VgKvSplitDirIdx;
extern int VgKvSplitEntTypeIdx;

// Insert area check.
extern double VgKvInsertAllow;
extern double VgKvInsertOffset;
extern int VgKvInsertCheck;
extern int VgKvInsertDir;

// Mold setup.
extern int VgKvSetupPosIdx;
extern int VgKvSetupDirIdx;
extern int VgKvSetupOriCheck;

// Product moves.
extern int VgKvMoveProdXYIdx;
extern int VgKvMoveProdZIdx;
extern int VgKvMoveProdOriCheck;
extern int VgKvMoveProdLineCheck;
extern int VgKvMoveProd2DirIdx;
