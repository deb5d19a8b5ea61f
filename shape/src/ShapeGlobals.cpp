// The shape plug-in's form variables; the frame gives them their defaults at load.
#include "ShapeGlobals.h"

int VgKvStockType;
int VgKvStockDimCheck;
int VgKvStockCheck;
int VgKvStockLineCheck;
int VgKvStockDir;
int VgKvStockEntType;

int VgKvUndercutDir;

int VgKvMoldSizeType;
int VgKvMoldSizRotCheck;

// No default is stored at registration: the text starts as "0" with the library.
char VgKvElecLayerName[32] = "0";

int VgKvSplitType;
int VgKvSplitCheck;
int VgKvSplitViewIdx;
int VgKvSplitDirIdx;
int VgKvSplitEntTypeIdx;

double VgKvInsertAllow;
double VgKvInsertOffset;
int VgKvInsertCheck;
int VgKvInsertDir;

int VgKvSetupPosIdx;
int VgKvSetupDirIdx;
int VgKvSetupOriCheck;

int VgKvMoveProdXYIdx;
int VgKvMoveProdZIdx;
int VgKvMoveProdOriCheck;
int VgKvMoveProdLineCheck;
int VgKvMoveProd2DirIdx;
