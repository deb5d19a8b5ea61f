// Globals of the electrode plug-in that live while it is loaded: the form variables that the
// host reads and writes by name, and the state that the frame sets at load for the command
// families that share it between their callbacks. Their values at load come from the
// registration table (defaults) and the settings.
#pragma once

#include "ostrel.h"

// Electrode setup, jigs, placement.
extern int VgKvElecSetupCheck;
extern int VgKvElecJigRotCheck;
extern int VgKvPlacementCheck;
extern double VgKvPlacementOffset;

// Automatic modeling and modeling with a block.
extern int VgKvModelingOpt;
extern int VgKvModelingTransCheck;
extern int VgKvModelingType;
extern double VfKvModelingOffset;
extern int VgKvModelingOpt2;

// Tool and holder preview, electrode points, approach simulation.
extern int VgKvToolChuckCheck;
extern int VgKvToolHolderIdx;
extern int VgKvCalElecPtType;
extern int VgKvCalElecCopy;
extern int VgKvElecSimulDirIdx;

// Mold data form.
extern int VgKvElecTplCheck1;

// Adding electrode information.
extern int VgKvAddElecPtIdx;
extern int VgKvAddElecRoughGapIdx;
extern int VgKvAddElecFinishGapIdx;
extern int VgKvAddElecMatIdx;
extern int VgKvAddElecPosIntIdx;
extern int VgKvAddElecDirIdx;
extern int VgKvAddElecNameCheck;
extern int VgKvAddElecHideCheck;
extern int VgKvAddElecJigCheck;

// Electrode sheets in one batch.
extern int VgKvCheckElecView;
extern int VgKvCheckJigView;
extern int VgKvCheckPlaceSheet;
extern int VgKvCheckElecSheet;
extern int VgKvElecSheetMode;

// Electrode blank box.
extern int VgKvElecBoxStep;
extern int VgElecBoxModeIdx;
extern int VgKvElecBoxPosIdx;
extern int VgKvElecBoxDir;
extern int VgKvElecBoxRefPosIdx;
extern int VgKvElecBoxRefActIdx;
extern int VgKvElecBoxLayerIdx;
extern int VgKvElecBoxPtXYIdx;
extern int VgKvElecBoxPtZIdx;
extern int VgKvElecBoxIntIdx;
extern int VgKvElecBoxIntCheck;
extern int VgKvElecBoxMatIdx;
extern double VgKvBoxXYGap1;
extern double VgKvBoxHeight1;
extern int VgKvBoxMoveCheck;
extern double VgKvBoxdX;
extern double VgKvBoxdY;
extern int VgKvBoxCustomOriCheck;
extern double VgKvBoxOriX;
extern double VgKvBoxOriY;
extern double VgKvBoxOriZ;

// Placement and move utility.
extern int VgKvMoveUtilCopyCheck;
extern double VgKvMoveUtilMoveVal;

// Box boolean.
extern int VgKvBoolCheck;
extern int VgKvBoolDir;
extern int VgKvBoolTransCheck;
extern double VgKvBoolXMinus;
extern double VgKvBoolXPlus;
extern double VgKvBoolYMinus;
extern double VgKvBoolYPlus;
extern double VgKvBoolZPlus;
extern double VgKvBoolZMinus;
extern double VfKvBoolOffset;

// Electrode repositioning.
extern int VgElecReposOrderIdx;
extern int VgElecReposGapIdx;
extern int VgElecReposRowAlignType;
extern int VgElecReposRotXCheck;
extern int VgElecReposRotYCheck;
extern int VgElecReposLineCheck;
extern int VgElecReposHideCheck;
extern int VgElecReposNameIdx;
extern double VgElecReposFontSize;

// Move and mirror copies.
extern int VgKvMoveElecType;
extern int VgKvMoveElecPtIdx;
extern int VgKvMoveElecLayerIdx;

// EDM inspection.
extern int VgKvEDMSimulStopCh;

// Guided electrode modeling.
extern int VgKvEMType;
extern int VgKvEMEntType;
extern int VgKvEMAutoDir;
extern int VgKvEMBlockDir;
extern double VgKvEMBlockOffset;
extern double VgKvEMAutoOffset;
extern double VgKvEMXMinus;
extern double VgKvEMXPlus;
extern double VgKvEMYMinus;
extern double VgKvEMYPlus;
extern double VgKvEMZMinus;
extern double VgKvEMZPlus;
extern int VgKvEMTransCheck;
extern int VgKvEMBoolCheck;

// Support bodies, extend and boolean.
extern int VgKvSuppModelType;
extern double VgKvExtBoolU0;
extern double VgKvExtBoolU1;
extern double VgKvExtBoolV0;
extern double VgKvExtBoolV1;
extern double VgKvExtBoolT;
extern int VgKvExtBoolType;

// The data record of the form whose field event or preview ran last; the callbacks and applies
// of several families read their form's picks through it.
extern int ActiveFormDataId;
// Quarter turns of the placement about Z, counted by its turn button while the plug-in is loaded.
extern int PlacementTurnCount;
// The setting "gTest" once a command has read it (0 at load).
extern int gTest;

// "BooleanTest" as read at load: 1 makes the box commands skip their boolean.
extern int gBooleanTest;

// Move and mirror copies, kept between the family's callbacks.
extern bool gMoveElecInitDone;     // KvMoveElecInit ran once
extern int gMoveElecSourceId;      // source of the last apply, for the next preview; 0 = none
extern svxData gMoveElecFromPoint; // from point of the last move apply
