// The command life cycle as the host drives it: Init, form, InitAft, EO under preview,
// field callbacks, apply, Term. Nothing a plug-in throws gets past these calls.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "form/bindings.h"
#include "form/forms.h"
#include "model/Store.h"
#include "ostrel/form.h"
#include "ostrel/geom.h"
#include "ostrel/part.h"
#include "ostrel/session.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "session/host_internal.h"
#include "session/state.h"

namespace ostrel {

namespace {

// Returns 1 so that a caller can log, fill the reason and leave in one statement; err may be null
// when nobody wants the reason.
int Fail(std::string* err, const std::string& text) {
  AppendLog("error", text);
  if (err) *err = text;
  return 1;
}

// What the user typed stays out of the form; the message line says why, as the host's own
// fields do.
int Refuse(std::string* err, const std::string& text) {
  cvxMsgDisp(text.c_str());
  return Fail(err, text);
}

// Calls a registered name the way it was registered. Returns false when the name is unknown.
bool Call(const std::string& name, const std::string& form, int field, int value, int* result) {
  const RegisteredName* n = FindName(name);
  if (!n) return false;
  int rc;
  if (n->kind == NameKind::Function) {
    AppendLog("call", name + "(" + std::to_string(value) + ")");
    auto f = reinterpret_cast<vxCmdFunc>(n->func);
    rc = Guarded(name.c_str(), -1, [&] { return f(value); });
  } else {
    AppendLog("call", name + "(" + form + ", " + std::to_string(field) + ", " +
                          std::to_string(value) + ")");
    auto f = reinterpret_cast<vxCmdCallbackFunc>(n->func);
    // The callback gets a local copy of the form name, cut to 255 characters, so it has no hold on
    // the caller's string.
    char formName[256];
    std::snprintf(formName, sizeof formName, "%s", form.c_str());
    rc = Guarded(name.c_str(), -1, [&] { return f(formName, field, value); });
  }
  if (result) *result = rc;
  return true;
}

// The innermost command is the last entry. The pointer goes stale once the stack changes, so
// callers that run plug-in code and need the entry afterwards copy it first.
RunningCommand* Active() { return Running().empty() ? nullptr : &Running().back(); }

int NeedActive(std::string* err, const char* what) {
  return Fail(err, std::string(what) + ": no command is active");
}

// One registered member is enough: a name with only its "Init" registered counts as a command. The
// empty suffix stands for the bare name.
bool FamilyKnown(const std::string& name) {
  for (const char* suffix : {"", "Init", "InitAft", "EO", "Cb", "Term"})
    if (FindName(name + suffix)) return true;
  return false;
}

int previewDepth = 0;

// A command without an "EO" function has nothing to preview, which counts as success and leaves
// result as it was. The depth is raised only around the call, so InPreview and cvxEchoDraw can
// tell that they are reached from inside it.
int PreviewOf(const RunningCommand& c, int* result) {
  const std::string eo = c.name + "EO";
  if (!FindName(eo)) return 0;
  GuardedVoid("BeginPreview", [] { BeginPreview(); });
  ++previewDepth;
  Call(eo, c.name, 0, c.dataId, result);
  --previewDepth;
  GuardedVoid("EndPreview", [] { EndPreview(); });
  return 0;
}

// Numbers and plain directions are not picks and so outlive an apply. A face pick that also
// carries a direction is still a pick, through its entity flag.
bool IsPick(const svxData& d) { return d.isEntity || d.isPick || d.isPickPnt || d.isPoint; }

}  // namespace

bool CallRegistered(const std::string& name, const std::string& form, int field, int value, int* result) {
  return Call(name, form, field, value, result);
}

// Tells apart two runs of the same command name, so an entry can be removed by number wherever it
// stands.
static int nextSerial = 1;

static int EndInnermost(bool redrawParent, std::string* err);

// A nested command started again while it runs is restarted where it stands: it ends, with
// whatever runs above it, and the command below it stays.
static void EndRunningInstance(const std::string& name) {
  auto& run = Running();
  const auto same = [&](const RunningCommand& c) { return !c.hostForm && c.name == name; };
  // Without this check the loop below would end the whole stack when the name is not running.
  if (std::find_if(run.begin(), run.end(), same) == run.end()) return;
  bool ended = false;
  while (!ended && !run.empty()) {
    // Tested before the end, since the entry is gone afterwards. With A, B, C running and B
    // started again, C ends, then B, and A stays.
    ended = same(run.back());
    EndInnermost(false, nullptr);
  }
}

int StartCommand(const std::string& name, bool nested, std::string* err) {
  // An unknown name is refused before anything is ended, so a mistyped command leaves the running
  // ones alone.
  if (!FamilyKnown(name)) return Fail(err, "unknown command " + name);
  if (!nested)
    EndAllCommands();
  else
    EndRunningInstance(name);
  Form& form = FormOf(name);
  // A form keeps its data record from run to run: a restart empties the fields but keeps the id,
  // and a new record is made only when there is none.
  DataRecord* rec = form.dataId ? FindDataRecord(form.dataId) : nullptr;
  if (!rec) {
    form.dataId = NewDataRecord(DATA_FORM, name);
  } else {
    rec->fields.clear();
  }
  form.focus = 0;
  form.openState = 2;  // its form is shown while it runs
  FillFormLists(name);
  AppendLog("command", "start " + name + " (data " + std::to_string(form.dataId) + ")");
  // Pushed before Init is called, so that Init and InitAft already find this command active and
  // can fill its fields.
  Running().push_back({name, form.dataId, nextSerial++, false});
  Call(name + "Init", name, 0, 0, nullptr);
  Call(name + "InitAft", name, 0, 0, nullptr);
  return 0;
}

// Goes by serial and not by position, because plug-in code may have changed the stack meanwhile.
// An entry that is already gone is no error.
static void Remove(int serial) {
  auto& run = Running();
  std::erase_if(run, [&](const RunningCommand& c) { return c.serial == serial; });
}

static int EndInnermost(bool redrawParent, std::string* err) {
  RunningCommand* c = Active();
  if (!c) return NeedActive(err, "end");
  if (c->ending) {  // ended again from inside its own Term
    Running().pop_back();
    return 0;
  }
  // Set before Term is called: an end sent from inside Term then only pops the entry instead of
  // calling Term again, and the Remove below finds nothing left to do.
  c->ending = true;
  // A copy, because Term can change the stack and leave c pointing at nothing.
  RunningCommand done = *c;
  Call(TermOf(done.name), done.name, 0, 0, nullptr);
  Remove(done.serial);
  AppendLog("command", "end " + done.name);
  NoteFormClosed(done.name);
  // The command below becomes active again and its preview is redrawn. Callers that end several
  // commands in a row pass false, so no preview runs between the ends.
  if (redrawParent && !done.hostForm)
    if (RunningCommand* parent = Active()) PreviewOf(*parent, nullptr);
  return 0;
}

int EndCommand(std::string* err) { return EndInnermost(true, err); }

void OpenHostForm(const std::string& name) {
  AppendLog("command", "host form " + name);
  // A host form has data id 0 and is marked as such, which keeps it out of the restart and
  // sub-command checks; ending it redraws no parent.
  Running().push_back({name, 0, nextSerial++, false, true});
}

void EndAllCommands() {
  while (!Running().empty()) EndInnermost(false, nullptr);
}

int Preview(int* result, std::string* err) {
  RunningCommand* c = Active();
  if (!c) return NeedActive(err, "preview");
  return PreviewOf(*c, result);
}

// What one apply leaves is one undo step, however many steps the command took on its way.
struct ApplyStep {
  ApplyStep() { ostrel::model::TheStore().CommandStart(); }
  ~ApplyStep() { ostrel::model::TheStore().CommandEnd(); }
};

int Apply(int* result, std::string* err) {
  RunningCommand* c = Active();
  if (!c) return NeedActive(err, "apply");
  // Copied because the command may end itself or start another while it is applied; the name and
  // data id are still needed after the call.
  RunningCommand cmd = *c;
  const ApplyStep step;
  if (!Call(cmd.name, cmd.name, 0, cmd.dataId, result))
    return Fail(err, "apply: " + cmd.name + " is not registered");
  // Looked up again after the call, as the record may be gone by then. Picks are used up by an
  // apply while numbers stay: a field holding a face is emptied, one holding 5 still holds 5 for
  // the next apply.
  if (DataRecord* rec = FindDataRecord(cmd.dataId)) {
    for (auto& [field, values] : rec->fields) std::erase_if(values, IsPick);
  }
  return 0;
}

int FireCallbackValue(int field, int value, const std::string& callback, int* result,
                      std::string* err) {
  RunningCommand* c = Active();
  if (!c) return NeedActive(err, "callback");
  RunningCommand cmd = *c;
  std::string name = callback.empty() ? FieldCallbackOf(cmd.name, field).name : callback;
  if (!Call(name, cmd.name, field, value, result))
    return Fail(err, "callback " + name + " is not registered");
  return 0;
}

int FireCallback(int field, const std::string& callback, int* result, std::string* err) {
  RunningCommand* c = Active();
  if (!c) return NeedActive(err, "callback");
  // Only the field's own callback can be declared to take the field's value. A callback named by
  // the caller gets the data id, whatever the field declares.
  const bool passesValue = callback.empty() && FieldCallbackOf(c->name, field).value == FieldValueKind::Value;
  return FireCallbackValue(field, passesValue ? FieldValue(c->name, field) : c->dataId, callback, result, err);
}

int RunCommand(const std::string& name, int* result, std::string* err) {
  // The bare name itself must be registered here; unlike StartCommand, a mere "Init" or "EO" is
  // not enough.
  if (!FindName(name)) return Fail(err, "unknown command " + name);
  int serial = nextSerial++;
  // The command is on the stack while it runs, with data id 0 and no form, Init or Term. It is
  // removed by serial, so commands it started stay.
  Running().push_back({name, 0, serial, false});
  {
    const ApplyStep step;
    Call(name, name, 0, 0, result);
  }
  Remove(serial);
  return 0;
}

int CallFunction(const std::string& name, int arg, int* result, std::string* err) {
  // Runs as part of whatever command is active, with an empty form name when there is none; it
  // gets no stack entry and no undo step.
  std::string form = Active() ? Active()->name : std::string();
  if (!Call(name, form, 0, arg, result)) return Fail(err, name + " is not registered");
  return 0;
}

// A command named after a running one with a suffix of its own (Kv2DTo3D and
// Kv2DTo3DAddPlan) is its sub-command: it runs above it while the parent's form stays open.
static bool IsSubCommandOfRunning(const std::string& name) {
  // The name must be longer than the running one, so a command sent again under its own name is
  // not its own sub-command.
  for (const RunningCommand& c : Running())
    if (!c.hostForm && name.size() > c.name.size() && name.compare(0, c.name.size(), c.name) == 0) return true;
  return false;
}

int SendCommand(const std::string& text, std::string* err) {
  AppendLog("send", text);
  // An escape with nothing running is accepted as done, not reported as an error.
  if (text == "|FormEscape") return Active() ? EndCommand(err) : 0;
  if (text == "$CdChnPickNw") {
    if (!Active()) return NeedActive(err, "chain pick");
    FormOf(Active()->name).chainPick = true;
    return 0;
  }
  // 2 means that the text is no command for this function, as opposed to 1 for one that failed. A
  // lone "!" or "~" has no name and falls here too.
  if (text.size() < 2 || (text[0] != '!' && text[0] != '~')) return 2;
  const std::string name = text.substr(1);
  if (text[0] == '!') return StartCommand(name, IsSubCommandOfRunning(name), err);
  return RunCommand(name, nullptr, err);
}

std::string ActiveCommand() { return Active() ? Active()->name : std::string(); }

std::vector<std::string> ActiveCommands() {
  std::vector<std::string> out;
  for (const auto& c : Running()) out.push_back(c.name);
  return out;
}

// 0 also when the innermost entry is a host form or was started by RunCommand, since neither has a
// data record.
int ActiveDataId() { return Active() ? Active()->dataId : 0; }

bool InPreview() { return previewDepth > 0; }

// --- Fields of the active form ----------------------------------------------------------

namespace {

int WithForm(std::string* err, const char* what, const std::function<int(const RunningCommand&)>& f) {
  RunningCommand* c = Active();
  if (!c) return NeedActive(err, what);
  return f(*c);
}

svxData PickRecord(int id, const svxPoint* at, double crvParam) {
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  d.idEntity = id;
  if (at) {
    d.isPick = 1;
    d.isPickPnt = 1;
    d.pnt = *at;
    d.crvParam = crvParam;
    // A face picked at a point also gives the side it was picked from: its outward normal.
    double u = 0, v = 0;
    svxPoint on, normal;
    // Projecting the point gives u and v, and the normal is taken there. If any step fails, the
    // pick stands without a direction.
    if (cvxEntClassNum(id) == VX_CLASS_FACE && cvxFacePntProj(id, at, &u, &v) == 0 &&
        cvxFaceEval(id, u, v, &on, &normal) == 0 && cvxVecNormalize(&normal) == 0) {
      d.isDirection = 1;
      d.dir = normal;
    }
  }
  return d;
}

svxData PointRecord(const svxPoint& p) {
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = p;
  return d;
}

}  // namespace

int SetItem(int field, const std::string& text, int item, std::string* err) {
  return WithForm(err, "item", [&](const RunningCommand& c) {
    if (text.size() > 255) return Fail(err, "item: text longer than 255 characters");
    if (field < 1 || item < 1)
      return Fail(err, "item: bad field " + std::to_string(field) + " or item " + std::to_string(item));
    // Checked before anything is written: "12x" typed into a number field is refused and the old
    // value stays.
    std::string why = TypedRefusal(c.name, field, text);
    if (!why.empty()) return Refuse(err, "item: " + why);
    if (WriteItem(c.name, field, item, text, &why) != 0) return Fail(err, "item: " + why);
    return 0;
  });
}

int SelectItem(int field, int pos, std::string* err) {
  return WithForm(err, "select", [&](const RunningCommand& c) {
    if (cvxItemSelect(c.name.c_str(), field, pos) != 0)
      return Fail(err, "select: field " + std::to_string(field) + " of " + c.name + " has " +
                           std::to_string(FormItems(c.name, field).size()) + " entries, not " +
                           std::to_string(pos));
    return 0;
  });
}

int SetCheck(int field, int state, int item, std::string* err) {
  return WithForm(err, "check", [&](const RunningCommand& c) {
    if (cvxItemStateSet(c.name.c_str(), field, item, state) != 0)
      return Fail(err, "check: bad field " + std::to_string(field));
    return 0;
  });
}

// After "$CdChnPickNw" the next curve picked into the active field brings its chain.
static void TakeChainPick(const RunningCommand& c, int field, int id) {
  Form& form = FormOf(c.name);
  // Focus 0 lets any field take the chain; otherwise a pick into another field leaves the request
  // waiting.
  if (!form.chainPick || (form.focus != 0 && form.focus != field)) return;
  const std::vector<int> chain = CurveChainOf(id);
  if (chain.empty()) return;  // no curve: the chain pick waits for one
  form.chainPick = false;
  for (int other : chain) {
    // The caller has already stored the picked curve, so it is skipped here. Picking 8 in the
    // chain 7, 8, 9 sends 8 first, then 7 and 9.
    if (other == id) continue;
    svxData o = PickRecord(other, nullptr, 0.0);
    cvxDataSet(c.dataId, field, &o);
  }
  AppendLog("pick", "chain of " + std::to_string(chain.size()) + " curves into field " + std::to_string(field));
}

int SetFieldEntities(int field, const std::vector<int>& ids, const std::vector<svxPoint>& pickPoints,
                     std::string* err) {
  // Pick points are given for all entities or for none, because they are matched by index.
  if (!pickPoints.empty() && pickPoints.size() != ids.size())
    return Fail(err, "pick: " + std::to_string(ids.size()) + " entities but " +
                         std::to_string(pickPoints.size()) + " pick points");
  return WithForm(err, "pick", [&](const RunningCommand& c) {
    // The new picks replace the field's old ones, so an empty list just clears the field.
    // AddFieldPick adds to what is there instead.
    cvxDataDel(c.dataId, field);
    for (size_t i = 0; i < ids.size(); ++i) {
      svxData d = PickRecord(ids[i], pickPoints.empty() ? nullptr : &pickPoints[i], 0.0);
      cvxDataSet(c.dataId, field, &d);
    }
    // Only the first entity can bring a chain; the others are stored as given.
    if (!ids.empty()) TakeChainPick(c, field, ids.front());
    return 0;
  });
}

int AddFieldPick(int field, int id, const svxPoint* at, double crvParam, std::string* err) {
  return WithForm(err, "pick", [&](const RunningCommand& c) {
    svxData d = PickRecord(id, at, crvParam);
    if (cvxDataSet(c.dataId, field, &d) != 0) return 1;
    TakeChainPick(c, field, id);
    return 0;
  });
}

int SetFieldPoint(int field, const svxPoint& p, std::string* err) {
  return SetFieldPoints(field, {p}, err);
}

int SetFieldPoints(int field, const std::vector<svxPoint>& pts, std::string* err) {
  return WithForm(err, "point", [&](const RunningCommand& c) {
    // Old contents go first, so an empty list of points leaves the field empty.
    cvxDataDel(c.dataId, field);
    for (const svxPoint& p : pts) {
      svxData d = PointRecord(p);
      cvxDataSet(c.dataId, field, &d);
    }
    return 0;
  });
}

int SetFieldDirection(int field, const svxPoint& dir, std::string* err) {
  return WithForm(err, "direction", [&](const RunningCommand& c) {
    svxData d;
    cvxDataZero(&d);
    d.isDirection = 1;
    d.dir = dir;
    // A direction field holds one value: the old one is dropped before the new one is stored, with
    // the length it was given.
    cvxDataDel(c.dataId, field);
    return cvxDataSet(c.dataId, field, &d);
  });
}

int SetFieldNumber(int field, double value, int numKind, std::string* err) {
  return WithForm(err, "number", [&](const RunningCommand& c) {
    svxData d;
    cvxDataZero(&d);
    d.isNumber = 1;
    d.num = value;
    d.numKind = numKind;
    cvxDataDel(c.dataId, field);
    return cvxDataSet(c.dataId, field, &d);
  });
}

int ClearField(int field, std::string* err) {
  return WithForm(err, "clear", [&](const RunningCommand& c) { return cvxDataDel(c.dataId, field); });
}

}  // namespace ostrel

extern "C" void cvxEchoDraw(void) {
  using namespace ostrel;
  RunningCommand* c = Active();
  if (!c) return;
  // Drawing the echo from inside "EO" would call "EO" again without end, so the request is only
  // logged.
  if (previewDepth > 0) {
    AppendLog("preview", "cvxEchoDraw inside " + c->name + "EO ignored");
    return;
  }
  PreviewOf(*c, nullptr);
}
