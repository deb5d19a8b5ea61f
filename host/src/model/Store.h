// The part model: entities with ids, their records and geometry, undo, echo and history.
// Every record is immutable once stored and shared by pointer, so undo and echo keep only
// the records an operation replaced (a journal), never a copy of the whole store. The
// history operations are a list of their own that steps only append to, so no step copies it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <BRepTools_History.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include "model/EntityIndex.h"
#include "model/EntityTable.h"
#include "model/Rare.h"
#include "model/ShapeOrder.h"

namespace ostrel::model {

using Id = int;
using Stamp = int;  // creation clock: cvxOpCount hands it out, cvxEntNewList filters by it

// Entity classes as the interface numbers them.
enum Class : int {
  kShape = 42,
  kFace = 43,
  kEdge = 46,
  kLine = 54,
  kArc = 56,
  kSpline = 58,
  kCircle = 60,
  kEllipse = 61,
  kPoly = 62,
  kCurveOther = 63,
  kPoint = 70,
  kText = 76,
  kPmi = 77,
  kText2 = 83,
  kAnnotation = 84,
  kDatum = 95,
  kCurve119 = 119,
  kSketch = 110,
  kBalloon = 168,
};

// True for the free curve classes (54..63, 119); edges (46) are not free curves.
bool IsCurveClass(int cls);

// One named attribute item (kinds: 0 text, 2 integer, 3 real).
struct AtItem {
  std::string name;
  int kind = 0;
  std::string text;
  double num = 0.0;
};

// Faces and edges of one shape in host order, with their entity ids. Shared edges appear once.
struct Topology {
  TopoDS_Shape body;                          // the shape these are of
  ShapeOrder faces;                           // host order of faces (1-based in OCC)
  ShapeOrder edges;                           // host order of edges
  std::vector<Id> faceIds;                    // faceIds[i] names faces(i + 1)
  std::vector<Id> edgeIds;
  Id FaceId(const TopoDS_Shape& f) const;     // 0 when not a face of this shape
  Id EdgeId(const TopoDS_Shape& e) const;
  // Edge -> the faces that hold it. Made on first use: few shapes of a part are ever asked,
  // and the map weighs as much as the rest of a small shape's records.
  const TopTools_IndexedDataMapOfShapeListOfShape& EdgeFaces() const;

 private:
  mutable std::unique_ptr<TopTools_IndexedDataMapOfShapeListOfShape> edgeFaces_;
};

// The placement of a datum, label or text. Most entities (faces and edges above all) have
// none, so it is held apart; unset it is the world frame.
class Placement {
 public:
  Placement() = default;
  Placement(const gp_Ax3& a) : ax_(std::make_unique<const gp_Ax3>(a)) {}
  Placement(const Placement& o) : ax_(o.ax_ ? std::make_unique<const gp_Ax3>(*o.ax_) : nullptr) {}
  Placement(Placement&&) noexcept = default;
  Placement& operator=(const Placement& o) {
    if (this != &o) ax_ = o.ax_ ? std::make_unique<const gp_Ax3>(*o.ax_) : nullptr;
    return *this;
  }
  Placement& operator=(Placement&&) noexcept = default;
  operator const gp_Ax3&() const { return Get(); }
  const gp_Ax3& Get() const { return ax_ ? *ax_ : World(); }
  const gp_Pnt& Location() const { return Get().Location(); }
  const gp_Dir& Direction() const { return Get().Direction(); }
  const gp_Dir& XDirection() const { return Get().XDirection(); }
  const gp_Dir& YDirection() const { return Get().YDirection(); }
  gp_Ax2 Ax2() const { return Get().Ax2(); }
  void Transform(const gp_Trsf& t) { *this = Get().Transformed(t); }
  void SetLocation(const gp_Pnt& p) {
    gp_Ax3 a = Get();
    a.SetLocation(p);
    *this = a;
  }

 private:
  static const gp_Ax3& World();
  std::unique_ptr<const gp_Ax3> ax_;
};

// One entity. Copy, change and Put() a new record; never change a stored one. Faces and
// edges are most of a part's records and carry only the first group of fields, so the
// others are held out of line or kept small.
struct Entity {
  Id id = 0;
  int cls = 0;
  Stamp stamp = 0;
  int layer = 0;                 // index into Meta::layers
  int color = -1;                // palette index; -1: the owner's (faces, edges) or the default
  Id owner = 0;                  // 43, 46: the shape entity
  bool hasRgb = false;
  unsigned char rgb[3] = {0, 0, 0};
  bool blanked = false;
  TopoDS_Shape shape;            // 42 body; 43 face / 46 edge as located in the owner; curves edge; 70 vertex

  Rare<std::string> name;        // name tag
  Rare<std::vector<AtItem>> items;
  std::shared_ptr<const Topology> topo;  // 42 only
  Placement frame;               // datums, labels: placement
  Rare<std::string> text;        // texts, labels
  Rare<std::vector<unsigned char>> record;  // class-specific host record bytes kept as the caller set them

  const AtItem* FindItem(const std::string& itemName) const;
};
using EntPtr = std::shared_ptr<const Entity>;

struct Layer {
  std::string name;
  int state1 = 1;                // shown <=> state1 != 0 && state2 == 0
  int state2 = 0;
};

struct HistOp {
  int id = 0;
  std::string name;
};

// Part-wide state that undo and echo restore together with the entities.
// One operation of a machining plan: the plan it belongs to and its attributes by number.
struct PlanOp {
  int id = 0;
  std::string plan;
  std::map<int, std::string> attrs;
};

struct Meta {
  std::vector<Layer> layers{Layer{"0", 1, 0}};
  int activeLayer = 0;
  std::vector<AtItem> partItems;
  std::vector<PlanOp> planOps;  // in the order they were added
  int nextPlanOp = 1;
  int LayerIndex(const std::string& layerName) const;  // -1 when absent
};
using MetaPtr = std::shared_ptr<const Meta>;

// Faces and edges of a body in host order (ids left 0 for the caller to fill).
std::shared_ptr<Topology> BuildTopology(const TopoDS_Shape& body);

// RGB of a palette index (the host's index colours).
void PaletteRgb(int index, unsigned char rgb[3]);
// Default colour of a new entity of the class (2 solids and faces, 1 curves and points).
int DefaultColor(int cls);
// The curve class of a free curve's geometry (line, arc, circle, ellipse, spline).
int CurveClassOf(const TopoDS_Edge& e);

class Store {
 public:
  Store();

  // ---- lookup ----
  EntPtr Find(Id id) const;                          // null when the id names nothing
  EntPtr Find(Id id, int cls) const;                 // null unless it exists with that class
  const Meta& meta() const { return *meta_; }
  MetaPtr metaPtr() const { return meta_; }
  size_t Size() const { return ents_.size(); }
  const EntityTable& All() const { return ents_; }  // id order = creation order of ids
  std::vector<Id> Shapes() const;                    // every class-42 entity, id order
  std::vector<Id> OfClass(int cls) const;            // every entity of the class, id order
  // The entity of the class (-1 any) nearest to p by `distance` (negative: passed over), found
  // through boxes of the geometry; among those within `tie` of the nearest the smallest id.
  // 0 when none.
  Id Nearest(const gp_Pnt& p, int cls, double tie, const std::function<double(const Entity&)>& distance) const;
  Stamp Clock() const { return counters_->clock; }
  Id LastId() const { return (Id)(counters_->nextId - 1); }
  // Entities of the class (-1 any) stamped after `since`, in creation order, that still exist.
  std::vector<Id> NewSince(Stamp since, int cls) const;
  // The shape entity of a face or edge (itself for a shape); 0 when it has none.
  Id OwnerShape(Id id) const;
  // Resolved colour index (a face without its own colour takes its shape's).
  int ColorOf(const Entity& e) const;
  bool IsBlanked(const Entity& e) const;

  // Display colours of new entities: [1] curves and points, [2] shapes; -1 the class default.
  int dispColor[3] = {-1, -1, -1};
  // Line width class of new curves (byte 5 of their line record, set through the host's line
  // attribute form); 1 or less leaves them the host's own.
  int lineWidth = 0;

  // ---- creation (each call must run inside an Op) ----
  // Adds a body; its faces and edges become entities in host order. Returns the shape id.
  Id AddShape(const TopoDS_Shape& body, const std::string& name = {});
  // Adds a free curve; cls 0 picks the class from the curve's type.
  Id AddCurve(const TopoDS_Edge& edge, int cls = 0);
  Id AddPoint(const gp_Pnt& p);
  // Adds any other entity (datum, label, balloon, text): id, stamp, layer and colour are set here.
  Id AddEntity(Entity e);
  // Copies an entity through a transform with new ids for it and its faces and edges,
  // carrying name, items, colours and layer. A face copies as a one-face sheet, an edge as a
  // free curve.
  Id Copy(Id id, const gp_Trsf& t) { return CopyFrom(*this, id, t); }
  // The same for an entity of another part (layer indexes are kept as they are).
  Id CopyFrom(const Store& from, Id id, const gp_Trsf& t);

  // ---- change (inside an Op) ----
  // Stores a changed record under its id (copy-on-write: pass a modified copy of Find()).
  void Put(Entity e);
  // Changes one record through a function on a copy; false when the id names nothing.
  bool Update(Id id, const std::function<void(Entity&)>& change);
  // Erases an entity; a shape takes its faces and edges along. A face or edge alone is refused.
  bool Erase(Id id);
  // Takes faces out of their shape, which keeps its id and the ids of the faces and edges that
  // stay; a solid becomes a sheet. A shape left without faces is erased. False when an id is
  // no face.
  bool EraseFaces(const std::vector<Id>& faces);
  // Moves an entity in place; ids of the shape, its faces and edges stay.
  bool Transform(Id id, const gp_Trsf& t);
  // Puts `result` in place of the shapes `inputs` after a modeling operation. The first input
  // keeps its id and records (and gets a fresh stamp, so it lists as made by the operation);
  // faces and edges of every input that `hist` keeps or modifies keep their ids, new pieces get
  // new ids, deleted ones and the other inputs disappear. Null hist: same sub-shapes only.
  Id Replace(const std::vector<Id>& inputs, const TopoDS_Shape& result,
             const Handle(BRepTools_History)& hist);
  void UpdateMeta(const std::function<void(Meta&)>& change);

  // ---- operations, undo, echo ----
  // An operation scope: nested scopes join the outermost; the outermost one becomes one undo
  // step and one history operation named after `kind` when it changed anything. A scope
  // destroyed without Commit() takes its own changes back.
  class Op {
   public:
    // history false: an undo step without a history operation (colours, layers, names).
    Op(Store& s, std::string kind, bool history = true);
    ~Op();
    void Commit() { committed_ = true; }
    Op(const Op&) = delete;
    Op& operator=(const Op&) = delete;
   private:
    Store& s_;
    size_t mark_;
    bool committed_ = false;
  };
  void BundleStart();                 // cvxUndoBundleStart: opens a scope that spans calls
  void BundleEnd();                   // closes it; the bundle is one undo step
  int BundleDepth() const { return bundleDepth_; }
  bool Undo();                        // back one step (or the open bundle's own changes)
  // The host runs a command's apply between these: inside, steps come and go as anywhere (the
  // command may take back its own), and at the end the steps it left are joined into one.
  void CommandStart();
  void CommandEnd();
  void EchoStart();                   // everything changed until EchoEnd is thrown away
  void EchoEnd();
  int EchoDepth() const { return (int)echoMarks_.size(); }
  // What the echoes drew (the entities they made) since the outermost one last began.
  const std::vector<EntPtr>& LastEcho() const { return lastEcho_; }
  size_t UndoSteps() const { return steps_.size(); }
  void SetHistoryEnabled(bool on) { histOn_ = on; }
  bool HistoryEnabled() const { return histOn_; }
  // The history operations, newest last. Each one belongs to the step that made it: undoing
  // or rolling back the step drops it.
  const std::vector<HistOp>& History() const { return hist_; }
  // Renames a history operation in place (no step); false when the name is taken or the
  // operation is unknown.
  bool RenameHistory(int opId, const std::string& name);

  // ---- whole-model ----
  // Empty part, default layer, no undo. Ids keep counting unless restartIds (a new session).
  void Reset(bool restartIds = false);
  // Replaces everything by loaded records (no undo step); ids continue above nextId.
  void Load(std::map<Id, EntPtr> ents, MetaPtr meta, std::vector<HistOp> history, long long nextId, Stamp clock,
            int nextHistId);
  int NextHistId() const { return nextHistId_; }

  // ---- several parts of one session ----
  // Ids and stamps come from counters shared by every part of a session, so an id names one
  // entity across all open parts. Reset(true) starts a new session (new counters).
  void JoinSession(const Store& other) { counters_ = other.counters_; }
  bool SameSession(const Store& other) const { return counters_ == other.counters_; }
  // True while an operation, bundle or echo is open (the part must stay where it is).
  bool Busy() const { return depth_ > 0 || !echoMarks_.empty(); }

 private:
  // One journal entry; every change of a part leaves one, so the record it replaced (an
  // entity's or the part's state) is held in one pointer of either kind. Entities made one
  // after another (a shape's faces and edges above all) share one entry: a run of ids that
  // had no record before.
  struct Change {
    enum Kind : unsigned char { kEntity, kMeta, kHistory, kNewRun };  // kHistory: one history operation appended
    static constexpr unsigned kMaxRun = (1u << 23) - 1;
    Kind kind : 8;
    unsigned sealed : 1;  // a mark was taken after it: a run ends here
    unsigned run : 23;    // kNewRun: ids id .. id + run - 1
    Id id;
    std::shared_ptr<const void> was;
    static Change OfEntity(Id id, EntPtr before) { return Change{kEntity, 0, 0, id, std::move(before)}; }
    static Change OfMeta(MetaPtr before) { return Change{kMeta, 0, 0, 0, std::move(before)}; }
    EntPtr before() const { return kind == kEntity ? std::static_pointer_cast<const Entity>(was) : nullptr; }
    MetaPtr metaBefore() const { return kind == kMeta ? std::static_pointer_cast<const Meta>(was) : nullptr; }
  };
  struct Step {
    size_t begin;   // first change of the step in log_
  };
  static constexpr size_t kMaxUndoSteps = 500;  // steps kept for undo
  void TrimUndo();
  void Assign(Id id, EntPtr e);      // raw set without journal; keeps the stamp index
  void Record(Id id);                // journals the current record of id
  // Journals a record under an id that had none; false when it had one (journaled as Record).
  bool RecordNew(Id id);
  void Rollback(size_t mark);
  size_t Mark();                     // the journal's end, where a rollback may come back to
  void OpenScope(const std::string& kind, bool history);
  void CloseScope();
  void AddOpenHistory();  // the open scope's history operation
  void RequireScope() const;
  Id NextId();  // fails once the last id is handed out
  Stamp NextStamp() { return ++counters_->clock; }
  void EraseRaw(Id id);
  void Keep(EntPtr rec);             // stores a record under its id, journaled
  void KeepNew(EntPtr rec);          // the same for a record under a fresh id
  // AddEntity's work on a record it may move from; layer -1: the active one.
  Id AddNew(Entity& e, int layer);
  void AppendHistory(HistOp h);      // journaled, so a rollback drops it; its name is in histByName_
  void DropLastHistory();
  void SetHistory(std::vector<HistOp> h);
  // New entities for the pieces of map whose ids are still 0 (layer -1: the active one).
  void AddPieces(Id owner, int cls, const ShapeOrder& map, std::vector<Id>& ids, int layer);

  EntityTable ents_;
  // (stamp, id) of every record as it was stored, oldest first, for NewSince: a record that
  // went or took a new stamp leaves its old pair behind, which NewSince passes over and a
  // rebuild drops. A pair stored out of order (undo brings an old record back) waits for the
  // next NewSince to sort it in. A fraction of an ordered map's memory per entity.
  mutable std::vector<std::pair<Stamp, Id>> byStamp_;
  mutable bool stampsSorted_ = true;
  void NoteStamp(Stamp stamp, Id id);
  mutable EntityIndex index_;        // boxes are made by the first pick that needs them
  MetaPtr meta_;
  struct Counters {
    long long nextId = 1;  // the id to give next; past the largest int once all are given
    Stamp clock = 0;
  };
  std::shared_ptr<Counters> counters_;
  int nextHistId_ = 1;
  std::vector<HistOp> hist_;
  std::unordered_map<std::string, int> histByName_;  // name -> operation id
  std::vector<Change> log_;
  std::vector<Step> steps_;
  int depth_ = 0;                    // open scopes, bundles included
  int bundleDepth_ = 0;
  size_t openBegin_ = 0;             // log position where the outermost scope began
  std::string openKind_;
  bool openHistory_ = true;
  bool openHistoryAdded_ = false;  // the open bundle's history operation is already there
  int commandDepth_ = 0;           // applies running (nested ones join the outermost)
  size_t commandBegin_ = 0;        // log position where the outermost apply began
  std::vector<size_t> echoMarks_;
  std::vector<EntPtr> lastEcho_;
  bool histOn_ = true;
};

// The active part's store (one per process, as the host has one active part).
Store& TheStore();

}  // namespace ostrel::model
