// The zip container of an Office Open XML file: its parts by name, their relationships.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace xlsx {

class Package {
 public:
  // False with a reason when the file cannot be read, is not a zip archive, or an entry claims
  // a size no workbook part has or the archive cannot hold (checked before it is read).
  bool Load(const std::string& localPath, std::string* err);
  // The archive in memory, then written durably over the target (see ReplaceFile).
  bool SaveAtomically(const std::string& localPath, std::string* err) const;

  const std::string* Find(const std::string& name) const;
  void Put(const std::string& name, std::string bytes);
  void Remove(const std::string& name);
  // The first free "<stem><n><ext>", n from 1.
  std::string FreshName(const std::string& stem, const std::string& ext) const;

 private:
  bool Pack(std::string* out, std::string* err) const;

  std::vector<std::string> order_;  // zip order, kept so untouched files stay in place
  std::unordered_map<std::string, std::string> parts_;
};

struct Rel {
  std::string id, type, target;
  bool external = false;
};

class Rels {
 public:
  // "xl/worksheets/_rels/sheet1.xml.rels" for "xl/worksheets/sheet1.xml".
  static std::string PathFor(const std::string& part);

  bool Parse(const std::string& xml, std::string* err);
  std::string Serialize() const;
  const Rel* ById(const std::string& id) const;
  // The first relationship whose type ends with "/<kind>" ("worksheet", "drawing", ...).
  const Rel* ByKind(const std::string& kind) const;
  std::string Add(const std::string& type, const std::string& target);
  void RemoveById(const std::string& id);

  std::vector<Rel> list;
};

// The part a relationship target names, seen from the part that holds the relationship.
std::string ResolveTarget(const std::string& fromPart, const std::string& target);
// The relative target from one part to another ("../media/image1.png").
std::string RelativeTarget(const std::string& fromPart, const std::string& toPart);
bool EndsWith(const std::string& s, const std::string& tail);

}  // namespace xlsx
