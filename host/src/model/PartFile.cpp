#include "model/PartFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "model/ChildRead.h"
#include "model/IgesDrawing.h"
#include "ostrel/bridge.h"
#include "ostrel/part.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/Session.h"
#include "model/Store.h"
#include "platform/savefile.h"
#include "platform/text.h"

using nlohmann::json;

namespace ostrel::model {

namespace {

constexpr const char* kFormat = "ostrel-part";
constexpr int kVersion = 2;

// Texts are 8-bit: valid UTF-8 is kept readable, anything else travels as hex.
json Text(const std::string& s) {
  try {
    (void)json(s).dump();
    return s;
  } catch (const json::exception&) {
    static const char* hex = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) h += {hex[c >> 4], hex[c & 15]};
    return json{{"hex", h}};
  }
}

std::string Text(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  std::string h = j.at("hex").get<std::string>(), s;
  if (h.size() % 2) Fail(Fault::kFileFormat, "bad hex text");
  for (size_t i = 0; i < h.size(); i += 2) s += (char)std::stoi(h.substr(i, 2), nullptr, 16);
  return s;
}

json Items(const std::vector<AtItem>& items) {
  json a = json::array();
  for (const auto& it : items)
    a.push_back({{"name", Text(it.name)}, {"kind", it.kind}, {"text", Text(it.text)}, {"num", it.num}});
  return a;
}

std::vector<AtItem> Items(const json& a) {
  std::vector<AtItem> out;
  for (const auto& j : a)
    out.push_back(AtItem{Text(j.at("name")), j.at("kind").get<int>(), Text(j.at("text")), j.at("num").get<double>()});
  return out;
}

gp_Ax3 Frame(const json& j) {
  auto v = j.get<std::vector<double>>();
  if (v.size() != 10) Fail(Fault::kFileFormat, "bad frame");
  gp_Ax3 a(gp_Pnt(v[0], v[1], v[2]), gp_Dir(v[3], v[4], v[5]), gp_Dir(v[6], v[7], v[8]));
  if (v[9] == 0) a.YReverse();
  return a;
}

std::vector<unsigned char> Unhex(const std::string& h) {
  if (h.size() % 2) Fail(Fault::kFileFormat, "bad record bytes");
  std::vector<unsigned char> b;
  for (size_t i = 0; i < h.size(); i += 2) b.push_back((unsigned char)std::stoi(h.substr(i, 2), nullptr, 16));
  return b;
}

// FNV-1a over the geometry text, as 16 hex digits: the mark the writer leaves beside it.
std::string GeometrySum(const char* p, size_t n) {
  unsigned long long h = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)p[i]) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", h);
  return buf;
}

// Reads a stream from bytes in memory without copying them.
class MemoryText : public std::streambuf {
 public:
  MemoryText(const char* data, size_t size) {
    char* p = const_cast<char*>(data);
    setg(p, p, p + size);
  }

 protected:
  // The binary reader asks where it is and goes back to places it noted.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    const off_type base = dir == std::ios_base::beg   ? 0
                          : dir == std::ios_base::cur ? gptr() - eback()
                                                      : egptr() - eback();
    return seekpos(pos_type(base + off), which);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    const off_type at = off_type(pos);
    if (!(which & std::ios_base::in) || at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + at, egptr());
    return pos;
  }
};

// Takes the geometry text out of a file in the writer's own layout before json parses the rest,
// leaving its string empty: json's reader goes through it byte by byte, and it is the bulk of
// the file. Gives false, the file's text as it was, where the layout or an escape is any other
// than the writer's; json reads it then.
bool TakeGeometry(std::string& whole, std::string& geometry) {
  static const char head[] = "{\n \"activeLayer\": ", key[] = ",\n \"brep\": \"";
  if (whole.compare(0, sizeof head - 1, head) != 0) return false;
  size_t at = sizeof head - 1;
  while (at < whole.size() && std::isdigit((unsigned char)whole[at])) ++at;
  if (whole.compare(at, sizeof key - 1, key) != 0) return false;
  const size_t begin = at + sizeof key - 1;
  geometry.clear();
  geometry.reserve(whole.size() - begin);
  const char* p = whole.data() + begin;
  const char* const end = whole.data() + whole.size();
  for (;;) {
    const char* run = p;
    while (p < end && *p != '"' && *p != '\\' && (unsigned char)*p >= 0x20 && (unsigned char)*p < 0x80) ++p;
    geometry.append(run, p);
    if (p == end || (unsigned char)*p < 0x20 || (unsigned char)*p >= 0x80) return false;
    if (*p == '"') break;
    if (++p == end) return false;
    switch (*p++) {
      case 'n': geometry += '\n'; break;
      case '"': geometry += '"'; break;
      case '\\': geometry += '\\'; break;
      case '/': geometry += '/'; break;
      case 'b': geometry += '\b'; break;
      case 'f': geometry += '\f'; break;
      case 'r': geometry += '\r'; break;
      case 't': geometry += '\t'; break;
      default: return false;
    }
  }
  whole.erase(begin, (size_t)(p - (whole.data() + begin)));
  return true;
}

// Writes text as the whole new file at path, or fails naming the cause with the old file kept.
void WriteWhole(const std::string& path, const std::string& text, Fault f) {
  platform::SaveFile file(path);
  if (!file.Begin() || !file.Write(text.data(), text.size()) || !file.Commit())
    Fail(f, file.Error() + ": " + path);
}

// Every shape and free curve of the part in one compound, in id order; exchange files carry
// the wire frames drawn into a part too.
TopoDS_Compound AllShapes(const Store& s, int* count) {
  BRep_Builder b;
  TopoDS_Compound all;
  b.MakeCompound(all);
  *count = 0;
  for (const auto& [id, e] : s.All())
    if ((e->cls == kShape || IsCurveClass(e->cls)) && !e->shape.IsNull()) {
      b.Add(all, e->shape);
      ++*count;
    }
  return all;
}

std::string Stem(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

}  // namespace

namespace {

// ---- the part file ----
// One line of json with the part's own state and the sizes and sum of what follows, then the
// entity records and the geometry (the kernel's binary BRep), both binary. A part of many
// shapes holds hundreds of thousands of faces and edges: a json value for each of them, or
// the geometry as text, costs more than the kernel's own writer and reader of the shapes.
//
// Records, in id order of the entities other than faces and edges, each a number of flags and
// the fields they announce; numbers are 7-bit groups, signed ones zig-zagged, ids and stamps
// as the step from the record before (mostly 1). A shape's record is followed by one for each
// of its faces and edges in the order of its topology, folded to a flag byte when they carry
// what a new face or edge has.

// Flags of a record.
constexpr unsigned kWithBlanked = 1u << 0;
constexpr unsigned kWithRgb = 1u << 1;
constexpr unsigned kWithName = 1u << 2;
constexpr unsigned kWithItems = 1u << 3;
constexpr unsigned kWithFrame = 1u << 4;
constexpr unsigned kWithText = 1u << 5;
constexpr unsigned kWithRecord = 1u << 6;
constexpr unsigned kWithGeometry = 1u << 7;
// faces and edges: fields that are not those of the one before or of the shape
constexpr unsigned kOwnId = 1u << 8;
constexpr unsigned kOwnStamp = 1u << 9;
constexpr unsigned kOwnLayer = 1u << 10;
constexpr unsigned kOwnColor = 1u << 11;
constexpr unsigned kTopFlags =
    kWithBlanked | kWithRgb | kWithName | kWithItems | kWithFrame | kWithText | kWithRecord | kWithGeometry;
constexpr unsigned kSubFlags = kWithBlanked | kWithRgb | kWithName | kWithItems | kWithText | kWithRecord | kOwnId |
                               kOwnStamp | kOwnLayer | kOwnColor;

// 64-bit FNV-1a over 8-byte words (the tail byte by byte): any change of one word changes it,
// and it costs little beside the read.
unsigned long long Fnv64(unsigned long long h, const char* p, size_t n) {
  const unsigned long long prime = 1099511628211ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    unsigned long long w = 0;
    for (int k = 7; k >= 0; --k) w = w << 8 | (unsigned char)p[i + k];
    h = (h ^ w) * prime;
  }
  for (; i < n; ++i) h = (h ^ (unsigned char)p[i]) * prime;
  return h;
}

// The sum of the records and the geometry, as 16 hex digits.
std::string BodySum(std::string_view records, std::string_view geometry) {
  const unsigned long long h =
      Fnv64(Fnv64(14695981039346656037ull, records.data(), records.size()), geometry.data(), geometry.size());
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", h);
  return buf;
}

// Collects what a stream writes into a string, without the copy an ostringstream makes.
class StringOut : public std::streambuf {
 public:
  explicit StringOut(std::string& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) out_ += (char)c;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    out_.append(s, (size_t)n);
    return n;
  }

 private:
  std::string& out_;
};

class RecordOut {
 public:
  explicit RecordOut(std::string& out) : out_(out) {}
  void U(unsigned long long v) {
    while (v >= 0x80) {
      out_ += (char)(v | 0x80);
      v >>= 7;
    }
    out_ += (char)v;
  }
  void S(long long v) { U((unsigned long long)v << 1 ^ (unsigned long long)(v >> 63)); }
  void D(double d) {
    unsigned long long u;
    std::memcpy(&u, &d, sizeof u);
    for (int k = 0; k < 8; ++k) out_ += (char)(u >> 8 * k);
  }
  void Str(const std::string& s) {
    U(s.size());
    out_ += s;
  }
  void Bytes(const std::vector<unsigned char>& b) {
    U(b.size());
    out_.append(b.begin(), b.end());
  }

 private:
  std::string& out_;
};

class RecordIn {
 public:
  RecordIn(const char* p, size_t n) : p_((const unsigned char*)p), end_(p_ + n) {}
  bool AtEnd() const { return p_ == end_; }
  unsigned long long U() {
    unsigned long long v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (p_ == end_) Short();
      const unsigned c = *p_++;
      v |= (unsigned long long)(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    Fail(Fault::kFileFormat, "bad number in the records");
  }
  long long S() {
    const unsigned long long u = U();
    return (long long)(u >> 1) ^ -(long long)(u & 1);
  }
  int Int() {
    const long long v = S();
    if (v < INT_MIN || v > INT_MAX) Fail(Fault::kFileFormat, "number out of range in the records");
    return (int)v;
  }
  // A count of things at least `least` bytes each, which the rest must be able to hold.
  size_t Count(size_t least) {
    const unsigned long long n = U();
    if (n > (unsigned long long)(end_ - p_) / least) Fail(Fault::kFileFormat, "a count beyond the end of the records");
    return (size_t)n;
  }
  double D() {
    if (end_ - p_ < 8) Short();
    unsigned long long u = 0;
    for (int k = 7; k >= 0; --k) u = u << 8 | p_[k];
    p_ += 8;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
  std::string Str() {
    const size_t n = Count(1);
    std::string s((const char*)p_, n);
    p_ += n;
    return s;
  }
  std::vector<unsigned char> Bytes() {
    const size_t n = Count(1);
    std::vector<unsigned char> b(p_, p_ + n);
    p_ += n;
    return b;
  }
  unsigned char Byte() {
    if (p_ == end_) Short();
    return *p_++;
  }

 private:
  [[noreturn]] static void Short() { Fail(Fault::kFileFormat, "the records are cut short"); }
  const unsigned char* p_;
  const unsigned char* end_;
};

bool HasFrame(const Entity& e) {
  return e.cls == kDatum || e.cls == kPmi || e.cls == kBalloon || e.cls == kText || e.cls == kText2 ||
         e.cls == kAnnotation || e.cls == kSketch || e.shape.IsNull();
}

unsigned CommonFlags(const Entity& e) {
  return (e.blanked ? kWithBlanked : 0) | (e.hasRgb ? kWithRgb : 0) | (e.name.empty() ? 0 : kWithName) |
         (e.items.empty() ? 0 : kWithItems) | (e.text.empty() ? 0 : kWithText) |
         (e.record.empty() ? 0 : kWithRecord);
}

void WriteFrame(RecordOut& w, const gp_Ax3& a) {
  const gp_Pnt& o = a.Location();
  const gp_Dir &z = a.Direction(), &x = a.XDirection();
  for (double v : {o.X(), o.Y(), o.Z(), z.X(), z.Y(), z.Z(), x.X(), x.Y(), x.Z()}) w.D(v);
  w.U(a.Direct() ? 1 : 0);
}

gp_Ax3 ReadFrame(RecordIn& r) {
  double v[9];
  for (double& d : v) d = r.D();
  const unsigned long long direct = r.U();
  gp_Ax3 a(gp_Pnt(v[0], v[1], v[2]), gp_Dir(v[3], v[4], v[5]), gp_Dir(v[6], v[7], v[8]));
  if (!direct) a.YReverse();
  return a;
}

// The fields after the flags that faces and edges share with the other entities.
void WriteCommon(RecordOut& w, const Entity& e, unsigned flags) {
  if (flags & kWithRgb)
    for (unsigned char c : e.rgb) w.U(c);
  if (flags & kWithName) w.Str(e.name);
  if (flags & kWithItems) {
    w.U(e.items.size());
    for (const AtItem& it : e.items) {
      w.Str(it.name);
      w.S(it.kind);
      w.Str(it.text);
      w.D(it.num);
    }
  }
  if (flags & kWithFrame) WriteFrame(w, e.frame);
  if (flags & kWithText) w.Str(e.text);
  if (flags & kWithRecord) w.Bytes(e.record);
}

void ReadCommon(RecordIn& r, Entity& e, unsigned flags) {
  e.blanked = flags & kWithBlanked;
  if (flags & kWithRgb) {
    e.hasRgb = true;
    for (unsigned char& c : e.rgb) {
      const unsigned long long v = r.U();
      if (v > 255) Fail(Fault::kFileFormat, "rgb");
      c = (unsigned char)v;
    }
  }
  if (flags & kWithName) e.name = r.Str();
  if (flags & kWithItems) {
    const size_t n = r.Count(11);  // an item is at least two lengths, a kind and a number
    e.items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      AtItem it;
      it.name = r.Str();
      it.kind = r.Int();
      it.text = r.Str();
      it.num = r.D();
      e.items.push_back(std::move(it));
    }
  }
  if (flags & kWithFrame) e.frame = ReadFrame(r);
  if (flags & kWithText) e.text = r.Str();
  if (flags & kWithRecord) e.record = r.Bytes();
}

json StateJson(const Store& s);

// Where the records are: the id and stamp of the record before.
struct RecordPlace {
  long long id = 0, stamp = 0;
};

void WriteFacesOrEdges(RecordOut& w, const Store& s, const Entity& shape, const std::vector<Id>& ids, int cls,
                       RecordPlace& at, size_t& written) {
  w.U(ids.size());
  for (Id id : ids) {
    const EntPtr p = s.Find(id);
    if (!p || p->cls != cls || p->owner != shape.id) Fail(Fault::kInvalidResult, "face or edge without its shape");
    const Entity& e = *p;
    unsigned flags = CommonFlags(e);
    if (e.id != at.id + 1) flags |= kOwnId;
    if (e.stamp != at.stamp + 1) flags |= kOwnStamp;
    if (e.layer != shape.layer) flags |= kOwnLayer;
    if (e.color != -1) flags |= kOwnColor;
    w.U(flags);
    if (flags & kOwnId) w.S(e.id - (at.id + 1));
    if (flags & kOwnStamp) w.S(e.stamp - (at.stamp + 1));
    if (flags & kOwnLayer) w.S(e.layer);
    if (flags & kOwnColor) w.S(e.color);
    WriteCommon(w, e, flags);
    at = {e.id, e.stamp};
    ++written;
  }
}

// The records of every entity; the shapes with geometry go into `all` in the order of the records.
std::string EntityRecords(const Store& s, TopoDS_Compound& all) {
  BRep_Builder b;
  b.MakeCompound(all);
  std::string out;
  out.reserve(s.Size() * 4 + 64);
  RecordOut w(out);
  size_t top = 0, pieces = 0, written = 0;
  for (const auto& [id, e] : s.All()) {
    if (e->cls == kFace || e->cls == kEdge)
      ++pieces;
    else
      ++top;
  }
  w.U(top);
  RecordPlace at;
  for (const auto& [id, p] : s.All()) {
    const Entity& e = *p;
    if (e.cls == kFace || e.cls == kEdge) continue;
    unsigned flags = CommonFlags(e) | (HasFrame(e) ? kWithFrame : 0) | (e.shape.IsNull() ? 0 : kWithGeometry);
    w.S(id - (at.id + 1));
    w.S(e.cls);
    w.S(e.stamp - (at.stamp + 1));
    w.S(e.layer);
    w.S(e.color);
    w.U(flags);
    WriteCommon(w, e, flags);
    if (flags & kWithGeometry) b.Add(all, e.shape);
    at = {id, e.stamp};
    if (e.cls == kShape) {
      if (!e.topo) Fail(Fault::kInvalidResult, "shape without its faces and edges");
      WriteFacesOrEdges(w, s, e, e.topo->faceIds, kFace, at, written);
      WriteFacesOrEdges(w, s, e, e.topo->edgeIds, kEdge, at, written);
    }
  }
  if (written != pieces) Fail(Fault::kInvalidResult, "face or edge without its shape");
  return out;
}

// The faces or edges of a shape as its record lists them; their shapes come from its topology.
void ReadFacesOrEdges(RecordIn& r, const Entity& shape, const ShapeOrder& order, std::vector<Id>& ids, int cls,
                      RecordPlace& at, std::vector<std::pair<Id, EntPtr>>& out) {
  if (r.Count(1) != ids.size())
    Fail(Fault::kFileFormat, std::string("the ") + (cls == kFace ? "faces" : "edges") + " of shape " +
                                 std::to_string(shape.id) + " are not those of its geometry");
  for (size_t i = 0; i < ids.size(); ++i) {
    const unsigned flags = (unsigned)r.U();
    if (flags & ~kSubFlags) Fail(Fault::kFileFormat, "bad face or edge record");
    Entity e;
    e.cls = cls;
    e.owner = shape.id;
    const long long id = at.id + 1 + (flags & kOwnId ? r.S() : 0);
    const long long stamp = at.stamp + 1 + (flags & kOwnStamp ? r.S() : 0);
    if (id <= 0 || id > INT_MAX || stamp < INT_MIN || stamp > INT_MAX) Fail(Fault::kFileFormat, "bad id or stamp");
    e.id = (Id)id;
    e.stamp = (Stamp)stamp;
    e.layer = flags & kOwnLayer ? r.Int() : shape.layer;
    e.color = flags & kOwnColor ? r.Int() : -1;
    ReadCommon(r, e, flags);
    e.shape = order((int)i + 1);
    ids[i] = e.id;
    at = {id, stamp};
    out.emplace_back(e.id, std::make_shared<const Entity>(std::move(e)));
  }
}

}  // namespace

void SavePartFile(const std::string& path, bool asCopy) {
  if (path.empty()) Fail(Fault::kBadArgument, "empty path");
  const Store& s = TheStore();
  TopoDS_Compound all;
  const std::string records = EntityRecords(s, all);
  std::string geometry;
  {
    StringOut buf(geometry);
    std::ostream out(&buf);
    // The mesh is made again when needed; kept in the file it would outweigh the geometry many times.
    BinTools::Write(all, out, false, false, BinTools_FormatVersion_CURRENT);
    if (!out) Fail(Fault::kFileSave, "geometry: " + path);
  }
  json head = StateJson(s);
  head["format"] = kFormat;
  head["version"] = kVersion;
  head["records"] = records.size();
  head["geometry"] = geometry.size();
  head["sum"] = BodySum(records, geometry);
  const std::string line = head.dump() + "\n";
  platform::SaveFile file(path);
  if (!file.Begin() || !file.Write(line.data(), line.size()) || !file.Write(records.data(), records.size()) ||
      !file.Write(geometry.data(), geometry.size()) || !file.Commit())
    Fail(Fault::kFileSave, file.Error() + ": " + path);
  if (asCopy) return;
  ThePart().path = path;
  ThePart().partName = Stem(path);
}

namespace {

// The part's state beside its entities, under the same keys in both layouts.
json StateJson(const Store& s) {
  const Meta& m = s.meta();
  json layers = json::array();
  for (const auto& l : m.layers) layers.push_back({{"name", Text(l.name)}, {"state1", l.state1}, {"state2", l.state2}});
  json hist = json::array();
  for (const auto& h : s.History()) hist.push_back({{"id", h.id}, {"name", Text(h.name)}});
  json ops = json::array();
  for (const auto& op : m.planOps) {
    json attrs = json::array();
    for (const auto& [number, text] : op.attrs) attrs.push_back({{"number", number}, {"text", Text(text)}});
    ops.push_back({{"id", op.id}, {"plan", Text(op.plan)}, {"attrs", attrs}});
  }
  return json{{"activeLayer", m.activeLayer},
              {"clock", s.Clock()},
              {"history", hist},
              {"layers", layers},
              {"name", Text(ThePart().partName)},
              {"nextHistId", s.NextHistId()},
              {"nextId", (long long)s.LastId() + 1},
              {"nextPlanOp", m.nextPlanOp},
              {"partItems", Items(m.partItems)},
              {"planOps", ops}};
}

struct PartState {
  std::shared_ptr<Meta> meta;
  std::vector<HistOp> history;
  std::string name;
};

PartState ReadState(const json& doc) {
  PartState st;
  auto meta = std::make_shared<Meta>();
  meta->layers.clear();
  for (const auto& l : doc.at("layers"))
    meta->layers.push_back(Layer{Text(l.at("name")), l.at("state1").get<int>(), l.at("state2").get<int>()});
  if (meta->layers.empty()) Fail(Fault::kFileFormat, "no layer");
  meta->activeLayer = doc.at("activeLayer").get<int>();
  if (meta->activeLayer < 0 || meta->activeLayer >= (int)meta->layers.size()) Fail(Fault::kFileFormat, "active layer");
  meta->partItems = Items(doc.at("partItems"));
  // Files written before plans kept operations have none.
  if (doc.contains("planOps"))
    for (const auto& j : doc.at("planOps")) {
      PlanOp op{j.at("id").get<int>(), Text(j.at("plan")), {}};
      if (op.id <= 0) Fail(Fault::kFileFormat, "bad operation id");
      for (const PlanOp& other : meta->planOps)
        if (other.id == op.id) Fail(Fault::kFileFormat, "repeated operation id");
      for (const auto& a : j.at("attrs")) op.attrs[a.at("number").get<int>()] = Text(a.at("text"));
      meta->planOps.push_back(std::move(op));
    }
  meta->nextPlanOp = doc.value("nextPlanOp", 1);
  for (const auto& op : meta->planOps) meta->nextPlanOp = std::max(meta->nextPlanOp, op.id + 1);
  for (const auto& h : doc.at("history")) st.history.push_back(HistOp{h.at("id").get<int>(), Text(h.at("name"))});
  st.name = Text(doc.at("name"));
  st.meta = std::move(meta);
  return st;
}

// Hands what was read to the store, the ids of the file's entities kept and new ones above.
std::string Finish(Store& into, std::map<Id, EntPtr> ents, PartState st, const json& doc) {
  const Id maxId = ents.empty() ? 0 : ents.rbegin()->first;
  const json& next = doc.at("nextId");
  // One past the largest id when every id is given.
  if (!next.is_number_integer() || next.get<long long>() < 1 || next.get<long long>() > (long long)INT_MAX + 1)
    Fail(Fault::kFileFormat, "next id");
  const long long stored = next.get<long long>();
  const long long nextId = std::max(stored, (long long)maxId + 1);
  into.Load(std::move(ents), std::move(st.meta), std::move(st.history), nextId, doc.at("clock").get<int>(),
            doc.at("nextHistId").get<int>());
  return st.name;
}

// The shape the kernel reads from geometry in memory (text or binary BRep).
TopoDS_Shape ReadGeometry(const char* p, size_t n, bool binary, const std::string& path) {
  MemoryText buf(p, n);
  std::istream in(&buf);
  TopoDS_Shape read;
  if (binary) {
    BinTools::Read(read, in);
  } else {
    BRep_Builder b;
    BRepTools::Read(read, in, b);
  }
  if (read.IsNull()) Fail(Fault::kFileFormat, "geometry unreadable: " + path);
  return read;
}

// The child guards the session against geometry the kernel's reader may crash or hang on: a
// damaged file, or one of other making. Geometry that still carries the sum this writer put
// beside it is what the kernel wrote from shapes it held, and is read here at once; files of
// older writers have no sum and, like any edited one, take the child.
std::vector<TopoDS_Shape> Geometry(const char* p, size_t n, bool binary, bool ours, const std::string& path) {
  if (!ours) TryInChild("part file", path, Fault::kFileFormat, [&] { ReadGeometry(p, n, binary, path); });
  const TopoDS_Shape all = ReadGeometry(p, n, binary, path);
  std::vector<TopoDS_Shape> geoms;
  for (TopoDS_Iterator it(all); it.More(); it.Next()) geoms.push_back(it.Value());
  return geoms;
}

std::string ReadTextPart(std::string whole, Store& into, const std::string& path) {
  std::string geometry;
  const bool taken = TakeGeometry(whole, geometry);
  json doc;
  try {
    doc = json::parse(whole);
  } catch (const json::exception&) {
    Fail(Fault::kFileFormat, path);
  }
  whole = std::string();
  if (!doc.is_object() || doc.value("format", "") != kFormat) Fail(Fault::kFileFormat, path);
  const int version = doc.at("version").get<int>();
  if (version > kVersion) Fail(Fault::kFileFormat, "newer version: " + path);
  if (version > 1) Fail(Fault::kFileFormat, "not a part file of this layout: " + path);
  const std::string& stored = doc.at("brep").get_ref<const std::string&>();
  const std::string& text = taken && stored.empty() ? geometry : stored;
  const auto sum = doc.find("brepSum");
  const bool ours = sum != doc.end() && sum->is_string() &&
                    sum->get_ref<const std::string&>() == GeometrySum(text.data(), text.size());
  const std::vector<TopoDS_Shape> geoms = Geometry(text.data(), text.size(), false, ours, path);
  PartState st = ReadState(doc);
  const int layers = (int)st.meta->layers.size();

  std::map<Id, Entity> ents;
  std::vector<std::pair<Id, int>> subs;  // faces and edges: id, place in the owner
  for (const auto& j : doc.at("entities")) {
    Entity e;
    e.id = j.at("id").get<int>();
    if (e.id <= 0 || ents.count(e.id)) Fail(Fault::kFileFormat, "bad or repeated id");
    e.cls = j.at("cls").get<int>();
    e.stamp = j.at("stamp").get<int>();
    e.layer = j.at("layer").get<int>();
    if (e.layer < 0 || e.layer >= layers) Fail(Fault::kFileFormat, "entity layer");
    e.name = Text(j.at("name"));
    e.color = j.at("color").get<int>();
    e.blanked = j.at("blanked").get<bool>();
    e.items = Items(j.at("items"));
    if (j.contains("rgb")) {
      auto rgb = j.at("rgb").get<std::vector<int>>();
      if (rgb.size() != 3) Fail(Fault::kFileFormat, "rgb");
      e.hasRgb = true;
      for (int k = 0; k < 3; ++k) e.rgb[k] = (unsigned char)rgb[k];
    }
    if (j.contains("frame")) e.frame = Frame(j.at("frame"));
    if (j.contains("text")) e.text = Text(j.at("text"));
    if (j.contains("record")) e.record = Unhex(j.at("record").get<std::string>());
    if (e.cls == kFace || e.cls == kEdge) {
      e.owner = j.at("owner").get<int>();
      subs.push_back({e.id, j.at("index").get<int>()});
    } else if (j.contains("geom")) {
      int g = j.at("geom").get<int>();
      if (g < 0 || g >= (int)geoms.size()) Fail(Fault::kFileFormat, "geometry index");
      e.shape = geoms[g];
    }
    ents.emplace(e.id, std::move(e));
  }
  for (auto& [id, e] : ents)
    if (e.cls == kShape) {
      if (e.shape.IsNull()) Fail(Fault::kFileFormat, "shape without geometry");
      e.topo = BuildTopology(e.shape);
    }
  for (auto [id, index] : subs) {
    Entity& e = ents.at(id);
    auto o = ents.find(e.owner);
    if (o == ents.end() || o->second.cls != kShape) Fail(Fault::kFileFormat, "face or edge without shape");
    auto topo = std::const_pointer_cast<Topology>(o->second.topo);
    auto& ids = e.cls == kFace ? topo->faceIds : topo->edgeIds;
    const auto& map = e.cls == kFace ? topo->faces : topo->edges;
    if (index < 1 || index > (int)ids.size() || ids[index - 1]) Fail(Fault::kFileFormat, "face or edge place");
    ids[index - 1] = id;
    e.shape = map(index);
  }
  for (const auto& [id, e] : ents)
    if (e.cls == kShape) {
      for (Id f : e.topo->faceIds)
        if (!f) Fail(Fault::kFileFormat, "a face of shape " + std::to_string(id) + " has no record");
      for (Id g : e.topo->edgeIds)
        if (!g) Fail(Fault::kFileFormat, "an edge of shape " + std::to_string(id) + " has no record");
    }
  std::map<Id, EntPtr> done;
  for (auto& [id, e] : ents) done.emplace_hint(done.end(), id, std::make_shared<const Entity>(std::move(e)));
  return Finish(into, std::move(done), std::move(st), doc);
}

// A size the header gives for a section.
size_t SectionSize(const json& head, const char* key) {
  const auto it = head.find(key);
  if (it == head.end() || !it->is_number_unsigned()) Fail(Fault::kFileFormat, std::string("no size of the ") + key);
  return it->get<size_t>();
}

std::string ReadBinaryPart(const std::string& whole, size_t body, const json& head, Store& into,
                           const std::string& path) {
  const size_t recordBytes = SectionSize(head, "records"), geometryBytes = SectionSize(head, "geometry");
  const size_t rest = whole.size() - body;
  if (recordBytes > rest || geometryBytes != rest - recordBytes)
    Fail(Fault::kFileFormat, "the file does not hold the parts its header gives: " + path);
  const char* const records = whole.data() + body;
  const char* const geometry = records + recordBytes;
  const auto sum = head.find("sum");
  const bool ours = sum != head.end() && sum->is_string() &&
                    sum->get_ref<const std::string&>() ==
                        BodySum({records, recordBytes}, {geometry, geometryBytes});
  const std::vector<TopoDS_Shape> geoms = Geometry(geometry, geometryBytes, true, ours, path);
  PartState st = ReadState(head);
  const int layers = (int)st.meta->layers.size();

  RecordIn r(records, recordBytes);
  const size_t top = r.Count(6);  // a record is at least its id, class, stamp, layer, colour and flags
  std::vector<std::pair<Id, EntPtr>> read;
  read.reserve(top);
  RecordPlace at;
  size_t g = 0;
  for (size_t i = 0; i < top; ++i) {
    Entity e;
    const long long id = at.id + 1 + r.S();
    e.cls = r.Int();
    const long long stamp = at.stamp + 1 + r.S();
    if (id <= 0 || id > INT_MAX || stamp < INT_MIN || stamp > INT_MAX) Fail(Fault::kFileFormat, "bad id or stamp");
    if (e.cls == kFace || e.cls == kEdge) Fail(Fault::kFileFormat, "face or edge without shape");
    e.id = (Id)id;
    e.stamp = (Stamp)stamp;
    e.layer = r.Int();
    e.color = r.Int();
    const unsigned long long flags = r.U();
    if (flags & ~(unsigned long long)kTopFlags) Fail(Fault::kFileFormat, "bad entity record");
    ReadCommon(r, e, (unsigned)flags);
    if (flags & kWithGeometry) {
      if (g == geoms.size()) Fail(Fault::kFileFormat, "geometry index");
      e.shape = geoms[g++];
    }
    at = {id, stamp};
    if (e.cls == kShape) {
      if (e.shape.IsNull()) Fail(Fault::kFileFormat, "shape without geometry");
      auto topo = BuildTopology(e.shape);
      ReadFacesOrEdges(r, e, topo->faces, topo->faceIds, kFace, at, read);
      ReadFacesOrEdges(r, e, topo->edges, topo->edgeIds, kEdge, at, read);
      e.topo = std::move(topo);
    }
    read.emplace_back(e.id, std::make_shared<const Entity>(std::move(e)));
  }
  if (!r.AtEnd()) Fail(Fault::kFileFormat, "bytes after the last record: " + path);
  if (g != geoms.size()) Fail(Fault::kFileFormat, "geometry without a record: " + path);
  if (!std::is_sorted(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; }))
    std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::map<Id, EntPtr> ents;
  for (size_t i = 0; i < read.size(); ++i) {
    if (i && read[i].first == read[i - 1].first) Fail(Fault::kFileFormat, "bad or repeated id");
    if (read[i].second->layer < 0 || read[i].second->layer >= layers) Fail(Fault::kFileFormat, "entity layer");
    ents.emplace_hint(ents.end(), std::move(read[i]));
  }
  return Finish(into, std::move(ents), std::move(st), head);
}

}  // namespace

void LoadPartFile(const std::string& path) {
  ReadPartFile(path, TheStore());
  ThePart().path = path;
  ThePart().partName = Stem(path);
}

std::string ReadPartFile(const std::string& path, Store& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(Fault::kFileOpen, platform::FileErrorText(errno) + ": " + path);
  std::string whole;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    whole.resize((size_t)size);
    in.read(whole.data(), size);
    whole.resize((size_t)in.gcount());
  }
  if (in.bad()) Fail(Fault::kFileOpen, platform::FileErrorText(errno) + ": " + path);
  try {
    // Files of this writer open with a line of json that names the layout; earlier ones are
    // json as a whole, laid out over many lines.
    const size_t line = whole.find('\n');
    if (line != std::string::npos) {
      const json head = json::parse(whole.begin(), whole.begin() + (std::ptrdiff_t)line, nullptr, false);
      if (head.is_object() && head.value("format", "") == kFormat && head.contains("version") &&
          head.at("version").is_number_integer() && head.at("version").get<long long>() > 1) {
        if (head.at("version").get<long long>() > kVersion) Fail(Fault::kFileFormat, "newer version: " + path);
        return ReadBinaryPart(whole, line + 1, head, into, path);
      }
    }
    return ReadTextPart(std::move(whole), into, path);
  } catch (const json::exception& e) {
    Fail(Fault::kFileFormat, std::string(e.what()) + ": " + path);
  } catch (const Standard_Failure& e) {
    Fail(Fault::kFileFormat, std::string(e.DynamicType()->Name()) + ": " + path);
  }
}

namespace {

// The kernel's data exchange reports its statistics on stdout, which is the job's own output;
// its printers are taken away for the time of one transfer and put back afterwards.
class QuietKernelOutput {
 public:
  QuietKernelOutput() : saved_(Message::DefaultMessenger()->Printers()) {
    Message::DefaultMessenger()->ChangePrinters().Clear();
  }
  ~QuietKernelOutput() { Message::DefaultMessenger()->ChangePrinters() = saved_; }
  QuietKernelOutput(const QuietKernelOutput&) = delete;
  QuietKernelOutput& operator=(const QuietKernelOutput&) = delete;

 private:
  Message_SequenceOfPrinters saved_;
};

// What an outside file holds, in the order it is added: its solids, the shells outside them and
// the faces outside those (each checked), then its free curves and wires edge by edge, then its
// free points.
TopoDS_Shape ImportedPieces(const TopoDS_Shape& all, const std::string& path, Fault f) {
  if (all.IsNull()) Fail(f, "empty: " + path);
  BRep_Builder b;
  TopoDS_Compound pieces;
  b.MakeCompound(pieces);
  int count = 0;
  auto add = [&](const TopoDS_Shape& piece) {
    b.Add(pieces, piece);
    ++count;
  };
  for (TopExp_Explorer ex(all, TopAbs_SOLID); ex.More(); ex.Next()) add(Validated(ex.Current(), Rule::kAny));
  for (TopExp_Explorer ex(all, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next())
    add(Validated(ex.Current(), Rule::kAny));
  for (TopExp_Explorer ex(all, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next())
    add(Validated(ex.Current(), Rule::kAny));
  TopTools_IndexedMapOfShape curves, points;  // an edge shared by two wires is one curve
  for (TopExp_Explorer ex(all, TopAbs_EDGE, TopAbs_FACE); ex.More(); ex.Next()) curves.Add(ex.Current());
  for (TopExp_Explorer ex(all, TopAbs_VERTEX, TopAbs_EDGE); ex.More(); ex.Next()) points.Add(ex.Current());
  for (int i = 1; i <= curves.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(curves(i));
    Standard_Real first, last;
    if (!BRep_Tool::Degenerated(e) && !BRep_Tool::Curve(e, first, last).IsNull()) add(e);
  }
  for (int i = 1; i <= points.Extent(); ++i) add(points(i));
  if (count == 0) Fail(f, "no solid, face, curve or point: " + path);
  return pieces;
}

// Adds the pieces that ImportedPieces found as one operation.
void AddImported(const TopoDS_Shape& pieces, int* firstId) {
  Store& s = TheStore();
  Store::Op op(s, "Import");
  int first = 0;
  for (TopoDS_Iterator it(pieces); it.More(); it.Next()) {
    const TopoDS_Shape& p = it.Value();
    Id id = p.ShapeType() == TopAbs_EDGE     ? s.AddCurve(TopoDS::Edge(p))
            : p.ShapeType() == TopAbs_VERTEX ? s.AddPoint(BRep_Tool::Pnt(TopoDS::Vertex(p)))
                                             : s.AddShape(p);
    if (!first) first = id;
  }
  op.Commit();
  if (firstId) *firstId = first;
}

void RequireReadable(const std::string& path) {
  std::ifstream probe(path);
  if (!probe) Fail(Fault::kFileOpen, platform::FileErrorText(errno) + ": " + path);
}

// The exchange readers set up their protocols on first use; done once here, not in every child.
void PrepareReaders() {
  static const bool ready = [] {
    STEPControl_Controller::Init();
    IGESControl_Controller::Init();
    return true;
  }();
  (void)ready;
}

}  // namespace

void ImportStepFile(const std::string& path, int* firstId) {
  RequireReadable(path);
  PrepareReaders();
  TopoDS_Shape pieces = ReadInChild("STEP file", path, Fault::kStepRead, [&] {
    QuietKernelOutput quiet;
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) Fail(Fault::kStepRead, path);
    if (reader.TransferRoots() <= 0) Fail(Fault::kStepRead, "nothing to transfer: " + path);
    return ImportedPieces(reader.OneShape(), path, Fault::kStepRead);
  });
  AddImported(pieces, firstId);
}

namespace {

// The drawing as the import adds it; the shapes already checked.
struct CheckedIges {
  IgesDrawing drawing;
  TopoDS_Shape pieces;  // null when the file holds no shape
};

CheckedIges ReadIges(const std::string& path) {
  QuietKernelOutput quiet;
  IGESControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) Fail(Fault::kIgesRead, "not an IGES file: " + path);
  CheckedIges out;
  out.drawing = ReadIgesDrawing(reader);
  if (!out.drawing.shapes.IsNull()) out.pieces = ImportedPieces(out.drawing.shapes, path, Fault::kIgesRead);
  const IgesDrawing& d = out.drawing;
  if (out.pieces.IsNull() && d.curves.empty() && d.notes.empty() && d.points.empty())
    Fail(Fault::kIgesRead, "no solid, face, curve, point or note: " + path);
  return out;
}

// The layer named after an IGES level, made when missing.
int LevelLayer(Store& s, int level) {
  const std::string name = std::to_string(level);
  int index = s.meta().LayerIndex(name);
  if (index >= 0) return index;
  s.UpdateMeta([&](Meta& m) { m.layers.push_back(Layer{name, 1, 0}); });
  return s.meta().LayerIndex(name);
}

}  // namespace

void ImportIgesFile(const std::string& path, int* firstId) {
  RequireReadable(path);
  PrepareReaders();
  // The child only tries the read: what it finds (colours, fonts, levels, notes) does not
  // travel as a shape, and the reader is deterministic, so this process reads it again.
  TryInChild("IGES file", path, Fault::kIgesRead, [&] { ReadIges(path); });
  const CheckedIges read = ReadIges(path);
  Store& s = TheStore();
  Store::Op op(s, "Import");
  int first = 0;
  if (!read.pieces.IsNull()) AddImported(read.pieces, &first);
  for (const IgesCurve& c : read.drawing.curves) {
    const Id id = s.AddCurve(c.edge);
    const int layer = LevelLayer(s, c.level);
    s.Update(id, [&](Entity& e) {
      if (c.color >= 0) e.color = c.color;
      e.hasRgb = c.hasRgb;
      std::copy(c.rgb, c.rgb + 3, e.rgb);
      svxLineAt at{};
      at.style = c.style;
      const auto* bytes = reinterpret_cast<const unsigned char*>(&at);
      e.record.assign(bytes, bytes + sizeof at);
      e.layer = layer;
    });
    if (!first) first = id;
  }
  for (const IgesNote& n : read.drawing.notes) {
    Entity e;
    e.cls = kText;
    e.text = platform::CutUtf8(n.text, 255);
    e.frame = gp_Ax3(n.at, gp::DZ(), gp::DX());
    e.shape = BRepBuilderAPI_MakeVertex(n.at).Vertex();
    const double height = n.height > 0 ? n.height : 3.5;
    e.record.resize(sizeof height);
    std::memcpy(e.record.data(), &height, sizeof height);
    const int layer = LevelLayer(s, n.level);
    const Id id = s.AddEntity(std::move(e));
    s.Update(id, [&](Entity& x) { x.layer = layer; });
    if (!first) first = id;
  }
  for (const TopoDS_Shape& p : read.drawing.points) {
    const Id id = s.AddPoint(BRep_Tool::Pnt(TopoDS::Vertex(p)));
    if (!first) first = id;
  }
  op.Commit();
  if (read.drawing.others > 0)
    ostrelLog("file", ("IGES import: " + std::to_string(read.drawing.others) +
                       (read.drawing.others == 1 ? " entity" : " entities") + " of other kinds left out (types " +
                       read.drawing.otherTypes + "): " + path).c_str());
  if (firstId) *firstId = first;
}

void ExportStepFile(const std::string& path) {
  if (path.empty()) Fail(Fault::kBadArgument, "empty path");
  int n = 0;
  TopoDS_Compound all = AllShapes(TheStore(), &n);
  if (n == 0) Fail(Fault::kStepWrite, "the part has no shape or curve");
  QuietKernelOutput quiet;
  STEPControl_Writer writer;
  if (writer.Transfer(all, STEPControl_AsIs) != IFSelect_RetDone) Fail(Fault::kStepWrite, "transfer");
  // The STEP writer writes only by file name: into the save's temporary file.
  platform::SaveFile file(path);
  if (!file.Begin()) Fail(Fault::kStepWrite, file.Error() + ": " + path);
  errno = 0;
  if (writer.Write(file.TempPath().c_str()) != IFSelect_RetDone) {
    file.WriterFailed(errno);
    Fail(Fault::kStepWrite, file.Error() + ": " + path);
  }
  if (!file.Commit()) Fail(Fault::kStepWrite, file.Error() + ": " + path);
}

void ExportIgesFile(const std::string& path) {
  if (path.empty()) Fail(Fault::kBadArgument, "empty path");
  int n = 0;
  TopoDS_Compound all = AllShapes(TheStore(), &n);
  if (n == 0) Fail(Fault::kIgesWrite, "the part has no shape or curve");
  QuietKernelOutput quiet;
  IGESControl_Controller::Init();
  IGESControl_Writer writer("MM", 1);  // 1: solids as B-rep entities, so they read back whole
  if (!writer.AddShape(all)) Fail(Fault::kIgesWrite, "transfer: " + path);
  writer.ComputeModel();
  std::ostringstream text;
  if (!writer.Write(text)) Fail(Fault::kIgesWrite, "the writer failed: " + path);
  WriteWhole(path, text.str(), Fault::kIgesWrite);
}

namespace {

// The extension of a file name in lower case, "" when it has none.
std::string ExtensionOf(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  size_t dot = base.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : base.substr(dot + 1);
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  return ext;
}

SaveType StrictTypeOf(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  if (ext == "o7" || ext == "o7prt") return SaveType::kPart;
  if (ext == "step" || ext == "stp") return SaveType::kStep;
  if (ext == "iges" || ext == "igs") return SaveType::kIges;
  Fail(Fault::kUnknownFileType, (ext.empty() ? std::string("no extension") : "\"." + ext + "\"") + " in " +
                                    path.substr(path.find_last_of('/') + 1) +
                                    ": use .o7 (part file), .stp or .step (STEP), .igs or .iges (IGES)");
}

}  // namespace

SaveType SaveTypeOf(const std::string& path) {
  const std::string ext = ExtensionOf(path);
  if (ext == "step" || ext == "stp") return SaveType::kStep;
  if (ext == "iges" || ext == "igs") return SaveType::kIges;
  if (ext == "x_t" || ext == "x_b") return SaveType::kNotWritable;
  return SaveType::kPart;
}

void SaveActiveAs(const std::string& path) {
  if (path.empty()) Fail(Fault::kBadArgument, "empty path");
  switch (SaveTypeOf(path)) {
    case SaveType::kStep: ExportStepFile(path); return;
    case SaveType::kIges: ExportIgesFile(path); return;
    case SaveType::kNotWritable:
      Fail(Fault::kFormatNotWritable, "X_T files cannot be written by this host: " + path);
    case SaveType::kPart: SavePartFile(path); return;
  }
}

void SaveByExtension(const std::string& path, bool asCopy) {
  switch (StrictTypeOf(path)) {
    case SaveType::kStep: ExportStepFile(path); return;
    case SaveType::kIges: ExportIgesFile(path); return;
    default: SavePartFile(path, asCopy); return;
  }
}

void ImportByExtension(const std::string& path) {
  switch (StrictTypeOf(path)) {
    case SaveType::kStep: ImportStepFile(path); return;
    case SaveType::kIges: ImportIgesFile(path); return;
    default: Fail(Fault::kUnknownFileType, "a part file is opened, not imported: " + path);
  }
}

}  // namespace ostrel::model
