/*
 * Reads a zip archive whole into memory, lets its entries be looked up, replaced, added and
 * removed by name, and packs them into a new archive that replaces a file. Each name stands once
 * in order_ and has its bytes in parts_; Load, Put and Remove keep the two in step, because Pack
 * looks up every listed name. Relationship parts are ordinary entries found through Rels::PathFor:
 * Parse fills list, Serialize turns it back into bytes for Put, and ResolveTarget and
 * RelativeTarget convert between targets and part names.
 */
#include "Package.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "FileWrite.h"

namespace xlsx {

// The length test comes first because the subtraction would wrap around for a longer tail.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

namespace {

// No part of a workbook this suite reads comes near these; a larger claim is a damaged or
// hostile archive, refused before anything is allocated for it.
constexpr zip_uint64_t kMaxPartBytes = 256ull << 20;
constexpr zip_uint64_t kMaxBookBytes = 1ull << 30;
// Deflate packs at most about 1032 bytes into one.
constexpr zip_uint64_t kMaxDeflateRatio = 1032;

std::string Size(zip_uint64_t bytes) {
  char buf[32];
  if (bytes >= (1ull << 30))
    std::snprintf(buf, sizeof buf, "%.1f GB", double(bytes) / double(1ull << 30));
  else if (bytes >= (1ull << 20))
    std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / double(1ull << 20));
  else
    std::snprintf(buf, sizeof buf, "%llu bytes", static_cast<unsigned long long>(bytes));
  return buf;
}

// Why the size an entry claims cannot be true, "" when it can.
std::string ImplausibleSize(const zip_stat_t& st, zip_uint64_t archiveBytes, zip_uint64_t bookSoFar) {
  const std::string part = std::string("part ") + st.name;
  if (!(st.valid & ZIP_STAT_SIZE)) return part + " has no size";
  if (st.size > kMaxPartBytes)
    return part + " claims " + Size(st.size) + ", more than a workbook part may hold (" +
           Size(kMaxPartBytes) + ")";
  // The part is known to be at most 256 MB here, so the sum cannot wrap around.
  if (bookSoFar + st.size > kMaxBookBytes)
    return "the parts claim more than a workbook may hold (" + Size(kMaxBookBytes) + ")";
  // Without both a compressed size and a method there is nothing to compare, so the limits above
  // decide alone.
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD)) return "";
  const std::string damaged = part + " claims " + Size(st.size) + " from " + Size(st.comp_size) +
                              " of a " + Size(archiveBytes) + " archive: the archive is damaged";
  if (st.comp_size > archiveBytes) return damaged;
  if (st.comp_method == ZIP_CM_STORE && st.size != st.comp_size) return damaged;
  // From 100 compressed bytes, up to 100 * 1032 + 64 = 103264 are believed. The archive size has
  // already bounded comp_size, so the product does not wrap around.
  if (st.comp_method == ZIP_CM_DEFLATE && st.size > st.comp_size * kMaxDeflateRatio + 64) return damaged;
  return "";
}

}  // namespace

// A failed open keeps the contents of an earlier load, since they are cleared only afterwards. A
// later failure leaves the parts read so far, so the contents are complete only when this returns
// true.
bool Package::Load(const std::string& localPath, std::string* err) {
  int code = 0;
  zip_t* z = zip_open(localPath.c_str(), ZIP_RDONLY, &code);
  if (!z) {
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
      *err = "not a workbook (no zip archive)";
    } else {
      zip_error_t ze;
      zip_error_init_with_code(&ze, code);
      *err = std::string("cannot be read: ") + zip_error_strerror(&ze);
      zip_error_fini(&ze);
    }
    return false;
  }
  struct stat file {};
  // A failed stat gives 0, and ImplausibleSize then refuses any entry that states a compressed
  // size above zero.
  const zip_uint64_t archiveBytes = stat(localPath.c_str(), &file) == 0 ? zip_uint64_t(file.st_size) : 0;
  order_.clear();
  parts_.clear();
  bool ok = true;
  zip_uint64_t bookBytes = 0;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    if (std::string why = ImplausibleSize(st, archiveBytes, bookBytes); !why.empty()) {
      *err = why;
      ok = false;
      break;
    }
    bookBytes += st.size;
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f || zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
      *err = "damaged archive entry " + name;
      ok = false;
    }
    if (f) zip_fclose(f);
    // When an archive lists a name twice, the later bytes win and the name keeps its first place
    // in order_.
    if (!parts_.count(name)) order_.push_back(name);
    parts_[name] = std::move(bytes);
  }
  zip_discard(z);
  return ok;
}

bool Package::Pack(std::string* out, std::string* err) const {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t* z = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &ze) : nullptr;
  if (!z) {
    *err = std::string("cannot be packed: ") + zip_error_strerror(&ze);
    // zip_open_from_source takes over the buffer only on success, so after a failure it is still
    // ours to free.
    if (buffer) zip_source_free(buffer);
    zip_error_fini(&ze);
    return false;
  }
  zip_error_fini(&ze);
  zip_source_keep(buffer);  // the archive is read back from it once closed
  for (const std::string& name : order_) {
    const std::string& bytes = parts_.at(name);
    // libzip keeps a pointer to these bytes, not a copy, and reads them in zip_close, so parts_
    // must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (src) zip_source_free(src);
      *err = std::string("cannot add ") + name + ": " + zip_strerror(z);
      zip_discard(z);
      zip_source_free(buffer);
      return false;
    }
  }
  if (zip_close(z) != 0) {
    *err = std::string("cannot be packed: ") + zip_strerror(z);
    // A failed zip_close leaves the archive open, so it must be discarded; the next call drops the
    // reference from zip_source_keep.
    zip_discard(z);
    zip_source_free(buffer);
    return false;
  }
  zip_stat_t st;
  bool ok = zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0;
  if (ok) {
    out->assign(static_cast<size_t>(st.size), '\0');
    ok = zip_source_read(buffer, out->data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (!ok) *err = "cannot be packed";
  return ok;
}

bool Package::SaveAtomically(const std::string& localPath, std::string* err) const {
  std::string bytes;
  return Pack(&bytes, err) && ReplaceFile(localPath, bytes, err);
}

// The pointer leads into parts_: adding other parts leaves it valid, a Put of the same name
// changes the string it points to, and Remove or Load ends it.
const std::string* Package::Find(const std::string& name) const {
  auto it = parts_.find(name);
  return it == parts_.end() ? nullptr : &it->second;
}

void Package::Put(const std::string& name, std::string bytes) {
  auto it = parts_.find(name);
  if (it == parts_.end()) {
    order_.push_back(name);
    parts_.emplace(name, std::move(bytes));
  } else {
    it->second = std::move(bytes);
  }
}

void Package::Remove(const std::string& name) {
  if (!parts_.erase(name)) return;
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i] == name) {
      order_.erase(order_.begin() + static_cast<long>(i));
      break;
    }
  }
}

// The name is not reserved, so a second call before Put returns the same one. Where n = 1 and 3
// are taken, the result has 2.
std::string Package::FreshName(const std::string& stem, const std::string& ext) const {
  for (int n = 1;; ++n) {
    std::string name = stem + std::to_string(n) + ext;
    if (!parts_.count(name)) return name;
  }
}

std::string Rels::PathFor(const std::string& part) {
  size_t slash = part.rfind('/');
  if (slash == std::string::npos) return "_rels/" + part + ".rels";
  return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

// list is replaced only after the XML has parsed, so malformed input leaves it unchanged.
bool Rels::Parse(const std::string& xml, std::string* err) {
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
  if (!r) {
    *err = std::string("malformed relationships: ") + r.description();
    return false;
  }
  list.clear();
  for (pugi::xml_node n : doc.document_element().children()) {
    std::string tag = n.name();
    if (tag != "Relationship" && !EndsWith(tag, ":Relationship")) continue;
    Rel rel;
    rel.id = n.attribute("Id").value();
    rel.type = n.attribute("Type").value();
    rel.target = n.attribute("Target").value();
    rel.external = std::string(n.attribute("TargetMode").value()) == "External";
    list.push_back(rel);
  }
  return true;
}

std::string Rels::Serialize() const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node root = doc.append_child("Relationships");
  root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
  for (const Rel& rel : list) {
    pugi::xml_node n = root.append_child("Relationship");
    n.append_attribute("Id") = rel.id.c_str();
    n.append_attribute("Type") = rel.type.c_str();
    n.append_attribute("Target") = rel.target.c_str();
    if (rel.external) n.append_attribute("TargetMode") = "External";
  }
  std::ostringstream out;
  // The declaration node added above is still written; the flag only keeps pugixml from adding a
  // default one of its own.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

const Rel* Rels::ById(const std::string& id) const {
  for (const Rel& rel : list)
    if (rel.id == id) return &rel;
  return nullptr;
}

// The slash makes the whole last segment count: kind "sheet" does not match a type that ends in
// "/worksheet".
const Rel* Rels::ByKind(const std::string& kind) const {
  for (const Rel& rel : list)
    if (EndsWith(rel.type, "/" + kind)) return &rel;
  return nullptr;
}

// Takes the lowest free number, so rId1 and rId3 in the list give rId2. The new relationship is
// internal.
std::string Rels::Add(const std::string& type, const std::string& target) {
  for (int n = 1;; ++n) {
    std::string id = "rId" + std::to_string(n);
    if (!ById(id)) {
      list.push_back({id, type, target, false});
      return id;
    }
  }
}

void Rels::RemoveById(const std::string& id) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) {
      list.erase(list.begin() + static_cast<long>(i));
      return;
    }
  }
}

static std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : path) {
    if (ch == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// A target with a leading slash starts at the package root, any other in the holder's folder. From
// "xl/worksheets/sheet1.xml", "../media/image1.png" starts with xl, worksheets; ".." drops
// worksheets, and the result is "xl/media/image1.png".
std::string ResolveTarget(const std::string& fromPart, const std::string& target) {
  std::vector<std::string> parts;
  if (target.empty() || target[0] != '/') {
    parts = Split(fromPart);
    if (!parts.empty()) parts.pop_back();  // the holder's own file name
  }
  for (const std::string& seg : Split(target)) {
    if (seg == ".") continue;
    if (seg == "..") {
      // A ".." at the package root has nothing to drop and is ignored.
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(seg);
    }
  }
  std::string out;
  for (const std::string& seg : parts) out += (out.empty() ? "" : "/") + seg;
  return out;
}

// Skips the shared folders, climbs out of the rest of fromPart's folders and descends to toPart.
// From "xl/drawings/drawing1.xml" to "xl/media/image1.png" one folder is shared, which gives
// "../media/image1.png". The last segment of toPart never counts as shared, so the result keeps
// its file name.
std::string RelativeTarget(const std::string& fromPart, const std::string& toPart) {
  std::vector<std::string> from = Split(fromPart), to = Split(toPart);
  if (!from.empty()) from.pop_back();
  size_t common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  std::string out;
  for (size_t i = common; i < from.size(); ++i) out += "../";
  for (size_t i = common; i < to.size(); ++i) out += to[i] + (i + 1 < to.size() ? "/" : "");
  return out;
}

}  // namespace xlsx
