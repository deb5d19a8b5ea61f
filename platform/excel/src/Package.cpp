#include "Package.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

namespace xlsx {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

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
  order_.clear();
  parts_.clear();
  bool ok = true;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string name = st.name;
    if (name.empty() || name.back() == '/') continue;
    std::string bytes(static_cast<size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f || zip_fread(f, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
      *err = "damaged archive entry " + name;
      ok = false;
    }
    if (f) zip_fclose(f);
    if (!parts_.count(name)) order_.push_back(name);
    parts_[name] = std::move(bytes);
  }
  zip_discard(z);
  return ok;
}

bool Package::SaveAtomically(const std::string& localPath, std::string* err) const {
  size_t slash = localPath.rfind('/');
  std::string dir = slash == std::string::npos ? "" : localPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? localPath : localPath.substr(slash + 1);
  std::string tmp = dir + ".~" + base + "." + std::to_string(getpid()) + ".tmp";
  int code = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    *err = "cannot write in the folder of " + localPath;
    return false;
  }
  for (const std::string& name : order_) {
    const std::string& bytes = parts_.at(name);
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      if (src) zip_source_free(src);
      *err = std::string("cannot add ") + name + ": " + zip_strerror(z);
      zip_discard(z);
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (zip_close(z) != 0) {
    *err = std::string("cannot write ") + localPath + ": " + zip_strerror(z);
    zip_discard(z);
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), localPath.c_str()) != 0) {
    *err = "cannot replace " + localPath;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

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
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

const Rel* Rels::ById(const std::string& id) const {
  for (const Rel& rel : list)
    if (rel.id == id) return &rel;
  return nullptr;
}

const Rel* Rels::ByKind(const std::string& kind) const {
  for (const Rel& rel : list)
    if (EndsWith(rel.type, "/" + kind)) return &rel;
  return nullptr;
}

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

std::string ResolveTarget(const std::string& fromPart, const std::string& target) {
  std::vector<std::string> parts;
  if (target.empty() || target[0] != '/') {
    parts = Split(fromPart);
    if (!parts.empty()) parts.pop_back();  // the holder's own file name
  }
  for (const std::string& seg : Split(target)) {
    if (seg == ".") continue;
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(seg);
    }
  }
  std::string out;
  for (const std::string& seg : parts) out += (out.empty() ? "" : "/") + seg;
  return out;
}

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
