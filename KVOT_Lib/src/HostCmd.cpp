// Host commands run by name and the wrappers of the common library.
#include "HostCmd.h"

#include <cstring>
#include "platform/text.h"

// The label font size is a form variable of the electrode plug-in; other plug-ins that carry
// this library do not have it, and their leader labels keep the default size.
extern double VgElecReposFontSize __attribute__((weak));

namespace {

// RunPMILabel, RunPMICoord and RunPMIDimAll style their labels with this font; the leader label
// uses kSimplex.
const char kTriplex[] = "Ostrel Triplex Roman";
const char kSimplex[] = "Ostrel Simplex Roman";
constexpr double kDefaultLeaderFontSize = 10.0;

// The first new entity of the class since start, or 0; the host's list is freed.
int FirstNewEntity(int start, int classNum) {
  int count = 0;
  int* ids = nullptr;
  cvxEntNewList(start, classNum, &count, &ids);
  // The id has to be read before cvxMemFree below releases the list; an empty or null list gives
  // 0.
  int id = (count > 0 && ids) ? ids[0] : 0;
  cvxMemFree(ids);
  return id;
}

// Reads the label's attributes, changes font, height and the optional parts, and writes the whole
// record back, so what is not named here keeps the host's value. A null fontSet or decimals leaves
// that attribute as it was. If the attributes cannot be read, the label stays unstyled and the
// caller is not told.
void StyleLabel(int id, const char* font, double size, const int* fontSet, const int* decimals) {
  svxDimAt at;
  std::memset(&at, 0, sizeof at);
  if (cvxDwgDimAtGet(id, &at) != 0) return;
  std::memset(at.font, 0, sizeof at.font);
  // The buffer is zeroed and one byte is held back, so a font name that is too long is cut but
  // still ends in a zero.
  std::strncpy(at.font, font, sizeof at.font - 1);
  if (fontSet)
    for (int i = 0; i < 3; ++i) at.fontSet[i] = fontSet[i];
  if (decimals) at.decimals = *decimals;
  at.textHeight = size;
  cvxDwgDimAtSet(id, &at);
}

const int kLabelFontSet[3] = {2, 2, 2};
const svxColor kBlack = {0, 0, 0};

}  // namespace

HostCmdInput::HostCmdInput(const char* command) { cvxDataInit(command, &handle_); }

// The record is cleared only when the kind of value changes, so that no flag of an earlier kind
// goes out with the new one. Values of the same kind in a row reuse the record, including members
// that the later call does not set.
void HostCmdInput::Prepare(Kind kind) {
  if (kind_ == kind) return;
  cvxDataZero(&rec_);
  kind_ = kind;
}

void HostCmdInput::Point(int field, const svxPoint& p) {
  Prepare(Kind::Point);
  rec_.isPoint = 1;
  rec_.pnt = p;
  cvxDataSet(handle_, field, &rec_);
}

void HostCmdInput::Entity(int field, int id) {
  Prepare(Kind::Entity);
  rec_.isEntity = 1;
  rec_.idEntity = id;
  cvxDataSet(handle_, field, &rec_);
}

// Each id goes to the same field with a cvxDataSet call of its own, in list order; a count of 0
// sets nothing.
void HostCmdInput::Entities(int field, int count, const int* ids) {
  for (int i = 0; i < count; ++i) Entity(field, ids[i]);
}

void HostCmdInput::Number(int field, double value) {
  Prepare(Kind::Number);
  rec_.isNumber = 1;
  rec_.num = value;
  cvxDataSet(handle_, field, &rec_);
}

// Prepare must run before numKind is stored, because a change of kind would wipe it. The inner
// Number call then finds the kind unchanged and keeps it. The numKind also stays for plain Number
// calls that follow, until another kind of value or a Record comes between.
void HostCmdInput::Number(int field, double value, int numKind) {
  Prepare(Kind::Number);
  rec_.numKind = numKind;
  Number(field, value);
}

void HostCmdInput::Text(int field, const char* text) {
  Prepare(Kind::Text);
  rec_.isText = 1;
  // A shorter text after a longer one would otherwise leave old bytes behind its end.
  std::memset(rec_.text, 0, sizeof rec_.text);
  platform::CopyCutUtf8(rec_.text, sizeof rec_.text, text);
  cvxDataSet(handle_, field, &rec_);
}

// Sends a record the caller has filled, by way of a local copy, so the host never gets a pointer
// to the caller's own. The shared rec_ is not used.
void HostCmdInput::Record(int field, const svxData& rec) {
  svxData copy = rec;
  cvxDataSet(handle_, field, &copy);
  // The next value of our own starts from a clean record.
  kind_ = Kind::None;
}

// Colours bypass rec_, so a Color call between two numbers does not make Prepare clear the record.
void HostCmdInput::Color(int field, svxColor color) { cvxDataSetColor(handle_, field, &color); }

// The operation count is taken just before the command runs. A search for new entities from
// StartCount() therefore covers what the command made, and it makes sense only after Exec.
int HostCmdInput::Exec() {
  startCount_ = cvxOpCount();
  return cvxCmdExec(handle_);
}

// Returns the command's own result. The search for the balloon runs whatever that result is, and
// *newId is written only when one is found, so the caller should set it beforehand.
int MakeBalloon(svxPoint point, const char* text, double size, int kind, int* newId) {
  HostCmdInput in("CdBalloonFtr");
  in.Point(2, point);
  in.Text(1, text);
  in.Number(3, size);
  in.Number(6, 10.0);
  in.Number(15, 1.0);
  in.Number(5, 0.0);
  in.Color(18, kBlack);
  in.Color(14, kBlack);
  in.Number(20, 1.0);
  in.Number(21, 0.0);
  in.Number(8, 1.0);
  in.Number(17, 1.0);
  // Whole numbers travel as doubles too, since the record has one numeric member, num.
  in.Number(16, static_cast<double>(kind));
  int rc = in.Exec();
  if (newId) {
    int id = FirstNewEntity(in.StartCount(), VX_CLASS_BALLOON);
    if (id) *newId = id;
  }
  return rc;
}

// Any host error comes back as 1, with newCount and newIds left untouched. On success the caller
// owns the array in *newIds and releases it with cvxMemFree or TakeIds.
int CopyEntList(int count, const int* ids, int* newCount, HostIdArray* newIds) {
  svxMatrix frame;
  cvxMatInit(&frame);
  int copies = 0;
  int* list = nullptr;
  int rc = cvxPartCopyTransformList(count, const_cast<int*>(ids), &frame, &copies, &list);
  if (rc != 0) {
    cvxMemFree(list);
    return 1;
  }
  if (newCount) *newCount = copies;
  // The ids are copied into a block of their own, 12 bytes for 3 copies with 4-byte ints, so the
  // host's list can be freed on every path.
  if (newIds) {
    int bytes = copies * static_cast<int>(sizeof(int));
    auto* out = static_cast<int*>(cvxMemAlloc(bytes));
    cvxMemZero(out, bytes);
    for (int i = 0; i < copies; ++i) out[i] = list[i];
    *newIds = out;
  }
  cvxMemFree(list);
  return 0;
}

// A command that succeeds but makes no face counts as a failure as well. Both failures return 1
// and leave the outputs as they were.
int MakeTrimPlane(int count, const int* curves, int* newCount, HostIdArray* newIds) {
  HostCmdInput in("FtCrTrimPln");
  in.Entities(1, count, curves);
  in.Number(6, 0.0);
  if (in.Exec() != 0) return 1;
  int faces = 0;
  int* list = nullptr;
  cvxEntNewList(in.StartCount(), VX_CLASS_FACE, &faces, &list);
  if (faces <= 0) {
    cvxMemFree(list);
    return 1;
  }
  if (newCount) *newCount = faces;
  // The host's list itself is handed over here, not a copy, so it must not be freed unless the
  // caller did not ask for it.
  if (newIds)
    *newIds = list;
  else
    cvxMemFree(list);
  return 0;
}

// Draws a rectangle around the centre and trims a plane to its lines. The result is true in every
// case; failure shows as a count of 0 and a null array. Both output pointers are written
// unconditionally and must not be null.
bool MakeRectTrimPlane(svxPoint centre, svxPoint dir1, svxPoint dir2, double width, double height,
                       int* newCount, HostIdArray* newIds) {
  svxPoint a, b;
  // The second and third points lie half a side from the centre: a width of 40 and a height of 10
  // give offsets of 20 along dir1 and 5 along dir2.
  cvxPntTranslate(&centre, &dir1, width / 2.0, &a);
  cvxPntTranslate(&centre, &dir2, height / 2.0, &b);
  svxRectangle rect;
  // Members not set below must be zero rather than stack contents.
  cvxMemZero(&rect, sizeof rect);
  rect.method = 2;
  rect.byCentre = 1;
  rect.p1 = centre;
  rect.p2 = a;
  rect.p3 = b;
  int lines = 0;
  int* lineIds = nullptr;
  cvxPartRectangle(&rect, &lines, &lineIds);
  int faces = 0;
  HostIdArray faceIds = nullptr;
  if (MakeTrimPlane(lines, lineIds, &faces, &faceIds) != 0) {
    faces = 0;
    faceIds = nullptr;
  }
  // This frees the array of ids only; the line entities are not deleted here.
  cvxMemFree(lineIds);
  *newCount = faces;
  *newIds = faceIds;
  return true;
}

int CaptureView(const char* fileName, double width, double height) {
  HostCmdInput in("CdCgCapture");
  in.Text(1, fileName);
  in.Number(2, width);
  in.Number(3, height);
  in.Number(4, 0.0);
  in.Number(5, 0.0);
  return in.Exec();
}

// The label is found and styled only when newId is given. With a null newId, size has no effect
// and the label keeps the host's style.
int RunPMILabel(svxPoint point1, svxPoint point2, int entity, const char* text, double size,
                int* newId) {
  HostCmdInput in("CdPMILabel");
  in.Point(1, point1);
  in.Point(4, point2);
  in.Text(30, text);
  in.Entity(8, entity);
  in.Number(1116, 3.0);
  in.Number(1284, 1.0);
  int rc = in.Exec();
  if (newId) {
    int id = FirstNewEntity(in.StartCount(), VX_CLASS_PMI);
    if (id) {
      *newId = id;
      StyleLabel(id, kTriplex, size, kLabelFontSet, nullptr);
    }
  }
  return rc;
}

// Both points of the label are the same, and its settings go partly through a form. The new label
// is looked up and styled without being reported to the caller.
int RunPMILabelLeader(svxPoint point, int entity, const char* text) {
  HostCmdInput in("CdPMILabel");
  in.Point(1, point);
  in.Point(4, point);
  in.Text(30, text);
  in.Entity(8, entity);
  // The form has to exist before the macros send events to it by name, and the events must come
  // before Exec to affect this label.
  cvxFormCreate("UiPMIDmAtLeader", 1);
  cvxCmdMacro("[vxSendEvt,\"UiPMIDmAtLeader\",1108,13,2]", 0);
  cvxCmdMacro("[vxSendEvt,\"UiPMIDmAtLeader\",1116,3,2]", 0);
  cvxCmdMacro("[vxSendEvt,\"UiPMIDmAtLeader\",1284,1,2]", 0);
  int rc = in.Exec();
  int id = FirstNewEntity(in.StartCount(), VX_CLASS_PMI);
  if (id) {
    // An undefined weak symbol has a null address, so the address is tested before the value is
    // read.
    double size = &VgElecReposFontSize ? VgElecReposFontSize : kDefaultLeaderFontSize;
    StyleLabel(id, kSimplex, size, nullptr, nullptr);
  }
  return rc;
}

// Without point2 nothing runs; a missing point1 becomes the origin. The result is 0 either way,
// even if the command fails, so a caller who needs to know must preset *newId and see whether it
// changed.
int RunPMICoord(const svxPoint* point1, const svxPoint* point2, const char* text, double size,
                int kind, int entity, int* newId) {
  if (!point2) return 0;
  HostCmdInput in("CdPMICoord");
  svxPoint p1 = point1 ? *point1 : svxPoint{0, 0, 0};
  in.Point(1, p1);
  in.Point(4, *point2);
  in.Text(30, text);
  in.Entity(8, entity);
  in.Number(24, static_cast<double>(kind));
  in.Exec();
  if (newId) {
    int id = FirstNewEntity(in.StartCount(), VX_CLASS_PMI);
    if (id) {
      *newId = id;
      StyleLabel(id, kTriplex, size, nullptr, nullptr);
    }
  }
  return 0;
}

// The two picks arrive as ready records and are passed on unchanged. As in RunPMICoord, the
// command's result is dropped and only *newId shows that a dimension was made. The setting ends up
// as the label's decimals, and only if newId is given.
int RunPMIDimAll(const svxData& first, const svxData& second, svxPoint point, double size,
                 int setting, int* newId) {
  HostCmdInput in("CdPMIDimAll");
  in.Record(1, first);
  in.Record(2, second);
  in.Point(4, point);
  in.Number(10, 1.0);
  in.Number(11, 1.0);
  in.Number(8, 0.0);
  in.Number(50, 0.0);
  in.Number(45, 0.0);
  in.Exec();
  if (newId) {
    int id = FirstNewEntity(in.StartCount(), VX_CLASS_PMI);
    if (id) {
      *newId = id;
      StyleLabel(id, kTriplex, size, nullptr, &setting);
    }
  }
  return 0;
}

int RunSfUntrim(int face, int count, const int* ids) {
  HostCmdInput in("FtSfUntrim");
  in.Entity(1, face);
  in.Entities(2, count, ids);
  in.Number(10, 3.0);
  in.Number(11, 0.0);
  return in.Exec();
}

// The base goes into field 1 and the tools into field 2; swapping them would change which shape is
// cut.
int BoolRemove(int base, int toolCount, const int* tools, bool flag) {
  HostCmdInput in("FtBoolRm");
  in.Entity(1, base);
  in.Entities(2, toolCount, tools);
  in.Number(7, flag ? 1.0 : 0.0);
  in.Number(10, 0.01);
  return in.Exec();
}

int RunSimplify(int count, const int* ids) {
  HostCmdInput in("CdSimplify");
  in.Entities(1, count, ids);
  in.Number(10, 0.01);
  return in.Exec();
}

int RunShellExt(int count, const int* ids, double distance) {
  HostCmdInput in("CdShellExt");
  in.Entities(2, count, ids);
  // The numKind of 2 given here stays in the record, so the two numbers after it are sent with it
  // as well.
  in.Number(3, distance, 2);
  in.Number(20, 0.0);
  in.Number(6, 0.0);
  return in.Exec();
}

// The new curves are listed only if both outputs are given; one alone is ignored. The list is the
// host's own and passes to the caller to free, and it is asked for even when the command fails.
int MakeIsectCrvs(int first, int second, int* newCount, HostIdArray* newIds) {
  HostCmdInput in("CdCvSSi");
  in.Entity(1, first);
  in.Entity(2, second);
  in.Number(4, 1.0);
  int rc = in.Exec();
  if (newCount && newIds) cvxEntNewList(in.StartCount(), VX_CLASS_ANY, newCount, newIds);
  return rc;
}

// A null ids.data() of an empty list is harmless here, as the count is then 0 and no id is read.
int RunCompExtract(IdList ids, int datum, const char* name, int mode) {
  HostCmdInput in("CdCompExtract");
  in.Entities(1, static_cast<int>(ids.size()), ids.data());
  in.Entity(2, datum);
  in.Text(4, name);
  in.Number(18, 1.0);
  in.Number(3, 1.0);
  in.Number(22, 1.0);
  in.Number(23, 0.0);
  in.Number(24, 0.0);
  in.Number(25, 0.0);
  in.Number(26, 0.0);
  in.Number(21, static_cast<double>(mode));
  return in.Exec();
}

// Outputs follow the rule of MakeIsectCrvs, both or none, but only new entities of the shape class
// are listed.
int RunMirrorGeom(int entity, int plane, int* newCount, HostIdArray* newIds) {
  HostCmdInput in("FtMirrorGeom");
  in.Entity(1, entity);
  in.Entity(2, plane);
  in.Number(10, 1.0);
  in.Number(12, 1.0);
  int rc = in.Exec();
  if (newCount && newIds) cvxEntNewList(in.StartCount(), VX_CLASS_SHAPE, newCount, newIds);
  return rc;
}

int DefeatureShapes(int shape) {
  HostCmdInput in("CdGeomDefeature");
  in.Entity(3, shape);
  in.Number(25, 1.0);
  return in.Exec();
}

int RunTransToggle(int count, const int* ids) {
  HostCmdInput in("CdTransToggle");
  in.Entities(1, count, ids);
  return in.Exec();
}
