/*
 * Gives storage to the form variables and to the state that command callbacks share. The
 * registration table holds the addresses of the form variables, and the defaults are written
 * through them as untyped pointers. The type of each variable here must therefore match the macro
 * used for it in that table.
 */
#include "CurveGlobals.h"

// Defaults are stored by the frame right after each variable is registered.
double VgKvCheckCrvTol;
int VgKvCheckCrvMode;
int VgKvCheckCrvAction;

int VgKvChkKeepOriCrvs;
int VgKvMakeOneKeepCvs;
double KvArcOffsetVal;
int KvArcOffsetKeepOriCheck;
int VgKvTrimCrvsPtCheck;

int VgKv2DTo3DLayType;
int VgKv2DTo3DManualType;
int VgKv2DTo3DExtType;
double VgKv2DTo3DExtDepth;
int VgKv2DTo3DRotType;
int VgKv2DTo3DProjIdx;
int VgKv2DTo3DColIdx;
int VgKv2DTo3DCol;
double VgKv2DTo3DSingleDepth;
int VgKv2DTo3DOnlyOuterCheck;
int VgKv2DTo3DPenetCheck;

int VgKv2DTo3DAddArcCheck;
int VgKv2DTo3DAddArcColCheck;
int VgKv2DTo3DAddArcPlaneCheck;
// Must stay a true array: its table row takes the capacity from sizeof.
char VgKv2DTo3DAddPlanLayer[kLayerNameBytes];
int VgKvSubCrvShowIdx;
int VgKv2DTo3DRefDOpt;
int VgKv2DTo3DExtDirIdx1;
int VgKv2DTo3DExtDirIdx2;
int VgKv2DTo3DExtPosIdx;
int VgKv2DTo3DExtPosIdx2;

IdList PreviewEntityList;
bool PreviewRunFlag = false;
int ActiveFormDataId = 0;
bool OffsetFlipFlag = false;
int MoveEventField = 0;

std::vector<svxPoint> BoltPointList;
int AddArcLaunchMode = 0;
int gLastTargetShape = 0;

IdList gvSubCrvs;
IdList gvSubSeeds;
IdList gvArcSeeds;
IdList gvPrevArcPicks;
int gSubFormDataId = 0;
