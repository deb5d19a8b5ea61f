// The host's part file as its reader takes it apart (a line of json, then the entity records
// and the geometry, whose sizes the line gives), and every entity of the part as the cvx calls
// report it, to compare a part before a save and after the open.
#pragma once

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel.h"
#include "ostrel/part.h"

namespace part_file {

struct Layout {
  nlohmann::json head;  // discarded when the first line is not json
  std::string records, geometry;
};

inline Layout Split(const std::string& file) {
  Layout l;
  const size_t line = file.find('\n');
  if (line == std::string::npos) return l;
  l.head = nlohmann::json::parse(file.substr(0, line), nullptr, false);
  if (!l.head.is_object() || !l.head.contains("records")) return l;
  const size_t records = l.head.at("records").get<size_t>();
  l.records = file.substr(line + 1, records);
  l.geometry = file.substr(std::min(file.size(), line + 1 + records));
  return l;
}

// The file again with the header's sizes those of the sections; the sum stays as it was.
inline std::string Join(Layout l) {
  l.head["records"] = l.records.size();
  l.head["geometry"] = l.geometry.size();
  return l.head.dump() + "\n" + l.records + l.geometry;
}

// Every entity up to `last` as the cvx calls give it: class, name, layer, colour, rgb, blanking,
// owner, box, text and line record, the faces and edges of shapes, the items named; then the
// stamps of all.
inline std::string Entities(int last, std::initializer_list<const char*> itemNames = {"note", "idPt"}) {
  std::string out;
  char buf[512];
  for (int id = 1; id <= last; ++id) {
    const int cls = cvxEntClassNum(id);
    if (!cls) continue;
    char name[64] = "", layer[64] = "";
    cvxEntName(id, name);
    cvxEntLayer(id, layer);
    unsigned char r = 0, g = 0, b = 0;
    cvxEntRgbGet(id, &r, &g, &b);
    int owner = 0;
    cvxPartInqEntShape(id, &owner);
    std::snprintf(buf, sizeof buf, "%d: class %d name '%s' layer '%s' colour %d rgb %d,%d,%d blanked %d owner %d", id,
                  cls, name, layer, cvxEntColorGet(id, nullptr), r, g, b, cvxEntIsBlanked(id), owner);
    out += buf;
    svxBndBox box{};
    if (cvxEntBndBox(id, &box) == 0) {
      std::snprintf(buf, sizeof buf, " box %.6g %.6g %.6g %.6g %.6g %.6g", box.xMin, box.yMin, box.zMin, box.xMax,
                    box.yMax, box.zMax);
      out += buf;
    }
    char* text = nullptr;
    if (cvxEntTextInq(id, &text) == 0 && text) {
      out += " text '" + std::string(text) + "'";
      cvxMemFree(text);
    }
    svxLineAt at{};
    if (cvxEntLineAtGet(id, &at) == 0) {
      out += " line";
      const auto* bytes = reinterpret_cast<const unsigned char*>(&at);
      for (size_t i = 0; i < sizeof at; ++i) out += " " + std::to_string(bytes[i]);
    }
    for (const char* item : itemNames) {
      svxAtItem it{};
      std::snprintf(it.name, sizeof it.name, "%s", item);
      if (cvxShellAtItemGet(id, 0, &it) == 0) {
        std::snprintf(buf, sizeof buf, " item %s %d '%s' %.17g", item, it.kind, it.text, it.num);
        out += buf;
      }
    }
    if (cls == VX_CLASS_SHAPE) {
      for (auto inq : {cvxPartInqShapeFaces, cvxPartInqShapeEdges}) {
        int n = 0, *ids = nullptr;
        inq(id, &n, &ids);
        out += " [";
        for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(ids[i]);
        out += "]";
        cvxMemFree(ids);
      }
    }
    out += "\n";
  }
  // The stamps, as the listing of what was made since each count gives them.
  std::vector<int> later;
  for (int k = cvxOpCount(); k >= 0; --k) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(k, -1, &n, &ids);
    std::vector<int> since(ids, ids + n);
    cvxMemFree(ids);
    std::sort(since.begin(), since.end());
    std::vector<int> stamped;
    std::set_difference(since.begin(), since.end(), later.begin(), later.end(), std::back_inserter(stamped));
    if (!stamped.empty()) {
      out += "stamp " + std::to_string(k + 1) + ":";
      for (int id : stamped) out += " " + std::to_string(id);
      out += "\n";
    }
    later = std::move(since);
  }
  return out;
}

}  // namespace part_file
