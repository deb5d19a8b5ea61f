// The electrode stock table and its two lookups.
#include "ElecStockDb.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "StringSort.h"
#include "ostrel.h"
#include "platform/paths.h"

std::map<double, std::vector<double>> ElecStockDb;

int LoadElecDb() {
  char install[256] = {};
  cvxPathInstall(install);
  char path[256] = {};
  if (snprintf(path, sizeof path, "%sVemra\\db\\elec_db.dat", install) >= (int)sizeof path) return 1;
  FILE* f = PlatformFopen(path, "r");
  if (!f) return 1;
  double previous = 0.0;
  // A line longer than the buffer arrives in pieces; each piece counts as a line of its own.
  char line[256];
  while (fgets(line, sizeof line, f)) {
    if (line[0] == '!' || line[0] == '[') continue;
    const std::vector<std::string> fields = SplitString(line, "x");
    if (fields.size() != 2) continue;
    const double a = atof(fields[0].c_str());
    const double b = atof(fields[1].c_str());
    if (a == previous) {
      ElecStockDb[a].push_back(b);
    } else {
      ElecStockDb[a] = std::vector<double>{b};
      previous = a;
    }
  }
  fclose(f);
  return 0;
}

double LookupElecDb(int mode, double a, double b) {
  if (ElecStockDb.empty()) {
    cvxMsgDisp("Not exist DB data");
    return 0.0;
  }
  if (mode == 1) {
    auto it = ElecStockDb.lower_bound(a);
    if (it == ElecStockDb.end()) return ElecStockDb.rbegin()->first;
    return it->first;
  }
  auto it = ElecStockDb.find(a);
  // Callers pass a first size from the table; anything else has no list to search.
  if (it == ElecStockDb.end() || it->second.empty()) return 0.0;
  for (double v : it->second)
    if (v >= b) return v;
  return it->second.back();
}
