// Globals of the curve plug-in: the form variables the frame registers, and the state that
// command families share between their callbacks while the plug-in is loaded.
#pragma once

#include <vector>

#include "IdFrame.h"

// Curve check (KvCheckCurve).
extern double VgKvCheckCrvTol;
extern int VgKvCheckCrvMode;
extern int VgKvCheckCrvAction;

// Curve commands: projection, joining, arc offset, trimming.
extern int VgKvChkKeepOriCrvs;
extern int VgKvMakeOneKeepCvs;
extern double KvArcOffsetVal;
extern int KvArcOffsetKeepOriCheck;
extern int VgKvTrimCrvsPtCheck;

// 2D-to-3D conversion form (Kv2DTo3D).
extern int VgKv2DTo3DLayType;
extern int VgKv2DTo3DManualType;
extern int VgKv2DTo3DExtType;
extern double VgKv2DTo3DExtDepth;
extern int VgKv2DTo3DRotType;
extern int VgKv2DTo3DProjIdx;
extern int VgKv2DTo3DColIdx;
extern int VgKv2DTo3DCol;
extern double VgKv2DTo3DSingleDepth;
extern int VgKv2DTo3DOnlyOuterCheck;
extern int VgKv2DTo3DPenetCheck;

// 2D-to-3D sub-commands (registered with Kv2DTo3DRefD).
extern int VgKv2DTo3DAddArcCheck;
extern int VgKv2DTo3DAddArcColCheck;
extern int VgKv2DTo3DAddArcPlaneCheck;
constexpr int kLayerNameBytes = 256;
extern char VgKv2DTo3DAddPlanLayer[kLayerNameBytes];
extern int VgKvSubCrvShowIdx;
extern int VgKv2DTo3DRefDOpt;
extern int VgKv2DTo3DExtDirIdx1;
extern int VgKv2DTo3DExtDirIdx2;
extern int VgKv2DTo3DExtPosIdx;
extern int VgKv2DTo3DExtPosIdx2;

// Plan sketch commands: the entities of the pending live preview (empty when none is pending),
// whether the running call is a preview run, the open form's data record, the offset side and
// the field a move preview fires at its end.
extern IdList PreviewEntityList;
extern bool PreviewRunFlag;
extern int ActiveFormDataId;
extern bool OffsetFlipFlag;
extern int MoveEventField;

// Bolt holes and the 2D-to-3D arc picking: hole positions handed back and forth, who started
// the arc picking (1 the conversion form, 2 the sub-curve picking, 3 the bolt hole form, 0 none)
// and the shape kept for the conversion's extrusion position.
extern std::vector<svxPoint> BoltPointList;
extern int AddArcLaunchMode;
extern int gLastTargetShape;

// 2D-to-3D sub-curve and arc picking: the curves handed between the two sub-commands, the arcs
// that seeded a size (for the balloons of either form), the arc pick as its echo last wrote it
// back, and the data record of the open sub-command's form.
extern IdList gvSubCrvs;
extern IdList gvSubSeeds;
extern IdList gvArcSeeds;
extern IdList gvPrevArcPicks;
extern int gSubFormDataId;
