/*
 * Keeps a model's entities as immutable records under ids, and journals what each change replaced
 * so that it can be taken back. A change first logs the old state through Record or RecordNew,
 * then Assign swaps the record in and keeps the index and the stamp list in step. Scopes gather
 * log entries into steps, and Rollback replays the log backwards to a mark for failed operations,
 * undo and echoes alike. Steps, echo marks, the open scope and the running command hold positions
 * in that one log, so trimming has to shift them together. A body is stored as a shape record plus
 * face and edge records, tied by a Topology whose id lists run parallel to its sub-shape orders.
 */
#include "model/Store.h"

#include "model/CreationGate.h"
#include "model/RecordSlabs.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Vertex.hxx>

namespace ostrel::model {

// Relies on the classes from kLine to kCurveOther being contiguous: a class inserted between them
// counts as a curve here.
bool IsCurveClass(int cls) { return (cls >= kLine && cls <= kCurveOther) || cls == kCurve119; }

// FindIndex counts from 1 and gives 0 when absent, while the ids sit from 0. A result of 0 also
// comes back for a face whose id has not been filled in yet.
Id Topology::FaceId(const TopoDS_Shape& f) const {
  int i = faces.FindIndex(f);
  return i > 0 ? faceIds[i - 1] : 0;
}

Id Topology::EdgeId(const TopoDS_Shape& e) const {
  int i = edges.FindIndex(e);
  return i > 0 ? edgeIds[i - 1] : 0;
}

const TopTools_IndexedDataMapOfShapeListOfShape& Topology::EdgeFaces() const {
  if (!edgeFaces_) {
    // Built aside first: if the mapping throws, edgeFaces_ stays empty and the next call tries
    // again.
    auto map = std::make_unique<TopTools_IndexedDataMapOfShapeListOfShape>();
    TopExp::MapShapesAndAncestors(body, TopAbs_EDGE, TopAbs_FACE, *map);
    edgeFaces_ = std::move(map);
  }
  return *edgeFaces_;
}

const gp_Ax3& Placement::World() {
  static const gp_Ax3 world;
  return world;
}

const AtItem* Entity::FindItem(const std::string& itemName) const {
  for (const auto& it : items)
    if (it.name == itemName) return &it;
  return nullptr;
}

int Meta::LayerIndex(const std::string& layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return (int)i;
  return -1;
}

void PaletteRgb(int index, unsigned char rgb[3]) {
  // A 16-entry index palette; higher indexes wrap onto it.
  static const unsigned char kPalette[16][3] = {
      {0, 0, 0},       {255, 0, 0},     {0, 255, 0},   {0, 0, 255},   {255, 255, 0},  {0, 255, 255},
      {255, 0, 255},   {255, 255, 255}, {128, 128, 128}, {192, 192, 192}, {128, 0, 0}, {0, 128, 0},
      {0, 0, 128},     {128, 128, 0},   {0, 128, 128}, {128, 0, 128}};
  // Index 17 gives entry 1, red. Negative indexes are caught first because their remainder would
  // be negative and fall outside the table.
  int i = index < 0 ? 0 : index % 16;
  rgb[0] = kPalette[i][0];
  rgb[1] = kPalette[i][1];
  rgb[2] = kPalette[i][2];
}

int DefaultColor(int cls) { return (cls == kShape || cls == kFace) ? 2 : 1; }

int CurveClassOf(const TopoDS_Edge& e) {
  BRepAdaptor_Curve c(e);
  switch (c.GetType()) {
    case GeomAbs_Line: return kLine;
    // A full circle is known by its two ends being one vertex or by the curve closing on itself; a
    // half circle has neither and becomes an arc.
    case GeomAbs_Circle: return BRep_Tool::IsClosed(e) || c.IsClosed() ? kCircle : kArc;
    case GeomAbs_Ellipse: return kEllipse;
    case GeomAbs_BSplineCurve:
    case GeomAbs_BezierCurve: return kSpline;
    default: return kCurveOther;
  }
}

Store::Store() : meta_(std::make_shared<Meta>()), counters_(std::make_shared<Counters>()) {}

Store& TheStore() {
  static Store store;
  return store;
}

// ---------------------------------------------------------------- lookup

EntPtr Store::Find(Id id) const {
  const EntPtr* e = ents_.Find(id);
  return e ? *e : nullptr;
}

// A record of another class reads as absent, so a null result does not tell whether the id is in
// use.
EntPtr Store::Find(Id id, int cls) const {
  EntPtr e = Find(id);
  return e && e->cls == cls ? e : nullptr;
}

std::vector<Id> Store::OfClass(int cls) const {
  std::vector<Id> out;
  // The index is asked first; when it cannot answer for the class, or cls is -1 for every class,
  // the records are walked instead.
  if (cls != -1 && index_.OfClass(cls, out)) return out;
  for (const auto& [id, e] : ents_)
    if (cls == -1 || e->cls == cls) out.push_back(id);
  return out;
}

Id Store::Nearest(const gp_Pnt& p, int cls, double tie, const std::function<double(const Entity&)>& distance) const {
  // The shared pointer from Find is gone at once, but the store's own reference keeps the record
  // alive, provided distance does not change the store.
  return index_.Nearest(p, cls, tie, [this](Id id) { return Find(id).get(); }, distance);
}

std::vector<Id> Store::Shapes() const { return OfClass(kShape); }

// Gives the records stamped strictly after since, in stamp order. The list may hold pairs whose
// record has gone or been restamped, so each pair is checked against the current record.
std::vector<Id> Store::NewSince(Stamp since, int cls) const {
  if (!stampsSorted_) {
    std::sort(byStamp_.begin(), byStamp_.end());
    // A record that left and came back under the same stamp may be listed twice; one pair is kept
    // so that its id comes out once.
    byStamp_.erase(std::unique(byStamp_.begin(), byStamp_.end()), byStamp_.end());
    stampsSorted_ = true;
  }
  std::vector<Id> out;
  // Pairing since with the largest id skips the whole of that stamp: with since 5 and the pairs
  // (5,9) and (6,3), the walk starts at (6,3).
  auto it = std::upper_bound(byStamp_.begin(), byStamp_.end(), std::make_pair(since, std::numeric_limits<Id>::max()));
  for (; it != byStamp_.end(); ++it) {
    EntPtr e = Find(it->second);
    if (e && e->stamp == it->first && (cls == -1 || e->cls == cls)) out.push_back(it->second);
  }
  return out;
}

void Store::NoteStamp(Stamp stamp, Id id) {
  // Left-behind pairs are dropped once they outnumber the records.
  if (byStamp_.size() > 2 * ents_.size() + 64) {
    byStamp_.clear();
    // Assign has already stored the record being noted, so it may be appended a second time below;
    // NewSince drops the repeat after sorting.
    for (const auto& [eid, e] : ents_) byStamp_.emplace_back(e->stamp, eid);
    stampsSorted_ = false;
  }
  if (!byStamp_.empty() && byStamp_.back() == std::make_pair(stamp, id)) return;
  // Newer stamps land at the end and cost no sort. An older one, as a rollback brings back, leaves
  // the sorting to the next search.
  if (!byStamp_.empty() && byStamp_.back().first > stamp) stampsSorted_ = false;
  byStamp_.emplace_back(stamp, id);
}

Id Store::OwnerShape(Id id) const {
  EntPtr e = Find(id);
  if (!e) return 0;
  if (e->cls == kShape) return id;
  return e->owner;
}

// A negative colour means unset. The record's own colour wins, then its owner's, then the class
// default, so recolouring a shape shows on the faces that have no colour of their own.
int Store::ColorOf(const Entity& e) const {
  if (e.color >= 0) return e.color;
  if (e.owner) {
    EntPtr o = Find(e.owner);
    if (o && o->color >= 0) return o->color;
  }
  return DefaultColor(e.cls);
}

bool Store::IsBlanked(const Entity& e) const {
  if (e.blanked) return true;
  if (e.owner) {
    EntPtr o = Find(e.owner);
    return o && o->blanked;
  }
  return false;
}

// ---------------------------------------------------------------- journal

void Store::RequireScope() const {
  // An entry logged with no scope open would belong to no step.
  if (depth_ == 0) throw std::logic_error("model change outside an operation");
}

Id Store::NextId() {
  // The counter is wider than Id, so running past the largest id is noticed here, before the cast
  // could wrap.
  if (counters_->nextId > std::numeric_limits<Id>::max()) throw std::length_error("the part has no id left");
  return (Id)counters_->nextId++;
}

// Swaps the record without logging, so callers journal first; Rollback calls it directly because
// its changes must not be logged again. A null e takes the record out.
void Store::Assign(Id id, EntPtr e) {
  const EntPtr* cur = ents_.Find(id);
  const Entity* before = cur ? cur->get() : nullptr;
  // The index is told while the old record is still held: Set may release the last reference to
  // it.
  index_.Changed(id, before, e.get());
  if (!before && !e) return;
  const bool restamped = e && (!before || e->stamp != before->stamp);
  // Read before e is moved into the store.
  const Stamp stamp = e ? e->stamp : 0;
  ents_.Set(id, std::move(e));
  if (restamped) NoteStamp(stamp, id);
}

// Must run before Assign, since it saves what the id holds now. If that is nothing, a rollback
// takes the record out.
void Store::Record(Id id) {
  RequireScope();
  log_.push_back(Change::OfEntity(id, Find(id)));
}

// Logs an id that is about to get its first record. Consecutive ids share one entry, so a large
// body costs a few log entries instead of one per piece. Returns false when the id already held a
// record, which is then saved as an ordinary change.
bool Store::RecordNew(Id id) {
  RequireScope();
  if (ents_.Find(id)) {
    Record(id);
    return false;
  }
  if (!log_.empty()) {
    Change& last = log_.back();
    // An entry with id 10 and run 3 covers 10 to 12, and 10 + 3 = 13 is the id that may extend it.
    // The sum is taken in long long so that it cannot overflow near the largest id.
    if (last.kind == Change::kNewRun && !last.sealed && last.run < Change::kMaxRun && (long long)last.id + last.run == id) {
      ++last.run;
      return true;
    }
  }
  log_.push_back(Change{Change::kNewRun, 0, 1, id, nullptr});
  return true;
}

// Seals the last entry so that a run cannot grow across the mark. With ids 10 to 12 in entry 0,
// Mark gives 1, id 13 opens entry 1, and a rollback to 1 removes 13 alone.
size_t Store::Mark() {
  if (!log_.empty()) log_.back().sealed = 1;
  return log_.size();
}

void Store::Rollback(size_t mark) {
  // Newest first, so a record changed several times ends in the state it had at the mark. The id
  // counters are not turned back, so ids taken out here are not handed out again by the next
  // change.
  while (log_.size() > mark) {
    Change c = std::move(log_.back());
    log_.pop_back();
    switch (c.kind) {
      case Change::kEntity: Assign(c.id, c.before()); break;
      case Change::kMeta: meta_ = c.metaBefore(); break;
      case Change::kHistory: DropLastHistory(); break;
      case Change::kNewRun:
        for (long long i = (long long)c.id + c.run - 1; i >= c.id; --i) Assign((Id)i, nullptr);
        break;
    }
  }
  // Steps that began at or after the mark went with their changes (steps are never empty).
  while (!steps_.empty() && steps_.back().begin >= mark) steps_.pop_back();
  if (openBegin_ > log_.size()) openBegin_ = log_.size();
  if (commandBegin_ > log_.size()) commandBegin_ = log_.size();  // an apply took back an older step
  // With the flag down again, a later change in the same scope can add its history operation anew.
  if (log_.size() <= openBegin_) openHistoryAdded_ = false;  // its history operation went too
}

// The outermost scope sets the kind and the history flag; nested ones join it and their arguments
// are ignored.
void Store::OpenScope(const std::string& kind, bool history) {
  if (depth_++ == 0) {
    openBegin_ = Mark();
    openKind_ = kind;
    openHistory_ = history;
    openHistoryAdded_ = false;
  }
}

void Store::CloseScope() {
  // A Reset inside an operation puts the depth at zero, and the close that follows then has
  // nothing to do.
  if (depth_ == 0) return;
  if (--depth_ > 0) {
    // Inside a bundle the newest history operation is the bundle's as soon as it changed
    // something, so that a command may name it before it closes the bundle.
    if (bundleDepth_ > 0 && histOn_ && openHistory_ && !openHistoryAdded_ && log_.size() > openBegin_)
      AddOpenHistory();
    return;
  }
  if (log_.size() == openBegin_) return;  // nothing changed: no step, no history
  if (histOn_ && openHistory_ && !openHistoryAdded_) AddOpenHistory();
  steps_.push_back(Step{openBegin_});
  openBegin_ = Mark();
  TrimUndo();
}

void Store::AddOpenHistory() {
  openHistoryAdded_ = true;
  int hid = nextHistId_++;
  // try_emplace tests and claims the name in one go. If a rename has taken "Group7", operation 7
  // becomes "Group7_1", then "Group7_2" and so on.
  auto named = histByName_.try_emplace(openKind_ + std::to_string(hid), hid);
  for (int n = 1; !named.second; ++n)
    named = histByName_.try_emplace(openKind_ + std::to_string(hid) + "_" + std::to_string(n), hid);
  AppendHistory(HistOp{hid, named.first->first});  // before the step is closed: it belongs to it
}

void Store::TrimUndo() {
  // Old steps go in batches, so the journal stays bounded without a shift per step.
  if (steps_.size() <= 2 * kMaxUndoSteps) return;
  // The log position where the oldest kept step begins; what lies before it can no longer be
  // undone.
  const size_t cut = steps_[steps_.size() - kMaxUndoSteps].begin;
  for (size_t m : echoMarks_)
    if (m < cut) return;  // an open echo still needs its changes
  if (commandDepth_ > 0 && commandBegin_ < cut) return;  // so does the running apply
  log_.erase(log_.begin(), log_.begin() + (std::ptrdiff_t)cut);
  steps_.erase(steps_.begin(), steps_.end() - (std::ptrdiff_t)kMaxUndoSteps);
  // Positions follow the shortened log: with a cut of 500, a step that began at 520 now begins at
  // 20.
  for (auto& st : steps_) st.begin -= cut;
  for (auto& m : echoMarks_) m -= cut;
  openBegin_ -= cut;
  // With no command running this position may lie before the cut, and it is held at zero instead
  // of wrapping.
  commandBegin_ = commandBegin_ >= cut ? commandBegin_ - cut : 0;
}

// The mark is the operation's own, so a nested operation that fails takes back its part and leaves
// the outer one's changes in place.
Store::Op::Op(Store& s, std::string kind, bool history) : s_(s), mark_(s.Mark()) {
  s_.OpenScope(kind, history);
}

Store::Op::~Op() {
  // Taken back before the scope closes: a failed outermost operation then leaves the log where it
  // began, and CloseScope makes no step of it.
  if (!committed_) s_.Rollback(mark_);
  s_.CloseScope();
}

void Store::BundleStart() {
  OpenScope("Group", true);
  ++bundleDepth_;
}

void Store::BundleEnd() {
  // An end without a start is ignored; it would otherwise close a scope that belongs to an
  // operation.
  if (bundleDepth_ == 0) return;
  // Counted down before the close, so that a bundle ending inside a plain operation does not add
  // that operation's history early.
  --bundleDepth_;
  CloseScope();
}

// Inside a scope that has changed something, this takes back the scope's changes and leaves it
// open, with the closed steps untouched. Otherwise the last closed step goes. False means there
// was nothing to undo.
bool Store::Undo() {
  if (depth_ > 0 && log_.size() > openBegin_) {
    Rollback(openBegin_);
    return true;
  }
  if (steps_.empty()) return false;
  size_t begin = steps_.back().begin;
  steps_.pop_back();
  Rollback(begin);
  openBegin_ = Mark();
  return true;
}

void Store::CommandStart() {
  if (commandDepth_++ == 0) commandBegin_ = Mark();
}

void Store::CommandEnd() {
  if (commandDepth_ == 0 || --commandDepth_ > 0) return;
  // Steps are in log order: the first one the apply made keeps its begin and takes the others in.
  auto first = std::find_if(steps_.begin(), steps_.end(), [&](const Step& st) { return st.begin >= commandBegin_; });
  // A step stores its begin and reaches to the next one or the log's end, so dropping the later
  // ones merges them. Steps at 40, 45 and 52 with the command begun at 40 become one step at 40,
  // and one undo takes back all three.
  if (first != steps_.end()) steps_.erase(first + 1, steps_.end());
}

void Store::EchoStart() {
  // Cleared by the outermost echo alone, so nested echoes gather in one list.
  if (echoMarks_.empty()) lastEcho_.clear();
  echoMarks_.push_back(Mark());
}

// Collects the records created since the matching EchoStart, then takes those changes back. The
// shared pointers in lastEcho_ keep the records alive after they leave the store.
void Store::EchoEnd() {
  if (echoMarks_.empty()) return;
  size_t mark = echoMarks_.back();
  echoMarks_.pop_back();
  for (size_t i = mark; i < log_.size(); ++i) {
    const Change& c = log_[i];
    if (c.kind == Change::kNewRun) {
      for (long long k = c.id; k < (long long)c.id + c.run; ++k)
        if (EntPtr now = Find((Id)k)) lastEcho_.push_back(now);
    }
    // An entry with an earlier record is a change to something that existed before, not a
    // creation.
    if (c.kind != Change::kEntity || c.was) continue;
    if (EntPtr now = Find(c.id)) lastEcho_.push_back(now);
  }
  if (mark <= log_.size()) Rollback(mark);
}

void Store::AppendHistory(HistOp h) {
  hist_.push_back(std::move(h));
  // The entry carries no data: undoing it drops the last of hist_, so the list and these entries
  // have to grow in the same order.
  log_.push_back(Change{Change::kHistory, 0, 0, 0, nullptr});
}

void Store::DropLastHistory() {
  if (hist_.empty()) return;
  const HistOp& h = hist_.back();
  auto n = histByName_.find(h.name);
  // The name is freed only if it still leads to this operation.
  if (n != histByName_.end() && n->second == h.id) histByName_.erase(n);
  hist_.pop_back();
}

void Store::SetHistory(std::vector<HistOp> h) {
  hist_ = std::move(h);
  histByName_.clear();
  // If two operations share a name, the first keeps it, since emplace does not overwrite.
  for (const HistOp& op : hist_) histByName_.emplace(op.name, op.id);
}

bool Store::RenameHistory(int opId, const std::string& name) {
  // Commands name the operation they just made: the newest is looked at first.
  auto at = std::find_if(hist_.rbegin(), hist_.rend(), [&](const HistOp& h) { return h.id == opId; });
  if (at == hist_.rend() || name.empty()) return false;
  HistOp& op = *at;
  if (op.name == name) return true;
  // The name is held by another operation. Asking for the operation's current name was answered
  // with true above.
  if (histByName_.count(name)) return false;
  // A rename is no modeling step: the operation keeps its new name through undo of later steps.
  auto old = histByName_.find(op.name);
  if (old != histByName_.end() && old->second == opId) histByName_.erase(old);
  op.name = name;
  histByName_.emplace(name, opId);
  return true;
}

// ---------------------------------------------------------------- changes

namespace {
// Record and reference count share one slab allocation. The record is const because the log and
// callers hold the same pointer: a change makes a new record and leaves the old one as it was.
EntPtr NewRecord(Entity&& e) { return std::allocate_shared<const Entity>(SlabAllocator<Entity>(), std::move(e)); }
}  // namespace

void Store::Put(Entity e) { Keep(NewRecord(std::move(e))); }

void Store::Keep(EntPtr rec) {
  const Id id = rec->id;
  Record(id);
  Assign(id, std::move(rec));
}

void Store::KeepNew(EntPtr rec) {
  const Id id = rec->id;
  RecordNew(id);
  Assign(id, std::move(rec));
}

// Works on a copy and puts the id back, so change cannot move the record to another id. The stamp
// stays unless change sets it, so NewSince does not take an ordinary update for a new record.
bool Store::Update(Id id, const std::function<void(Entity&)>& change) {
  EntPtr cur = Find(id);
  if (!cur) return false;
  Entity e = *cur;
  change(e);
  e.id = id;
  Put(std::move(e));
  return true;
}

void Store::UpdateMeta(const std::function<void(Meta&)>& change) {
  RequireScope();
  auto m = std::make_shared<Meta>(*meta_);
  change(*m);
  // Logged after change has run: if it throws, neither the log nor the current meta has been
  // touched.
  log_.push_back(Change::OfMeta(meta_));
  meta_ = std::move(m);
}

// Removes this one record and leaves the pieces of a shape alone. An absent id logs nothing.
void Store::EraseRaw(Id id) {
  if (!Find(id)) return;
  Record(id);
  Assign(id, nullptr);
}

bool Store::Erase(Id id) {
  EntPtr e = Find(id);
  if (!e) return false;
  // Pieces go with their body or through EraseFaces, which rebuilds it; erased alone they would
  // leave their id in the owner's topology.
  if (e->cls == kFace || e->cls == kEdge) return false;
  if (e->topo) {
    for (Id f : e->topo->faceIds) EraseRaw(f);
    for (Id g : e->topo->edgeIds) EraseRaw(g);
  }
  EraseRaw(id);
  return true;
}

bool Store::EraseFaces(const std::vector<Id>& faces) {
  RequireScope();
  std::map<Id, std::vector<Id>> byOwner;
  for (Id f : faces) {
    EntPtr e = Find(f, kFace);
    // All ids are checked before the first change, so a false result leaves the model as it was.
    if (!e) return false;
    byOwner[e->owner].push_back(f);
  }
  for (auto& [owner, gone] : byOwner) {
    EntPtr o = Find(owner, kShape);
    if (!o) continue;
    // The reference stays good through the updates below because o holds the old record.
    const Topology& old = *o->topo;
    std::vector<int> keep;  // 1-based places in the old face map
    for (int i = 1; i <= old.faces.Extent(); ++i)
      if (std::find(gone.begin(), gone.end(), old.faceIds[i - 1]) == gone.end()) keep.push_back(i);
    if (keep.empty()) {
      Erase(owner);
      continue;
    }
    // Faces that still share an edge stay in one shell, so every shell of the sheet is connected.
    std::vector<int> parent(keep.size());
    for (size_t k = 0; k < keep.size(); ++k) parent[k] = (int)k;
    // Finds the group of a kept face and shortens the path on the way, so later lookups are quick.
    std::function<int(int)> root = [&](int k) { return parent[k] == k ? k : parent[k] = root(parent[k]); };
    std::map<int, int> firstHolder;  // edge place -> first kept face holding it
    for (size_t k = 0; k < keep.size(); ++k)
      for (TopExp_Explorer ex(old.faces(keep[k]), TopAbs_EDGE); ex.More(); ex.Next()) {
        // If kept faces 0 and 2 both hold edge 5, face 0 is entered first, the entry for 2 fails,
        // and their groups are joined.
        auto [it, fresh] = firstHolder.emplace(old.edges.FindIndex(ex.Current()), (int)k);
        if (!fresh) parent[root((int)k)] = root(it->second);
      }
    BRep_Builder b;
    std::map<int, TopoDS_Shell> shells;
    for (size_t k = 0; k < keep.size(); ++k) {
      auto [it, fresh] = shells.try_emplace(root((int)k));
      if (fresh) b.MakeShell(it->second);
      b.Add(it->second, old.faces(keep[k]));
    }
    // The flag follows from the faces now in the shell; one that lost a face may have free edges.
    for (auto& [r, sh] : shells) sh.Closed(BRep_Tool::IsClosed(sh));
    TopoDS_Shape body;
    if (shells.size() == 1) {
      body = shells.begin()->second;
    } else {
      TopoDS_Compound c;
      b.MakeCompound(c);
      for (auto& [r, sh] : shells) b.Add(c, sh);
      body = c;
    }
    auto topo = BuildTopology(body);
    // The kept faces and edges are the same sub-shapes in the same location, so the old topology
    // finds them and they keep their ids.
    for (int i = 1; i <= topo->faces.Extent(); ++i) topo->faceIds[i - 1] = old.FaceId(topo->faces(i));
    for (int i = 1; i <= topo->edges.Extent(); ++i) topo->edgeIds[i - 1] = old.EdgeId(topo->edges(i));
    for (Id f : old.faceIds)
      if (std::find(topo->faceIds.begin(), topo->faceIds.end(), f) == topo->faceIds.end()) EraseRaw(f);
    for (Id g : old.edgeIds)
      if (std::find(topo->edgeIds.begin(), topo->edgeIds.end(), g) == topo->edgeIds.end()) EraseRaw(g);
    // The first occurrence of an edge may now come from another face with the other orientation,
    // so its record takes the one the new order holds.
    for (int i = 1; i <= topo->edges.Extent(); ++i)
      Update(topo->edgeIds[i - 1], [&](Entity& e) { e.shape = topo->edges(i); });
    Update(owner, [&](Entity& e) {
      e.shape = body;
      e.topo = topo;
    });
  }
  return true;
}

// The ids start at zero, which AddPieces reads as still to be assigned; the caller has to fill
// them.
std::shared_ptr<Topology> BuildTopology(const TopoDS_Shape& body) {
  auto t = std::allocate_shared<Topology>(SlabAllocator<Topology>());
  t->body = body;
  ShapeOrder::FacesAndEdges(body, t->faces, t->edges);
  t->faceIds.assign(t->faces.Extent(), 0);
  t->edgeIds.assign(t->edges.Extent(), 0);
  return t;
}

Id Store::AddEntity(Entity e) { return AddNew(e, -1); }

// Moves the contents out of e and needs an open scope. A negative layer means the active one.
Id Store::AddNew(Entity& e, int layer) {
  RequireScope();
  RequireCreationAllowed();
  e.id = NextId();
  e.stamp = NextStamp();
  e.layer = layer >= 0 ? layer : meta_->activeLayer;
  // New curves take the display colour whatever they come from (copies, pieces, joins);
  // new shapes take theirs only when nothing else gave them one.
  int kind = IsCurveClass(e.cls) || e.cls == kPoint ? 1 : e.cls == kShape ? 2 : 0;
  // A negative display colour means none is set. Taking one clears hasRgb, since the record's own
  // RGB no longer applies.
  if (kind && dispColor[kind] >= 0 && (kind == 1 || (e.color < 0 && !e.hasRgb))) {
    e.color = dispColor[kind];
    e.hasRgb = false;
  }
  if (lineWidth > 1 && IsCurveClass(e.cls)) {
    constexpr size_t kLineAtSize = 16, kWidthByte = 5;
    // A record of another size is replaced by zeros, so the byte written next exists. A width of
    // 300 is stored as 255, the most a byte holds.
    if (e.record.size() != kLineAtSize) e.record.assign(kLineAtSize, 0);
    e.record[kWidthByte] = static_cast<unsigned char>(std::min(lineWidth, 255));
  }
  Id id = e.id;
  KeepNew(NewRecord(std::move(e)));
  return id;
}

void Store::AddPieces(Id owner, int cls, const ShapeOrder& map, std::vector<Id>& ids,
                      int layer) {
  // A face or edge takes no display colour or line width: its record is made in place, and
  // the index learns the new ones together.
  RequireScope();
  RequireCreationAllowed();
  const int onLayer = layer >= 0 ? layer : meta_->activeLayer;
  thread_local std::vector<Id> buffer;
  std::vector<Id>& made = buffer;
  made.clear();
  try {
    for (int i = 1; i <= map.Extent(); ++i) {
      // A piece that already has an id keeps it: Replace hands over lists partly filled with ids
      // from the old bodies.
      if (ids[i - 1]) continue;
      auto piece = std::allocate_shared<Entity>(SlabAllocator<Entity>());
      piece->id = NextId();
      piece->stamp = NextStamp();
      piece->cls = cls;
      piece->layer = onLayer;
      piece->owner = owner;
      piece->shape = map(i);
      const Id id = piece->id;
      const Stamp stamp = piece->stamp;
      if (RecordNew(id)) {
        // The fresh record bypasses Assign, and with it the index; made remembers the id until
        // AddedPieces is told.
        ents_.Set(id, std::move(piece));
        NoteStamp(stamp, id);
        made.push_back(id);
      } else {
        Assign(id, std::move(piece));  // the id held a record
      }
      ids[i - 1] = id;
    }
  } catch (...) {
    index_.AddedPieces(cls, made);  // a rollback takes them out again
    throw;
  }
  index_.AddedPieces(cls, made);
}

Id Store::AddShape(const TopoDS_Shape& body, const std::string& name) {
  RequireScope();
  auto topo = BuildTopology(body);
  Entity s;
  s.cls = kShape;
  s.name = name;
  s.shape = body;
  // The record holds its topology from the start; the ids are filled in below, before the
  // call returns, so nothing sees them unset (the faces and edges follow the shape's id).
  s.topo = topo;
  Id sid = AddEntity(std::move(s));
  // topo is the object the stored record points to, so the ids written here appear in that record
  // too.
  AddPieces(sid, kFace, topo->faces, topo->faceIds, -1);
  AddPieces(sid, kEdge, topo->edges, topo->edgeIds, -1);
  return sid;
}

Id Store::AddCurve(const TopoDS_Edge& edge, int cls) {
  Entity c;
  // A cls of zero means the class is derived from the edge's geometry.
  c.cls = cls ? cls : CurveClassOf(edge);
  c.shape = edge;
  return AddEntity(std::move(c));
}

Id Store::AddPoint(const gp_Pnt& p) {
  Entity v;
  v.cls = kPoint;
  v.shape = BRepBuilderAPI_MakeVertex(p).Vertex();
  return AddEntity(std::move(v));
}

// Copies a record from a store, which may be another one, moved by t. A face becomes a shape of
// its own and an edge a free curve. Returns 0 when the source is absent.
Id Store::CopyFrom(const Store& from, Id id, const gp_Trsf& t) {
  EntPtr src = from.Find(id);
  if (!src) return 0;
  TopLoc_Location loc(t);
  if (src->cls == kShape || src->cls == kFace) {
    TopoDS_Shape body = src->shape.Moved(loc);
    Id nid = AddShape(body, src->name);
    EntPtr owner = src->cls == kFace ? from.Find(src->owner) : src;
    Update(nid, [&](Entity& e) {
      e.layer = src->layer;
      e.items = owner ? owner->items : src->items;
      // Resolved in the source store, as the copy has no owner there to inherit from. This also
      // overrides the display colour AddShape may have given.
      e.color = from.ColorOf(*src);
      e.hasRgb = src->hasRgb;
      std::copy(src->rgb, src->rgb + 3, e.rgb);
      e.blanked = false;
    });
    // Faces that had their own colours keep them on the copy (same host order).
    if (src->cls == kShape) {
      EntPtr copy = Find(nid);
      for (size_t i = 0; i < src->topo->faceIds.size() && i < copy->topo->faceIds.size(); ++i) {
        EntPtr f = from.Find(src->topo->faceIds[i]);
        if (f && (f->color >= 0 || f->hasRgb || !f->name.empty()))
          Update(copy->topo->faceIds[i], [&](Entity& e) {
            e.color = f->color;
            e.hasRgb = f->hasRgb;
            std::copy(f->rgb, f->rgb + 3, e.rgb);
            e.name = f->name;
          });
      }
    } else {
      EntPtr copy = Find(nid);
      if (!copy->topo->faceIds.empty())
        Update(copy->topo->faceIds[0], [&](Entity& e) {
          // The face's own colour is copied even when unset; it then falls back to the new
          // shape's, which was resolved above.
          e.color = src->color;
          e.hasRgb = src->hasRgb;
          std::copy(src->rgb, src->rgb + 3, e.rgb);
        });
    }
    return nid;
  }
  Entity e = *src;
  e.owner = 0;
  e.topo.reset();
  if (!e.shape.IsNull()) e.shape = e.shape.Moved(loc);
  e.frame.Transform(t);
  if (src->cls == kEdge) {
    e.cls = CurveClassOf(TopoDS::Edge(src->shape));
    e.color = from.ColorOf(*src);
  }
  int layer = src->layer;
  Id nid = AddEntity(std::move(e));
  // AddEntity puts new records on the active layer, so the source's layer is restored afterwards.
  Update(nid, [&](Entity& x) { x.layer = layer; });
  return nid;
}

bool Store::Transform(Id id, const gp_Trsf& t) {
  EntPtr src = Find(id);
  // Faces and edges move with their body, not alone.
  if (!src || src->cls == kFace || src->cls == kEdge) return false;
  TopLoc_Location loc(t);
  if (src->cls != kShape) {
    return Update(id, [&](Entity& e) {
      if (!e.shape.IsNull()) e.shape = e.shape.Moved(loc);
      e.frame.Transform(t);
    });
  }
  // A moved body has the same structure, so its faces and edges map by host order.
  TopoDS_Shape body = src->shape.Moved(loc);
  auto topo = BuildTopology(body);
  if (topo->faces.Extent() != (int)src->topo->faceIds.size() ||
      topo->edges.Extent() != (int)src->topo->edgeIds.size())
    throw std::runtime_error("moved shape lost its structure");
  topo->faceIds = src->topo->faceIds;
  topo->edgeIds = src->topo->edgeIds;
  for (int i = 1; i <= topo->faces.Extent(); ++i)
    Update(topo->faceIds[i - 1], [&](Entity& e) { e.shape = topo->faces(i); });
  for (int i = 1; i <= topo->edges.Extent(); ++i)
    Update(topo->edgeIds[i - 1], [&](Entity& e) { e.shape = topo->edges(i); });
  return Update(id, [&](Entity& e) {
    e.shape = body;
    e.topo = topo;
  });
}

// Puts result in place of the inputs under the first input's id. Old faces and edges hand their
// ids to their successors, pieces without a predecessor get new ids, and the other inputs go. With
// no inputs, the result is a new shape.
Id Store::Replace(const std::vector<Id>& inputs, const TopoDS_Shape& result,
                  const Handle(BRepTools_History)& hist) {
  RequireScope();
  if (inputs.empty()) return AddShape(result);
  std::vector<EntPtr> srcs;
  for (Id in : inputs) {
    EntPtr s = Find(in, kShape);
    if (!s) throw std::runtime_error("input " + std::to_string(in) + " is no shape");
    srcs.push_back(s);
  }
  const Id keep = inputs[0];
  auto topo = BuildTopology(result);

  // Claims the successor of each old piece in the result: the first image not yet taken.
  auto claim = [&](const ShapeOrder& oldMap, const std::vector<Id>& oldIds, const ShapeOrder& newMap,
                   std::vector<Id>& newIds) {
    for (int i = 1; i <= oldMap.Extent(); ++i) {
      const TopoDS_Shape& piece = oldMap(i);
      Id pid = oldIds[i - 1];
      bool kept = false;
      auto tryTake = [&](const TopoDS_Shape& img) {
        int k = newMap.FindIndex(img);
        // An image that is not in the result, or already has an id, cannot be taken.
        if (k > 0 && newIds[k - 1] == 0) {
          newIds[k - 1] = pid;
          Update(pid, [&](Entity& e) {
            e.shape = newMap(k);
            e.owner = keep;
          });
          kept = true;
        }
      };
      const bool modified = !hist.IsNull() && !hist->IsRemoved(piece) && !hist->Modified(piece).IsEmpty();
      if (modified) {
        // Stops at the first image taken: if face 21 was split in two, one half keeps 21 and the
        // other stays at zero until AddPieces gives it a new id.
        for (TopTools_ListIteratorOfListOfShape it(hist->Modified(piece)); it.More() && !kept; it.Next())
          tryTake(it.Value());
      } else {
        tryTake(piece);  // kept as it was (a removed piece is not in the result)
      }
      if (!kept) EraseRaw(pid);
    }
  };
  // Inputs claim in order, so where two of them led to one merged face, the earlier input's id
  // survives.
  for (const auto& s : srcs) {
    claim(s->topo->faces, s->topo->faceIds, topo->faces, topo->faceIds);
    claim(s->topo->edges, s->topo->edgeIds, topo->edges, topo->edgeIds);
  }
  const int layer = Find(keep)->layer;
  AddPieces(keep, kFace, topo->faces, topo->faceIds, layer);
  AddPieces(keep, kEdge, topo->edges, topo->edgeIds, layer);
  // EraseRaw, not Erase: the pieces of these inputs have been claimed or erased already, and Erase
  // would remove the claimed ones from the result.
  for (size_t k = 1; k < inputs.size(); ++k) EraseRaw(inputs[k]);
  // The kept shape counts as new for NewSince, while the claimed pieces keep their old stamps.
  Stamp st = NextStamp();
  Update(keep, [&](Entity& e) {
    e.shape = result;
    e.topo = topo;
    e.stamp = st;
  });
  return keep;
}

// ---------------------------------------------------------------- whole model

void Store::Reset(bool restartIds) {
  if (restartIds) {
    counters_ = std::make_shared<Counters>();
    nextHistId_ = 1;
  }
  ents_.clear();
  byStamp_.clear();
  stampsSorted_ = true;
  index_.Clear();
  meta_ = std::make_shared<Meta>();
  SetHistory({});
  log_.clear();
  steps_.clear();
  depth_ = 0;
  bundleDepth_ = 0;
  openBegin_ = 0;
  commandBegin_ = 0;  // an apply that opened a part goes on in it
  echoMarks_.clear();
  histOn_ = true;
}

void Store::Load(std::map<Id, EntPtr> ents, MetaPtr meta, std::vector<HistOp> history, long long nextId, Stamp clock,
                 int nextHistId) {
  Reset(false);
  for (auto& [id, e] : ents) ents_.Set(id, std::move(e));
  byStamp_.clear();
  for (const auto& [id, e] : ents_) {
    // Set was called directly above, so the stamp list and the index are filled here, after the
    // records are in.
    byStamp_.emplace_back(e->stamp, id);
    index_.Changed(id, nullptr, e.get());
  }
  stampsSorted_ = false;
  meta_ = std::move(meta);
  // History ids 3 and 8 give at least 9 as the next one, whatever the caller passed.
  for (const HistOp& h : history) nextHistId = std::max(nextHistId, h.id + 1);
  SetHistory(std::move(history));
  // Counters move forward only: with 50 here and 30 loaded, the next id stays 50.
  counters_->nextId = std::max(counters_->nextId, nextId);
  counters_->clock = std::max(counters_->clock, clock);
  nextHistId_ = std::max(nextHistId_, nextHistId);
}

}  // namespace ostrel::model
