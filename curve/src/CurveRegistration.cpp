// The registration table of the curve plug-in and its empty command targets.
#include "CurveRegistration.h"

#include "ArcOffset.h"
#include "BoltHole.h"
#include "BoltHoleForm.h"
#include "CheckCurve.h"
#include "Conv2DTo3DAddArc.h"
#include "Conv2DTo3DAddPlan.h"
#include "Conv2DTo3DForm.h"
#include "Conv2DTo3DRefD.h"
#include "Conv2DTo3DSubCrvs.h"
#include "CrvProjection.h"
#include "CrvTrimExtCam.h"
#include "CurveGlobals.h"
#include "IntersectCrvs.h"
#include "MakeOneCurve.h"
#include "PlanTrip.h"
#include "RToolPath.h"
#include "SketchPreview.h"
#include "TrimCurves.h"

// Many rows share this one target under different host names, so giving it a body would change all
// those commands at once.
extern "C" int ReturnZero(int) { return 0; }
// Stands behind the InitAft and Term members of Kv2DTo3DAddPlan, apart from the rows that use
// ReturnZero.
extern "C" int DoNothing(int) { return 0; }

// The host calls every member through one type: a function of another shape does not compile.
#define FN(name, fn) CurveMember{CurveMember::Function, name, reinterpret_cast<void*>(static_cast<vxCmdFunc>(fn))}
// Callbacks take a form name, a field and a value, as KvBoltHoleCb does, while commands take one
// data id, hence the second macro. The static_cast checks the signature before reinterpret_cast
// reduces it to void*. The kind stored beside it later decides between cvxCmdCallback and
// cvxCmdFunc, so a member must go through the macro that fits its signature.
#define CB(name, fn) \
  CurveMember{CurveMember::Callback, name, reinterpret_cast<void*>(static_cast<vxCmdCallbackFunc>(fn))}
// The registered name is made from the identifier by #var, so renaming a global also changes the
// name the host knows it by. The default travels in the double member and is cast back to int at
// registration, so 2 is kept as 2.0 and stored as 2.
#define INT_VAR(var, def) CurveVariable{#var, CurveVariable::Int, &var, def, nullptr, 0}
// The address becomes void* here, so the compiler does not notice a macro of the wrong type.
// INT_VAR on a double would build, and registration would then write an int over part of it.
#define DBL_VAR(var, def) CurveVariable{#var, CurveVariable::Double, &var, def, nullptr, 0}
// The array is passed without & because it decays to the address of its first byte. sizeof var is
// the whole buffer, 256 bytes for VgKv2DTo3DAddPlanLayer; a char pointer would also build but give
// only the size of the pointer, and the text would be cut to that.
#define TEXT_VAR(var, def) CurveVariable{#var, CurveVariable::Text, var, 0.0, def, sizeof var}

// KV_CurveUtilInit and KV_CurveUtilExit both walk this table from top to bottom, so a new row is
// registered and unloaded without further code. The Kv2DTo3DRefD row carries the variables of its
// sibling sub-commands, whose own rows list none; dropping it would leave those without a default.
// KvCircleCam, KvCrvOffsetCam and KvCrvMoveCam reuse the EO, InitAft and Term functions of
// KvLineCam, so a change in those reaches four commands.
const std::vector<CurveFamily>& CurveRegistrationTable() {
  // Built once, on the first call. The rows hold addresses of globals and not their values, so it
  // does not matter whether those already have their defaults. Text defaults point at string
  // literals, which outlive the table; the bytes of the non-ASCII layer name depend on the
  // character set the compiler uses for narrow literals.
  static const std::vector<CurveFamily> table = {
      {"KvCheckCurve",
       {FN("KvCheckCurve", KvCheckCurve), FN("KvCheckCurveEO", KvCheckCurveEO),
        FN("KvCheckCurveInitAft", ReturnZero)},
       {DBL_VAR(VgKvCheckCrvTol, 0.01), INT_VAR(VgKvCheckCrvMode, 0), INT_VAR(VgKvCheckCrvAction, 0)}},
      {"KvCrvProjection",
       {FN("KvCrvProjection", KvCrvProjection), FN("KvCrvProjectionEO", ReturnZero),
        FN("KvCrvProjectionInitAft", ReturnZero)},
       {INT_VAR(VgKvChkKeepOriCrvs, 1)}},
      {"KvMakeIntCrvs",
       {FN("KvMakeIntCrvs", KvMakeIntCrvs), CB("KvMakeIntCrvsCb", KvMakeIntCrvsCb),
        FN("KvMakeIntCrvsInitAft", ReturnZero)},
       {}},
      {"KvRToolPath", {FN("KvRToolPath", KvRToolPath), FN("KvRToolPathInitAft", ReturnZero)}, {}},
      {"Kv2DTo3D",
       {FN("Kv2DTo3D", Kv2DTo3D), FN("Kv2DTo3DEO", Kv2DTo3DEO), FN("Kv2DTo3DInitAft", Kv2DTo3DInitAft),
        FN("Kv2DTo3DInit", Kv2DTo3DInit), CB("Kv2DTo3DCb", Kv2DTo3DCb)},
       {INT_VAR(VgKv2DTo3DLayType, 0), INT_VAR(VgKv2DTo3DManualType, 0), INT_VAR(VgKv2DTo3DExtType, 0),
        DBL_VAR(VgKv2DTo3DExtDepth, 10.0), INT_VAR(VgKv2DTo3DRotType, 0), INT_VAR(VgKv2DTo3DProjIdx, 1),
        INT_VAR(VgKv2DTo3DColIdx, 0), INT_VAR(VgKv2DTo3DCol, 1), DBL_VAR(VgKv2DTo3DSingleDepth, 10.0),
        INT_VAR(VgKv2DTo3DOnlyOuterCheck, 0), INT_VAR(VgKv2DTo3DPenetCheck, 0)}},
      {"Kv2DTo3DAddPlan",
       {FN("Kv2DTo3DAddPlan", Kv2DTo3DAddPlan), FN("Kv2DTo3DAddPlanInitAft", DoNothing),
        FN("Kv2DTo3DAddPlanTerm", DoNothing)},
       {}},
      {"Kv2DTo3DSubCrvs",
       {FN("Kv2DTo3DSubCrvs", Kv2DTo3DSubCrvs), FN("Kv2DTo3DSubCrvsInit", Kv2DTo3DSubCrvsInit),
        FN("Kv2DTo3DSubCrvsInitAft", Kv2DTo3DSubCrvsInitAft), FN("Kv2DTo3DSubCrvsTerm", Kv2DTo3DSubCrvsTerm),
        FN("Kv2DTo3DSubCrvsEO", Kv2DTo3DSubCrvsEO), CB("Kv2DTo3DSubCrvsCb", Kv2DTo3DSubCrvsCb)},
       {}},
      {"Kv2DTo3DAddArc",
       {FN("Kv2DTo3DAddArc", Kv2DTo3DAddArc), FN("Kv2DTo3DAddArcInit", Kv2DTo3DAddArcInit),
        FN("Kv2DTo3DAddArcInitAft", Kv2DTo3DAddArcInitAft), FN("Kv2DTo3DAddArcEO", Kv2DTo3DAddArcEO),
        FN("Kv2DTo3DAddArcTerm", Kv2DTo3DAddArcTerm), CB("Kv2DTo3DAddArcCb", Kv2DTo3DAddArcCb)},
       {}},
      {"Kv2DTo3DRefD",
       {FN("Kv2DTo3DRefD", Kv2DTo3DRefD), FN("Kv2DTo3DRefDInitAft", ReturnZero), FN("Kv2DTo3DRefDEO", ReturnZero)},
       {INT_VAR(VgKv2DTo3DAddArcCheck, 1), INT_VAR(VgKv2DTo3DAddArcColCheck, 1),
        INT_VAR(VgKv2DTo3DAddArcPlaneCheck, 1), TEXT_VAR(VgKv2DTo3DAddPlanLayer, "도면1"),
        INT_VAR(VgKvSubCrvShowIdx, 0), INT_VAR(VgKv2DTo3DRefDOpt, 0), INT_VAR(VgKv2DTo3DExtDirIdx1, 2),
        INT_VAR(VgKv2DTo3DExtDirIdx2, 1), INT_VAR(VgKv2DTo3DExtPosIdx, 0), INT_VAR(VgKv2DTo3DExtPosIdx2, 0)}},
      {"KvMakeOneCurve",
       {FN("KvMakeOneCurve", KvMakeOneCurve), FN("KvMakeOneCurveInitAft", ReturnZero)},
       {INT_VAR(VgKvMakeOneKeepCvs, 1)}},
      {"KvArcOffset",
       {FN("KvArcOffset", KvArcOffset), FN("KvArcOffsetInitAft", ReturnZero)},
       {DBL_VAR(KvArcOffsetVal, 1.0), INT_VAR(KvArcOffsetKeepOriCheck, 1)}},
      {"KvTrimCurves",
       {FN("KvTrimCurves", KvTrimCurves), FN("KvTrimCurvesInitAft", ReturnZero)},
       {INT_VAR(VgKvTrimCrvsPtCheck, 1)}},
      {"KvBoltHole",
       {FN("KvBoltHole", KvBoltHole), FN("KvBoltHoleEO", KvBoltHoleEO),
        FN("KvBoltHoleInitAft", KvBoltHoleInitAft), CB("KvBoltHoleCb", KvBoltHoleCb)},
       {INT_VAR(VgKvBoltType, 1)}},
      {"KvCrvTrimExtCam",
       {FN("KvCrvTrimExtCam", KvCrvTrimExtCam), FN("KvCrvTrimExtCamEO", ReturnZero),
        CB("KvCrvTrimExtCamCb", KvCrvTrimExtCamCb), FN("KvCrvTrimExtCamInitAft", ReturnZero)},
       {INT_VAR(VgKvCrvTrimExtCamMode, 1), INT_VAR(VgKvCrvTrimExtCamType, 0)}},
      {"KvLineCam",
       {FN("KvLineCam", KvLineCam), FN("KvLineCamEO", KvLineCamEO), CB("KvLineCamCb", KvLineCamCb),
        FN("KvLineCamInitAft", KvLineCamInitAft), FN("KvLineCamTerm", KvLineCamTerm)},
       {}},
      {"KvCircleCam",
       {FN("KvCircleCam", KvCircleCam), FN("KvCircleCamEO", KvLineCamEO), CB("KvCircleCamCb", KvCircleCamCb),
        FN("KvCircleCamInitAft", KvLineCamInitAft), FN("KvCircleCamTerm", KvLineCamTerm)},
       {DBL_VAR(VgKvCircleCamDia, 10.0)}},
      {"KvCrvOffsetCam",
       {FN("KvCrvOffsetCam", KvCrvOffsetCam), FN("KvCrvOffsetCamEO", KvLineCamEO),
        CB("KvCrvOffsetCamCb", KvCrvOffsetCamCb), FN("KvCrvOffsetCamInitAft", KvLineCamInitAft),
        FN("KvCrvOffsetCamTerm", KvLineCamTerm)},
       {DBL_VAR(VgKvOffsetCamDist, 5.0)}},
      {"KvCrvMoveCam",
       {FN("KvCrvMoveCam", KvCrvMoveCam), FN("KvCrvMoveCamEO", KvLineCamEO), CB("KvCrvMoveCamCb", KvCrvMoveCamCb),
        FN("KvCrvMoveCamInitAft", KvLineCamInitAft), FN("KvCrvMoveCamTerm", KvLineCamTerm)},
       {DBL_VAR(VgKvMoveCamDist, 5.0), INT_VAR(VgKvMoveCamKeepOriCrvs, 1), INT_VAR(VgKvMoveCamOpt, 0)}},
  };
  // The reference points to the static table, so callers may keep it and no copy is made.
  return table;
}
