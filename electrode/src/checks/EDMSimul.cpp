// The EDM path simulation: the form's table holds the path (X, Y, Z and a turn about the
// vertical), the start point is the middle of the electrode's top face, and a run moves the
// electrode from point to point in steps, testing it against the core after every step.
#include "checks/EDMSimul.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "FaceEdge.h"
#include "checks/CheckMotion.h"
#include "ostrel/geom.h"
#include "win32.h"

namespace {

constexpr int kCore = 1, kElectrode = 2, kTable = 3, kAddRow = 10, kRun = 11, kStart = 21;
constexpr int kStartX = 22, kSteps = 311, kLift1 = 313, kLift2 = 314;
constexpr int kPresetRows = 31, kClearRows = 32;
constexpr int kStepPause = 50;
constexpr int kMarkColour = 2;
constexpr int kEditable = 2;

double ItemNumber(const char* form, int field) {
  char text[256] = "";
  cvxItemGet(form, field, 1, text);
  return std::atof(text);
}

void AppendRow(const char* form, const char* const texts[4]) {
  const int row = cvxTableRowCnt(form, kTable);
  cvxTableRowInsert(form, kTable, row);
  for (int col = 0; col < 4; ++col) {
    cvxTableCellTextSet(form, kTable, row, col, texts[col]);
    cvxTableCellEnableSet(form, kTable, row, col, kEditable);
  }
}

void ElectrodePicked(const char* form, int idData) {
  int elec = 0;
  if (cvxDataGetEnt(idData, kElectrode, &elec) != 0) return;
  ActiveFormDataId = idData;
  svxBndBox box;
  cvxBndBoxInit2(&box);
  const int top = FindHorizontalFaces(elec, 2);
  int count = 0;
  svxFacet* facets = nullptr;
  if (top > 0 && cvxPartInqFaceFacets(top, &count, &facets) == 0) GetFacetBndBox(&box, nullptr, count, facets);
  // Without a top face there is no start point to offer; an empty box would give a far one.
  if (box.xMin > box.xMax) return;
  const svxPoint p{RoundToStep((box.xMin + box.xMax) / 2, 0.01), RoundToStep((box.yMin + box.yMax) / 2, 0.01),
                   RoundToStep((box.zMin + box.zMax) / 2, 0.01)};
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = p;
  cvxDataDel(idData, kStart);
  cvxDataSet(idData, kStart, &d);
  cvxFormUpdate(kStart);
  const double xyz[3] = {p.x, p.y, p.z};
  for (int i = 0; i < 3; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", xyz[i]);
    cvxItemSet(form, kStartX + i, 1, text);
  }
  cvxItemSet(form, kStartX + 3, 1, "0");
}

// The path's point and turn of one table row; cells that are no numbers count 0.
void ReadRow(const char* form, int row, svxPoint* p, double* angle) {
  double v[4];
  for (int col = 0; col < 4; ++col) {
    char text[33] = "";
    cvxTableCellTextGet(form, kTable, row, col, text, sizeof text);
    v[col] = std::atof(text);
  }
  *p = {v[0], v[1], v[2]};
  *angle = v[3];
}

int Run(const char* form, int idData) {
  int elec = 0, core = 0;
  svxPoint start;
  if (cvxDataGetEnt(idData, kElectrode, &elec) != 0 || cvxEntClassNum(elec) != VX_CLASS_SHAPE) {
    cvxMsgDisp("ElecId");
    return 0;
  }
  if (cvxDataGetEnt(idData, kCore, &core) != 0 || !IsSolidShape(core)) {
    cvxMsgDisp("CoreId");
    return 0;
  }
  if (cvxDataGetPnt(idData, kStart, &start) != 0) {
    cvxMsgDisp("initpt");
    return 1;
  }
  double n = ItemNumber(form, kSteps);
  if (!(n >= 1.0)) n = 1.0;
  const int steps = static_cast<int>(n);
  const int rows = cvxTableRowCnt(form, kTable);
  cvxEntUnhighlightAll();
  cvxDispRedraw();
  const IdList moving{elec};
  const FaceColours own(moving);
  bool hitting = false;
  if (cvxPartIsectShpChk(core, elec) != 0) {
    if (VgKvEDMSimulStopCh) return 0;
    hitting = true;
    SetFacesColor(moving, kMarkColour);
  }
  StepMover mover(moving);
  svxPoint current = start;
  for (int row = 0; row < rows; ++row) {
    svxPoint target;
    double angle = 0;
    ReadRow(form, row, &target, &angle);
    if (std::abs(angle) > 0.1) {
      svxMatrix turn;
      cvxMatInit(&turn);
      const svxPoint up{0, 0, 1};
      cvxMatRotate(&turn, angle, &current, &up);
      cvxPartMoveTransformList(1, &elec, &turn);
      cvxDispRedraw();
    }
    const svxPoint step{(target.x - current.x) / steps, (target.y - current.y) / steps,
                        (target.z - current.z) / steps};
    for (int i = 0; i < steps; ++i) {
      mover.MoveBy(step);
      cvxDispRedraw();
      if (cvxPartIsectShpChk(core, elec) != 0) {
        if (VgKvEDMSimulStopCh) return 0;  // left where it hit, for the user to see
        if (!hitting) SetFacesColor(moving, kMarkColour);
        hitting = true;
      } else if (hitting) {
        hitting = false;
        own.Restore();
      }
      Sleep(kStepPause);
    }
    current = target;
  }
  // Back to the start by the moves made; the turns stay.
  mover.Return();
  if (hitting) own.Restore();
  cvxEntUnhighlightAll();
  cvxDispRedraw();
  return 0;
}

}  // namespace

int AddPathRow(const char* form, svxPoint p) {
  char cells[4][64];
  const double v[4] = {p.x, p.y, p.z, 0.0};
  const char* texts[4];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(cells[i], sizeof cells[i], "%g", v[i]);
    texts[i] = cells[i];
  }
  AppendRow(form, texts);
  return 0;
}

extern "C" int KvEDMSimulCb(char* form, int field, int idData) {
  switch (field) {
    case kElectrode:
      ElectrodePicked(form, idData);
      return 0;
    case kAddRow: {
      char cells[4][256];
      const char* texts[4];
      for (int i = 0; i < 4; ++i) {
        cells[i][0] = '\0';
        cvxItemGet(form, kStartX + i, 1, cells[i]);
        texts[i] = cells[i];
      }
      AppendRow(form, texts);
      return 0;
    }
    case kPresetRows: {
      svxPoint s;
      if (cvxDataGetPnt(idData, kStart, &s) != 0) {
        cvxMsgDisp("initpt");
        return 1;
      }
      const double h1 = ItemNumber(form, kLift1), h2 = ItemNumber(form, kLift2);
      AddPathRow(form, {s.x, s.y, s.z + h1});
      AddPathRow(form, {s.x, s.y, s.z + h2});
      AddPathRow(form, s);
      AddPathRow(form, s);
      return 0;
    }
    case kClearRows:
      for (int row = cvxTableRowCnt(form, kTable) - 1; row >= 0; --row) cvxTableRowRemove(form, kTable, row);
      return 0;
    case kRun:
      // The form's own record: a record kept from another form would name other entities.
      return Run(form, idData);
    default:
      return 0;
  }
}
