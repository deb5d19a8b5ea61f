// KvTextCarve: a text on a planar face, centred on a picked point or the face's centre,
// turned in quarter turns and carved to a depth; its preview, form start and field callback.
#include "TextCarve.h"

#include <cstdio>
#include <cstring>

#include "BoxRound.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "MessageTable.h"
#include "StringSort.h"
#include "UtilFrame.h"
#include "ostrel.h"
#include "platform/text.h"

namespace {

const char kForm[] = "KvTextCarve";
const char kUnicodeFont[] = "@Arial Unicode MS";
const char kPlainFont[] = "Ostrel Mod SSS Regular";
constexpr int kPlanar = 3;
constexpr size_t kMaxText = 255;
constexpr int kNoGlyph = 12;
constexpr int kNotCut = 14;
constexpr int kNoHeight = 82;
constexpr int kOnlyBlanks = 83;

// Where and what to write, as the command and the preview both find it.
struct Placement {
  int face = 0;
  svxPoint p{};
  svxMatrix frame{};
  std::string text;
  double halfWidth = 0;
  double halfHeight = 0;
};


std::string FieldText(int field) {
  char text[256] = {};
  cvxItemGet(kForm, field, 1, text);
  return platform::CutUtf8(text, kMaxText);
}

// The length the width estimate counts: one per ASCII character, two per other character, as
// the two-byte code page the estimate was made for counts them.
int EstimateLength(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) {
    if (c < 0x80)
      n += 1;
    else if ((c & 0xC0) != 0x80)
      n += 2;
  }
  return n;
}

svxPoint Axis(const svxMatrix& m, int col) { return {m.xx[0][col], m.xx[1][col], m.xx[2][col]}; }

// The frame's X and Y turned about its Z by -90 degrees per quarter; the origin stays.
void TurnFrame(svxMatrix& frame, int quarters) {
  svxMatrix rot;
  cvxMatInit(&rot);
  const svxPoint origin{0, 0, 0};
  const svxPoint z = Axis(frame, 2);
  cvxMatRotate(&rot, -90.0 * quarters, &origin, &z);
  const svxMatrix copy = frame;
  MatMultiply(&copy, &rot, &frame);
}

// Where the text goes and what it says: false when the position, the face or the text is
// missing or wrong.
bool PlaceText(int idData, bool preview, Placement& out) {
  if (VgKvCarvePosIdx == 0) {
    svxData d;
    cvxDataZero(&d);
    if (cvxDataGet(idData, 1, &d) != 0 || !d.isPickPnt) return false;
    out.face = d.idEntity;
    out.p = d.pnt;
  } else {
    if (cvxDataGetEnt(idData, 7, &out.face) != 0) return false;
    svxBndBox box;
    GetEntListBox(1, &out.face, &box);
    const svxPoint c{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2, (box.zMin + box.zMax) / 2};
    double u = 0, v = 0;
    if (cvxFacePntProj(out.face, &c, &u, &v) != 0) return false;
    svxPoint n{};
    const int rc = preview ? cvxFaceEval2(out.face, u, v, &out.p, &n, nullptr, nullptr)
                           : cvxFaceEval(out.face, u, v, &out.p, &n);
    if (rc != 0) return false;
  }
  svxSurface srf{};
  if (cvxPartInqFaceSrf(out.face, &srf) != 0) return false;
  const int type = srf.type;
  cvxSurfaceFree(&srf);
  if (type != kPlanar) return false;
  if (cvxEntMatrix(out.face, &out.frame) != 0) return false;
  if (preview && VgKvCarveNameIdx == 0) {
    int shape = 0;
    char name[256] = {};
    cvxPartInqFaceShape(out.face, &shape);
    cvxEntName(shape, name);
    out.text = platform::CutUtf8(name, kMaxText);
    cvxItemSet(kForm, 2, 1, out.text.c_str());
  } else {
    out.text = FieldText(2);
  }
  if (out.text.empty()) return false;
  const double h = VgKvCarveTxtSize;
  const double n = EstimateLength(out.text);
  const double character = gCarveFontFlag ? 0.85 : 0.5;
  const double gap = gCarveFontFlag ? 0.15 : 0.2;
  out.halfWidth = (gap * h * (n - 1) + character * h * n) / 2;
  out.halfHeight = h / 2;
  return true;
}

// Writes the text into the active sketch; 0 when the host wrote it.
int WriteText(const std::string& text) {
  HostCmdInput in("CdPrfRdText");
  in.Point(2, {0, 0, 0});
  in.Text(1, text.c_str());
  in.Text(19, gCarveFontFlag ? kUnicodeFont : kPlainFont);
  in.Number(7, 0.0);
  in.Number(6, VgKvCarveTxtSize, 2);
  return in.Exec();
}

void Say(int number) { cvxMsgDisp(GetMsg(gMessageTable, number).c_str()); }

}  // namespace

int CreateInlayFeature(int face, double value, int sketch) {
  HostCmdInput in("FtInlay");
  in.Entity(2, face);
  in.Entity(4, sketch);
  in.Number(1, value, 2);
  in.Number(13, 1.0);
  in.Number(11, 0.0);
  return in.Exec();
}

int KvTextCarveCmd(int idData) {
  Placement at;
  if (!PlaceText(idData, false, at)) return 1;
  // Said before anything is made: the host would refuse both, and its refusal reads like a
  // missing glyph.
  if (!(VgKvCarveTxtSize > 0)) {
    Say(kNoHeight);
    return 1;
  }
  if (at.text.find_first_not_of(" \t") == std::string::npos) {
    Say(kOnlyBlanks);
    return 1;
  }
  const int steps = cvxUndoStepCount();
  cvxUndoBundleStart();
  svxMatrix view;
  double scale = 1.0;
  cvxViewGet(&view, &scale);
  if (VgKvCarveAngIdx > 0) TurnFrame(at.frame, VgKvCarveAngIdx);
  const svxPoint x = Axis(at.frame, 0), y = Axis(at.frame, 1);
  at.frame.xx[0][3] = at.p.x - at.halfWidth * x.x - at.halfHeight * y.x;
  at.frame.xx[1][3] = at.p.y - at.halfWidth * x.y - at.halfHeight * y.y;
  at.frame.xx[2][3] = at.p.z - at.halfWidth * x.z - at.halfHeight * y.z;
  int sketch = 0;
  cvxPartSkNew(&at.frame, &sketch);
  const int written = WriteText(at.text);
  cvxSkActivate(0, 1);
  // A text the host could not write (a character its font lacks) or cut (a face of no solid)
  // carves nothing and keeps the serial where it is.
  const bool carve = written == 0 && VgKvCarveDepth > 0.01;
  const int cut = carve ? CreateInlayFeature(at.face, -VgKvCarveDepth, sketch) : 0;
  cvxViewSet(&view, scale);
  // Without a carving the sketch is the result and stays, unless nothing came of it.
  if (sketch > 0 && (carve || written != 0)) cvxPartErase(1, &sketch);
  cvxUndoBundleEnd(0, 0, 0);
  if (written != 0 || cut != 0) {
    // The sketch made and erased again is no step of the user's.
    if (cvxUndoStepCount() > steps) cvxUndoRedo(1);
    Say(written != 0 ? kNoGlyph : kNotCut);
    return 1;
  }
  if (VgKvCarveNameIdx == 1) {
    std::string next = at.text;
    IncrementTrailingNumber(at.text, next);
    RegWriteSettingString(next);
  }
  return 0;
}

int KvTextCarveEO(int idData) {
  Placement at;
  if (!PlaceText(idData, true, at)) {
    if (VgKvCarveNameIdx == 0) cvxItemSet(kForm, 2, 1, "");
    return 0;
  }
  const int turn = VgKvCarveAngIdx >= 0 && VgKvCarveAngIdx <= 2 ? VgKvCarveAngIdx : 3;
  if (turn > 0) TurnFrame(at.frame, turn);
  const svxPoint x = Axis(at.frame, 0), y = Axis(at.frame, 1);
  const double h = VgKvCarveTxtSize;
  svxPoint a, b, c, d, e, f, t;
  cvxPntTranslate(&at.p, &x, at.halfWidth, &a);
  cvxPntTranslate(&at.p, &y, at.halfHeight, &b);
  cvxPntTranslate(&at.p, &y, 0.05 * h, &t);
  cvxPntTranslate(&t, &x, -(at.halfWidth - 0.3 * h), &c);
  cvxPntTranslate(&t, &x, at.halfWidth - 0.3 * h, &d);
  cvxPntTranslate(&d, &x, -0.3 * h, &t);
  cvxPntTranslate(&t, &y, 0.3 * h, &e);
  cvxPntTranslate(&t, &y, -0.3 * h, &f);

  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  cvxUndoBundleStart();
  const int display = cvxDispState(0);
  cvxEchoStart();
  svxRectangle rect;
  std::memset(&rect, 0, sizeof rect);
  rect.method = 2;
  rect.byCentre = 1;
  rect.p1 = at.p;
  rect.p2 = a;
  rect.p3 = b;
  cvxPartRectangle(&rect, 0, 0);
  int line = 0;
  cvxPartLine2pt(&c, &d, &line);
  cvxPartLine2pt(&d, &e, &line);
  cvxPartLine2pt(&d, &f, &line);
  cvxEchoEnd();
  cvxDispState(1, display);
  cvxUndoBundleEnd(0, 0, 0);
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
  return 0;
}

int KvTextCarveInitAft(int) {
  cvxItemSet(kForm, 2, 1, RegGetSettingString("").c_str());
  double height = 10.0;
  RegReadSettingDouble("CarveTxtSize", &height);
  char text[64];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(height));
  cvxItemSet(kForm, 3, 1, text);
  // The same start value as at load: a fresh user's first carving is 1 mm deep.
  double depth = 1.0;
  RegReadSettingDouble("CarveDepth", &depth);
  VgKvCarveDepth = depth;
  if (VgKvCarveNameIdx != 0)
    cvxFieldEnable(kForm, 2);
  else
    cvxFieldDisable(kForm, 2);
  cvxFormFieldVisSet(kForm, 1, VgKvCarvePosIdx == 0 ? 1 : 0);
  cvxFormFieldVisSet(kForm, 7, VgKvCarvePosIdx == 0 ? 0 : 1);
  cvxFieldInitFont(kForm, 20, 0, 0);
  gCarveFontFlag = 0;
  for (int item = 1;; ++item) {
    char font[256] = {};
    cvxItemGet(kForm, 20, item, font);
    if (!font[0]) break;
    if (std::strcmp(font, kUnicodeFont) == 0) {
      gCarveFontFlag = 1;
      break;
    }
  }
  cvxFormFieldVisSet(kForm, 20, 0);
  return 0;
}

int KvTextCarveCb(char*, int field, int idData) {
  switch (field) {
    case 2:
      RegWriteSettingString(FieldText(2));
      break;
    case 3:
      RegWriteSettingDouble("CarveTxtSize", VgKvCarveTxtSize);
      break;
    case 4:
      RegWriteSettingDouble("CarveDepth", VgKvCarveDepth);
      break;
    case 6: {
      RegWriteSetting("PosIdx", VgKvCarvePosIdx);
      const bool atPoint = VgKvCarvePosIdx == 0;
      const int cleared = atPoint ? 7 : 1;
      cvxDataDelUnHi(idData, cleared);
      cvxFormUpdate(cleared);
      cvxFormFieldVisSet(kForm, 1, atPoint ? 1 : 0);
      cvxFormFieldVisSet(kForm, 7, atPoint ? 0 : 1);
      VxApiEventString(atPoint ? "@@1" : "@@7");
      break;
    }
    case 8:
      RegWriteSetting("AngIdx", VgKvCarveAngIdx);
      cvxEchoDraw();
      break;
    case 9:
      if (VgKvCarveNameIdx == 0) {
        cvxFieldDisable(kForm, 2);
        cvxItemSet(kForm, 2, 1, "");
      } else {
        cvxFieldEnable(kForm, 2);
        cvxItemSet(kForm, 2, 1, RegGetSettingString("name").c_str());
      }
      VxApiEventString(VgKvCarvePosIdx == 0 ? "@@1" : "@@7");
      cvxEchoDraw();
      break;
    default:
      break;
  }
  return 0;
}
