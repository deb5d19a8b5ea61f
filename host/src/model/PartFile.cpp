#include "model/PartFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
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
constexpr int kVersion = 1;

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

json Frame(const gp_Ax3& a) {
  const gp_Pnt& o = a.Location();
  const gp_Dir &z = a.Direction(), &x = a.XDirection();
  bool direct = a.Direct();
  return json::array({o.X(), o.Y(), o.Z(), z.X(), z.Y(), z.Z(), x.X(), x.Y(), x.Z(), direct ? 1 : 0});
}

gp_Ax3 Frame(const json& j) {
  auto v = j.get<std::vector<double>>();
  if (v.size() != 10) Fail(Fault::kFileFormat, "bad frame");
  gp_Ax3 a(gp_Pnt(v[0], v[1], v[2]), gp_Dir(v[3], v[4], v[5]), gp_Dir(v[6], v[7], v[8]));
  if (v[9] == 0) a.YReverse();
  return a;
}

std::string Hex(const std::vector<unsigned char>& b) {
  static const char* hex = "0123456789abcdef";
  std::string h;
  for (unsigned char c : b) h += {hex[c >> 4], hex[c & 15]};
  return h;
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

// Reads a stream from text in memory without copying it.
class MemoryText : public std::streambuf {
 public:
  explicit MemoryText(const std::string& text) {
    char* p = const_cast<char*>(text.data());
    setg(p, p, p + text.size());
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

// The part file's text exactly as json's dump(1) lays it out, written directly: a part of many
// shapes holds hundreds of thousands of faces and edges, and a json value built for each of
// them costs as much as the geometry's own text.
class PartText {
 public:
  explicit PartText(std::string& out) : out_(out) {}
  // "key": at the depth; the value follows on the same line.
  void Key(const char* key, unsigned depth) {
    out_.append(depth, ' ');
    out_ += '"';
    out_ += key;
    out_ += "\": ";
  }
  void Value(const json& v, unsigned depth) {
    nlohmann::detail::serializer<json> s(nlohmann::detail::output_adapter<char, std::string>(out_), ' ');
    s.dump(v, true, false, 1, depth);
  }
  void Int(long long v) { out_ += std::to_string(v); }
  void Field(const char* key, long long v, unsigned depth, bool last = false) {
    Key(key, depth);
    Int(v);
    out_ += last ? "\n" : ",\n";
  }
  void Field(const char* key, const json& v, unsigned depth, bool last = false) {
    Key(key, depth);
    Value(v, depth);
    out_ += last ? "\n" : ",\n";
  }
  std::string& out() { return out_; }

 private:
  std::string& out_;
};

// Plain printable text that json writes as it stands.
bool PlainText(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

bool HasFrame(const Entity& e) {
  return e.cls == kDatum || e.cls == kPmi || e.cls == kBalloon || e.cls == kText || e.cls == kText2 ||
         e.cls == kAnnotation || e.cls == kSketch || e.shape.IsNull();
}

// The geometry text as a json string, escaped as json writes it; straight into the file's text,
// as it is the bulk of it.
void GeometryText(PartText& w, const std::string& brep) {
  std::string& out = w.out();
  if (std::any_of(brep.begin(), brep.end(), [](char c) { return (unsigned char)c >= 0x80; })) {
    w.Value(json(brep), 1);  // not the kernel's plain text: json checks and keeps it
    return;
  }
  static const char* hex = "0123456789abcdef";
  out.reserve(out.size() + brep.size() + brep.size() / 8 + 2);
  out += '"';
  for (unsigned char c : brep) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += (char)c;
        }
    }
  }
  out += '"';
}

// One entity's record at depth 2 (inside the entity list).
void WriteEntity(PartText& w, Id id, const Entity& e, int geom, int index) {
  std::string& out = w.out();
  const bool sub = e.cls == kFace || e.cls == kEdge;
  if (e.items.empty() && !e.hasRgb && !HasFrame(e) && e.text.empty() && e.record.empty() && PlainText(e.name)) {
    out += "{\n";
    w.Key("blanked", 3);
    out += e.blanked ? "true,\n" : "false,\n";
    w.Field("cls", e.cls, 3);
    w.Field("color", e.color, 3);
    if (!sub) w.Field("geom", geom, 3);
    w.Field("id", id, 3);
    if (sub) w.Field("index", index, 3);
    w.Key("items", 3);
    out += "[],\n";
    w.Field("layer", e.layer, 3);
    w.Key("name", 3);
    out += '"';
    out += e.name;
    out += "\",\n";
    if (sub) w.Field("owner", e.owner, 3);
    w.Field("stamp", e.stamp, 3, true);
    out += "  }";
    return;
  }
  json j = {{"id", id},           {"cls", e.cls},         {"stamp", e.stamp},
            {"layer", e.layer},  {"name", Text(e.name)}, {"color", e.color},
            {"blanked", e.blanked}, {"items", Items(e.items)}};
  if (e.hasRgb) j["rgb"] = {e.rgb[0], e.rgb[1], e.rgb[2]};
  if (sub) {
    j["owner"] = e.owner;
    j["index"] = index;
  } else if (!e.shape.IsNull()) {
    j["geom"] = geom;
  }
  if (HasFrame(e)) j["frame"] = Frame(e.frame);
  if (!e.text.empty()) j["text"] = Text(e.text);
  if (!e.record.empty()) j["record"] = Hex(e.record);
  w.Value(j, 2);
}

}  // namespace

void SavePartFile(const std::string& path, bool asCopy) {
  if (path.empty()) Fail(Fault::kBadArgument, "empty path");
  const Store& s = TheStore();
  BRep_Builder b;
  TopoDS_Compound all;
  b.MakeCompound(all);
  std::string entities;
  PartText ew(entities);
  int geom = 0;
  bool first = true;
  for (const auto& [id, e] : s.All()) {
    int index = 0, place = -1;
    if (e->cls == kFace || e->cls == kEdge) {
      EntPtr o = s.Find(e->owner);
      if (!o || !o->topo) Fail(Fault::kInvalidResult, "face or edge without its shape");
      index = e->cls == kFace ? o->topo->faces.FindIndex(e->shape) : o->topo->edges.FindIndex(e->shape);
    } else if (!e->shape.IsNull()) {
      b.Add(all, e->shape);
      place = geom++;
    }
    entities += first ? "[\n  " : ",\n  ";
    first = false;
    WriteEntity(ew, id, *e, place, index);
  }
  entities += first ? "[]" : "\n ]";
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
  std::ostringstream brepOut;
  // The mesh is made again when needed; kept in the file it would outweigh the geometry many times.
  BRepTools::Write(all, brepOut, false, false, TopTools_FormatVersion_CURRENT);
  const std::string brep = std::move(brepOut).str();
  // Keys in the order json writes them (sorted).
  std::string text;
  PartText w(text);
  text += "{\n";
  w.Field("activeLayer", m.activeLayer, 1);
  w.Key("brep", 1);
  GeometryText(w, brep);
  text += ",\n";
  w.Field("brepSum", json(GeometrySum(brep.data(), brep.size())), 1);
  w.Field("clock", s.Clock(), 1);
  w.Key("entities", 1);
  text += entities;
  text += ",\n";
  w.Field("format", json(kFormat), 1);
  w.Field("history", hist, 1);
  w.Field("layers", layers, 1);
  w.Field("name", Text(ThePart().partName), 1);
  w.Field("nextHistId", s.NextHistId(), 1);
  w.Field("nextId", s.LastId() + 1, 1);
  w.Field("nextPlanOp", m.nextPlanOp, 1);
  w.Field("partItems", Items(m.partItems), 1);
  w.Field("planOps", ops, 1);
  w.Field("version", kVersion, 1, true);
  text += "}";
  WriteWhole(path, text, Fault::kFileSave);
  if (asCopy) return;
  ThePart().path = path;
  ThePart().partName = Stem(path);
}

void LoadPartFile(const std::string& path) {
  ReadPartFile(path, TheStore());
  ThePart().path = path;
  ThePart().partName = Stem(path);
}

std::string ReadPartFile(const std::string& path, Store& into) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(Fault::kFileOpen, platform::FileErrorText(errno) + ": " + path);
  json doc;
  std::string geometry;
  bool taken = false;
  {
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
    taken = TakeGeometry(whole, geometry);
    try {
      doc = json::parse(whole);
    } catch (const json::exception&) {
      Fail(Fault::kFileFormat, path);
    }
  }
  try {
    if (!doc.is_object() || doc.value("format", "") != kFormat) Fail(Fault::kFileFormat, path);
    if (doc.at("version").get<int>() > kVersion) Fail(Fault::kFileFormat, "newer version: " + path);
    const std::string& stored = doc.at("brep").get_ref<const std::string&>();
    const std::string& text = taken && stored.empty() ? geometry : stored;
    auto readGeometry = [&] {
      MemoryText buf(text);
      std::istream brep(&buf);
      TopoDS_Shape read;
      BRep_Builder b;
      BRepTools::Read(read, brep, b);
      if (read.IsNull()) Fail(Fault::kFileFormat, "geometry unreadable: " + path);
      return read;
    };
    // The child guards the session against geometry the kernel's reader may crash or hang on:
    // a damaged file, or one of other making. Geometry that still carries the sum this writer
    // put beside it is the text the kernel wrote from shapes it held, and is read here at
    // once; files of older writers have no sum and, like any edited one, take the child.
    const auto sum = doc.find("brepSum");
    const bool ours = sum != doc.end() && sum->is_string() &&
                      sum->get_ref<const std::string&>() == GeometrySum(text.data(), text.size());
    if (!ours) TryInChild("part file", path, Fault::kFileFormat, [&] { readGeometry(); });
    TopoDS_Shape all = readGeometry();
    std::vector<TopoDS_Shape> geoms;
    for (TopoDS_Iterator it(all); it.More(); it.Next()) geoms.push_back(it.Value());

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
    std::vector<HistOp> history;
    for (const auto& h : doc.at("history")) history.push_back(HistOp{h.at("id").get<int>(), Text(h.at("name"))});

    std::map<Id, Entity> ents;
    std::vector<std::pair<Id, int>> subs;  // faces and edges: id, place in the owner
    Id maxId = 0;
    for (const auto& j : doc.at("entities")) {
      Entity e;
      e.id = j.at("id").get<int>();
      if (e.id <= 0 || ents.count(e.id)) Fail(Fault::kFileFormat, "bad or repeated id");
      maxId = std::max(maxId, e.id);
      e.cls = j.at("cls").get<int>();
      e.stamp = j.at("stamp").get<int>();
      e.layer = j.at("layer").get<int>();
      if (e.layer < 0 || e.layer >= (int)meta->layers.size()) Fail(Fault::kFileFormat, "entity layer");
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
    for (auto& [id, e] : ents) done.emplace(id, std::make_shared<const Entity>(std::move(e)));
    Id nextId = std::max(doc.at("nextId").get<int>(), maxId + 1);
    std::string name = Text(doc.at("name"));
    into.Load(std::move(done), meta, std::move(history), nextId, doc.at("clock").get<int>(),
              doc.at("nextHistId").get<int>());
    return name;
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
