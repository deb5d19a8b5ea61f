// The registration table of the electrode plug-in and its empty command targets.
#include "ElecRegistration.h"

#include "BoxBoolean.h"
#include "checks/CalElecPt.h"
#include "checks/EDMInspect.h"
#include "checks/EDMSimul.h"
#include "checks/ElecArea.h"
#include "checks/ElecSimul.h"
#include "checks/PreviewTool.h"
#include "ElecBox.h"
#include "ElecGlobals.h"
#include "design/ElecAddInfo.h"
#include "design/ElecExport.h"
#include "design/ElecJig.h"
#include "design/ElecPlacement.h"
#include "design/ElecRepos.h"
#include "design/ElecSetup.h"
#include "design/ElecTable.h"
#include "design/MoveElec.h"
#include "design/MoveElecEdit.h"
#include "design/MoveUtil.h"
#include "modeling/AutoModeling.h"
#include "modeling/ElecModeling.h"
#include "modeling/ElecModeling2.h"
#include "modeling/ExtBoolean.h"
#include "modeling/SupportModel.h"
#include "sheets/ElecMoldData.h"
#include "sheets/ElecSheetBatch.h"
#include "sheets/ElecSheetForm.h"
#include "sheets/ElecViewDims.h"
#include "sheets/FixedLists.h"
#include "sheets/PlaceSheet.h"
#include "sheets/ElecViews.h"

// Has C linkage because the alias declarations below name their target by symbol text:
// "ReturnZero" matches only an unmangled name, and the target must be defined in this same source
// file. Besides the aliased commands, the table gives it to three side members, KvElecSheetEO,
// KvElecBox2Term and KvElecReposEO. A body added here would therefore run for all of them at once,
// so a command that needs work of its own gets its own function.
extern "C" int ReturnZero(int) { return 0; }
// Callback counterpart of ReturnZero, needed because a field callback has another signature (form,
// field, idData). Its one row entry is KvElecSheetCb; the other three callbacks of that family
// have functions of their own.
extern "C" int ReturnZeroCb(char*, int, int) { return 0; }
// Stands in the table as KvElecSimulTerm, so ending that form changes nothing, while its EO and
// InitAft entries lead to real functions.
extern "C" int DoNothing(int) { return 0; }
// Shared by six families whose InitAft entry has nothing to prepare: KvElecSetup, KvAutoModeling,
// KvElecModeling2, KvElecArea, KvSupportModel and KvExtBoolean. To give one of them a start step,
// point its row at a new function; code placed here would run for the other five too.
extern "C" int EmptyInitAft(int) { return 0; }

// Commands whose form does all the work are exported under their names as the very function
// that the table registers.
extern "C" OSTREL_API int KvElecSheet(int) __attribute__((alias("ReturnZero")));
// An alias creates a second symbol for the same address, so a lookup of KvElecUtil in the library
// and the pointer registered from the table reach one function. Giving such a command a body takes
// two edits, this declaration and the table row; with only one done, the exported name and the
// registered name would run different code.
extern "C" OSTREL_API int KvElecUtil(int) __attribute__((alias("ReturnZero")));
// The work hangs on KvElecModelUtilInitAft, the one other function in this family's row; the row
// has no callbacks and no variables.
extern "C" OSTREL_API int KvElecModelUtil(int) __attribute__((alias("ReturnZero")));
// Only the command itself is empty. The row still registers real Init, InitAft and EO functions
// and a field callback, and two variables that start as 1 (VgKvToolChuckCheck) and 0
// (VgKvToolHolderIdx).
extern "C" OSTREL_API int KvPreviewTool(int) __attribute__((alias("ReturnZero")));
// The simulation's row borrows KvCalElecPtEO for its EO entry, as the KvAddElecInfo row does. A
// change to that function therefore reaches three commands: the point calculation, this one and
// the adding of electrode information.
extern "C" OSTREL_API int KvElecSimul(int) __attribute__((alias("ReturnZero")));
// Editing happens in the InitAft, Term and callback functions of the row. It has no form
// variables, so loading the plug-in sets no default for this family.
extern "C" OSTREL_API int KvMoveElecEdit(int) __attribute__((alias("ReturnZero")));
// The row pairs this empty command with a single callback, KvEDMSimulCb, and lists no variables.
// VgKvEDMSimulStopCh is registered by the KvEDMInspect row just before it, so removing that row
// would also take this variable from the host.
extern "C" OSTREL_API int KvEDMSimul(int) __attribute__((alias("ReturnZero")));

// The stringised argument makes the registered name identical to the C++ identifier, so renaming a
// global also renames it for the host. The address goes into a void pointer, which drops the type:
// the Int tag alone tells RegisterVariable to write through an int pointer. Using this macro for a
// double would compile, yet store an int into part of the double. The default travels as a double
// and is cast back to int, so 4 arrives as 4, while a fractional default would be cut off.
#define INT_VAR(var, def) ElecVariable{#var, ElecVariable::Int, &var, def}
// Same scheme with the Double tag, which makes RegisterVariable store the default uncast through a
// double pointer. VgKvMoveUtilMoveVal, for example, holds 100.0 once its row is registered. Using
// it on an int global would write past the end of that int.
#define DBL_VAR(var, def) ElecVariable{#var, ElecVariable::Double, &var, def}

// The table is built on the first call, and later calls return the same object, so load and unload
// walk identical rows. Within a row the order is functions, callbacks, variables, then the load
// step. That order matters: the defaults are written first and the load step then reads the
// registry with them as presets. For KvElecBox2, VgKvElecBoxIntIdx becomes 2, and
// ReadElecBoxSettings replaces it with a stored ElecBoxIntIdx or keeps the 2. Run the other way
// round, the defaults would overwrite the user's stored values.
const std::vector<ElecFamily>& ElecRegistrationTable() {
  // Family, functions, callbacks, form variables with their defaults, then the load step
  // that follows the family.
  static const std::vector<ElecFamily> table = {
      {"ElecDimTest", {{"ElecDimTest", ElecDimTest}}, {}, {}},
      {"ElecUtilTest", {{"ElecUtilTest", ElecUtilTest}}, {}, {}},
      {"ElecPartList", {{"ElecPartList", ElecPartList}}, {}, {}},
      {"ElecOrderList", {{"ElecOrderList", ElecOrderList}}, {}, {}},
      {"ElecSetupByLayer", {{"ElecSetupByLayer", ElecSetupByLayer}}, {}, {}},
      {"KvElecSheet",
       {{"KvElecSheet", ReturnZero},
        {"KvElecSheetInit", KvElecSheetInit},
        {"KvElecSheetInitAft", KvElecSheetInitAft},
        {"KvElecSheetEO", ReturnZero}},
       {{"KvElecSheetCb", ReturnZeroCb},
        {"KvElecSheetCb2", KvElecSheetCb2},
        {"KvElecSheetCb3", KvElecSheetCb3},
        {"KvElecSheetStrCb", KvElecSheetStrCb}},
       {}},
      {"KvElecSetup",
       {{"KvElecSetup", KvElecSetup}, {"KvElecSetupInitAft", EmptyInitAft}},
       {{"KvElecSetupCb", KvElecSetupCb}},
       {
           INT_VAR(VgKvElecSetupCheck, 0),
       }},
      {"KvElecUtil",
       {{"KvElecUtil", ReturnZero}, {"KvElecUtilInitAft", KvElecUtilInitAft}},
       {},
       {}},
      {"KvElecJig",
       {{"KvElecJig", KvElecJig}, {"KvElecJigInit", KvElecJigInit}, {"KvElecJigEO", KvElecJigEO}},
       {{"KvElecJigCb", KvElecJigCb}},
       {
           INT_VAR(VgKvElecJigRotCheck, 0),
       }},
      {"KvElecPlaceSheet", {{"KvElecPlaceSheet", KvElecPlaceSheet}}, {}, {}},
      {"KvJigView", {{"KvJigView", KvJigView}}, {}, {}},
      {"KvElecView", {{"KvElecView", KvElecView}}, {}, {}},
      {"KvJigViewBox", {{"KvJigViewBox", KvJigViewBox}}, {}, {}},
      {"KvElecModelUtil",
       {{"KvElecModelUtil", ReturnZero}, {"KvElecModelUtilInitAft", KvElecModelUtilInitAft}},
       {},
       {}},
      {"KvElecPlacement",
       {{"KvElecPlacement", KvElecPlacement}, {"KvElecPlacementEO", KvElecPlacementEO}},
       {{"KvElecPlacementCb", KvElecPlacementCb}},
       {
           INT_VAR(VgKvPlacementCheck, 1),
           DBL_VAR(VgKvPlacementOffset, 15.0),
       },
       EnsureSheetSettings},
      {"KvAutoModeling",
       {{"KvAutoModeling", KvAutoModeling},
        {"KvAutoModelingEO", KvAutoModelingEO},
        {"KvAutoModelingInitAft", EmptyInitAft}},
       {},
       {
           INT_VAR(VgKvModelingOpt, 0),
           INT_VAR(VgKvModelingTransCheck, 0),
           INT_VAR(VgKvModelingType, 0),
           DBL_VAR(VfKvModelingOffset, 0.5),
       }},
      {"KvElecModeling2",
       {{"KvElecModeling2", KvElecModeling2}, {"KvElecModeling2InitAft", EmptyInitAft}},
       {},
       {
           INT_VAR(VgKvModelingOpt2, 0),
       }},
      {"KvPreviewTool",
       {{"KvPreviewTool", ReturnZero},
        {"KvPreviewToolEO", KvPreviewToolEO},
        {"KvPreviewToolInitAft", KvPreviewToolInitAft},
        {"KvPreviewToolInit", KvPreviewToolInit}},
       {{"KvPreviewToolCb", KvPreviewToolCb}},
       {
           INT_VAR(VgKvToolChuckCheck, 1),
           INT_VAR(VgKvToolHolderIdx, 0),
       }},
      {"KvElecArea",
       {{"KvElecArea", KvElecArea}, {"KvElecAreaInitAft", EmptyInitAft}},
       {},
       {}},
      {"KvCalElecPt",
       {{"KvCalElecPt", KvCalElecPt},
        {"KvCalElecPtEO", KvCalElecPtEO},
        {"KvCalElecPtInitAft", KvCalElecPtInitAft},
        {"KvCalElecPtTerm", KvCalElecPtTerm}},
       {{"KvCalElecPtCb", KvCalElecPtCb}},
       {
           INT_VAR(VgKvCalElecPtType, 0),
           INT_VAR(VgKvCalElecCopy, 0),
       }},
      {"KvElecSimul",
       {{"KvElecSimul", ReturnZero},
        {"KvElecSimulEO", KvCalElecPtEO},
        {"KvElecSimulInitAft", KvElecSimulInitAft},
        {"KvElecSimulTerm", DoNothing}},
       {{"KvElecSimulCb", KvElecSimulCb}},
       {
           INT_VAR(VgKvElecSimulDirIdx, 0),
       }},
      {"KvElecTable", {{"KvElecTable", KvElecTable}}, {{"KvElecTableCb", KvElecTableCb}}, {}},
      {"KvExportElec", {{"KvExportElec", KvExportElec}}, {{"KvExportElecCb", KvExportElecCb}}, {}},
      {"KvElecTemplate",
       {{"KvElecTemplate", KvElecTemplate}},
       {{"KvElecTemplateCb", KvElecTemplateCb}},
       {
           INT_VAR(VgKvElecTplCheck1, 1),
       }},
      {"KvAddElecInfo",
       {{"KvAddElecInfo", KvAddElecInfo},
        {"KvAddElecInfoEO", KvCalElecPtEO},
        {"KvAddElecInfoInitAft", KvAddElecInfoInitAft},
        {"KvAddElecInfoTerm", KvAddElecInfoTerm}},
       {{"KvAddElecInfoCb", KvAddElecInfoCb}},
       {
           INT_VAR(VgKvAddElecPtIdx, 1),
           INT_VAR(VgKvAddElecRoughGapIdx, 4),
           INT_VAR(VgKvAddElecFinishGapIdx, 2),
           INT_VAR(VgKvAddElecMatIdx, 0),
           INT_VAR(VgKvAddElecPosIntIdx, 2),
           INT_VAR(VgKvAddElecDirIdx, 1),
           INT_VAR(VgKvAddElecNameCheck, 1),
           INT_VAR(VgKvAddElecHideCheck, 0),
           INT_VAR(VgKvAddElecJigCheck, 0),
       }},
      {"KvElecTableFunc", {{"KvElecTableFunc", KvElecTableFunc}}, {}, {}},
      {"KvDelElecInfo", {{"KvDelElecInfo", KvDelElecInfo}, {"KvDelElecInfoTerm", KvAddElecInfoTerm}}, {}, {}},
      {"KvElecSheet2",
       {{"KvElecSheet2", KvElecSheet2}, {"KvElecSheet2InitAft", KvElecSheet2InitAft}},
       {{"KvElecSheet2Cb", KvElecSheet2Cb}},
       {
           INT_VAR(VgKvCheckElecView, 1),
           INT_VAR(VgKvCheckJigView, 1),
           INT_VAR(VgKvCheckPlaceSheet, 1),
           INT_VAR(VgKvCheckElecSheet, 1),
           INT_VAR(VgKvElecSheetMode, 1),
       },
       ReadSheetModeSetting},
      {"KvElecBox2",
       {{"KvElecBox2", KvElecBox2},
        {"KvElecBox2EO", KvElecBox2EO},
        {"KvElecBox2Init", KvElecBox2Init},
        {"KvElecBox2InitAft", KvElecBox2InitAft},
        {"KvElecBox2Term", ReturnZero}},
       {{"KvElecBoxSettingCb", KvElecBoxSettingCb},
        {"KvElecBox2Cb", KvElecBox2Cb},
        {"KvElecBox2OriCb", KvElecBox2OriCb}},
       {
           INT_VAR(VgKvElecBoxStep, 0),
           INT_VAR(VgElecBoxModeIdx, 2),
           INT_VAR(VgKvElecBoxPosIdx, 0),
           INT_VAR(VgKvElecBoxDir, 1),
           INT_VAR(VgKvElecBoxRefPosIdx, 2),
           INT_VAR(VgKvElecBoxRefActIdx, 0),
           INT_VAR(VgKvElecBoxLayerIdx, 0),
           INT_VAR(VgKvElecBoxPtXYIdx, 4),
           INT_VAR(VgKvElecBoxPtZIdx, 1),
           INT_VAR(VgKvElecBoxIntIdx, 2),
           INT_VAR(VgKvElecBoxIntCheck, 1),
           INT_VAR(VgKvElecBoxMatIdx, 0),
           DBL_VAR(VgKvBoxXYGap1, 5.0),
           DBL_VAR(VgKvBoxHeight1, 5.0),
           INT_VAR(VgKvBoxMoveCheck, 0),
           DBL_VAR(VgKvBoxdX, 0.0),
           DBL_VAR(VgKvBoxdY, 0.0),
           INT_VAR(VgKvBoxCustomOriCheck, 0),
           DBL_VAR(VgKvBoxOriX, 0.0),
           DBL_VAR(VgKvBoxOriY, 0.0),
           DBL_VAR(VgKvBoxOriZ, 0.0),
       },
       ReadElecBoxSettings},
      {"KvMoveUtil",
       {{"KvMoveUtil", KvMoveUtil}, {"KvMoveUtilInitAft", KvMoveUtilInitAft}},
       {{"KvMoveUtilCb", KvMoveUtilCb}},
       {
           INT_VAR(VgKvMoveUtilCopyCheck, 0),
           DBL_VAR(VgKvMoveUtilMoveVal, 100.0),
       }},
      {"KvBoxBoolean",
       {{"KvBoxBoolean", KvBoxBoolean},
        {"KvBoxBooleanEO", KvBoxBooleanEO},
        {"KvBoxBooleanInitAft", KvBoxBooleanInitAft}},
       {{"KvBoxBooleanCb", KvBoxBooleanCb}},
       {
           INT_VAR(VgKvBoolCheck, 1),
           INT_VAR(VgKvBoolDir, 0),
           INT_VAR(VgKvBoolTransCheck, 0),
           DBL_VAR(VgKvBoolXMinus, 0.5),
           DBL_VAR(VgKvBoolXPlus, 0.5),
           DBL_VAR(VgKvBoolYMinus, 0.5),
           DBL_VAR(VgKvBoolYPlus, 0.5),
           DBL_VAR(VgKvBoolZPlus, 0.5),
           DBL_VAR(VgKvBoolZMinus, 0.5),
           DBL_VAR(VfKvBoolOffset, 0.5),
       }},
      {"KvElecRepos",
       {{"KvElecRepos", KvElecRepos},
        {"KvElecReposInitAft", KvElecReposInitAft},
        {"KvElecReposEO", ReturnZero}},
       {{"KvElecReposCb", KvElecReposCb}},
       {
           INT_VAR(VgElecReposOrderIdx, 0),
           INT_VAR(VgElecReposGapIdx, 0),
           INT_VAR(VgElecReposRowAlignType, 0),
           INT_VAR(VgElecReposRotXCheck, 1),
           INT_VAR(VgElecReposRotYCheck, 1),
           INT_VAR(VgElecReposLineCheck, 0),
           INT_VAR(VgElecReposHideCheck, 1),
           INT_VAR(VgElecReposNameIdx, 0),
           DBL_VAR(VgElecReposFontSize, 10.0),
       }},
      {"KvMoveElec",
       {{"KvMoveElec", KvMoveElec},
        {"KvMoveElecEO", KvMoveElecEO},
        {"KvMoveElecInitAft", KvMoveElecInitAft},
        {"KvMoveElecInit", KvMoveElecInit},
        {"KvMoveElecTerm", KvMoveElecTerm}},
       {{"KvMoveElecCb", KvMoveElecCb}},
       {
           INT_VAR(VgKvMoveElecType, 0),
           INT_VAR(VgKvMoveElecPtIdx, 0),
           INT_VAR(VgKvMoveElecLayerIdx, 0),
       },
       ReadMoveElecSettings},
      {"KvMoveElecEdit",
       {{"KvMoveElecEdit", ReturnZero},
        {"KvMoveElecEditInitAft", KvMoveElecEditInitAft},
        {"KvMoveElecEditTerm", KvMoveElecEditTerm}},
       {{"KvMoveElecEditCb", KvMoveElecEditCb}},
       {}},
      {"KvDelAllMoveElec", {{"KvDelAllMoveElec", KvDelAllMoveElec}}, {}, {}},
      {"KvDelMoveElec", {{"KvDelMoveElec", KvDelMoveElec}}, {}, {}},
      {"KvEDMInspect",
       {{"KvEDMInspect", KvEDMInspect},
        {"KvEDMInspectEO", KvEDMInspectEO},
        {"KvEDMInspectInitAft", KvEDMInspectInitAft}},
       {{"KvEDMInspectCb", KvEDMInspectCb}, {"KvEDMInspectExpCb", KvEDMInspectExpCb}},
       {
           INT_VAR(VgKvEDMSimulStopCh, 0),
       }},
      {"KvEDMSimul",
       {{"KvEDMSimul", ReturnZero}},
       {{"KvEDMSimulCb", KvEDMSimulCb}},
       {}},
      {"KvElecModeling",
       {{"KvElecModeling", KvElecModeling},
        {"KvElecModelingEO", KvElecModelingEO},
        {"KvElecModelingInitAft", KvElecModelingInitAft}},
       {{"KvElecModelingCb", KvElecModelingCb}},
       {
           INT_VAR(VgKvEMType, 0),
           INT_VAR(VgKvEMEntType, 0),
           INT_VAR(VgKvEMAutoDir, 0),
           INT_VAR(VgKvEMBlockDir, 0),
           DBL_VAR(VgKvEMBlockOffset, 0.5),
           DBL_VAR(VgKvEMAutoOffset, 0.5),
           DBL_VAR(VgKvEMXMinus, 0.5),
           DBL_VAR(VgKvEMXPlus, 0.5),
           DBL_VAR(VgKvEMYMinus, 0.5),
           DBL_VAR(VgKvEMYPlus, 0.5),
           DBL_VAR(VgKvEMZMinus, 0.5),
           DBL_VAR(VgKvEMZPlus, 0.5),
           INT_VAR(VgKvEMTransCheck, 1),
           INT_VAR(VgKvEMBoolCheck, 0),
       }},
      {"KvSupportModel",
       {{"KvSupportModel", KvSupportModel},
        {"KvSupportModelEO", KvSupportModelEO},
        {"KvSupportModelInitAft", EmptyInitAft}},
       {},
       {
           INT_VAR(VgKvSuppModelType, 0),
       }},
      {"KvExtBoolean",
       {{"KvExtBoolean", KvExtBoolean},
        {"KvExtBooleanEO", KvExtBooleanEO},
        {"KvExtBooleanTerm", KvExtBooleanTerm},
        {"KvExtBooleanInitAft", EmptyInitAft}},
       {{"KvExtBooleanCb", KvExtBooleanCb}},
       {
           DBL_VAR(VgKvExtBoolU0, 5.0),
           DBL_VAR(VgKvExtBoolU1, 5.0),
           DBL_VAR(VgKvExtBoolV0, 5.0),
           DBL_VAR(VgKvExtBoolV1, 5.0),
           DBL_VAR(VgKvExtBoolT, 5.0),
           INT_VAR(VgKvExtBoolType, 2),
       },
       ReadFrameState},
  };
  // Handed out by reference, so callers share one table and copy no rows. The rows hold plain
  // pointers to string literals, functions and globals, which stay valid while the plug-in is
  // loaded. Rows that stop before the load step get a null afterRegistration from the struct, and
  // RegisterFamily skips it. ReadFrameState belongs to the last row, so a family added at the end
  // should take over that entry if the step is still to follow all the defaults. Names are
  // unregistered from these same rows, so a name listed here needs no separate cleanup.
  return table;
}

#undef INT_VAR
#undef DBL_VAR
