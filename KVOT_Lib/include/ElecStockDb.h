// The electrode stock table: standard stock footprints read from "elec_db.dat" in the
// product's db folder, as a first size and the second sizes that go with it.
#pragma once

#include <map>
#include <vector>

#include "ostrel/types.h"

// First size (ascending) -> its second sizes in the order of the file. Lives while the
// plug-in is loaded; a load adds to it and replaces the lists of the sizes it reads.
extern std::map<double, std::vector<double>> ElecStockDb;

// Visible from outside the plug-in, so that its tests reach the loaded code itself.
extern "C" {
// Reads the file into ElecStockDb: 0 when read, 1 when it cannot be opened (table unchanged).
OSTREL_API int LoadElecDb();
// Mode 1: the first size equal to a, else the next greater, else the greatest. Any other
// mode: in the list of first size a, the first second size at or above b, else the last.
// An empty table shows "Not exist DB data" and gives 0.0.
OSTREL_API double LookupElecDb(int mode, double a, double b);
}
