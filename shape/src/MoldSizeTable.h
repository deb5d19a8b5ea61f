// The mold size tables of the product's db folder: core and cavity allowances by size
// (CORECAVSIZEDB.dat) and the mold base rows by plate size (FMSS.dat, YSMSS.dat), and the
// table editor started on the mold base table. The tables are only read.
#pragma once

#include <vector>

#include "ostrel.h"

// Visible from outside the plug-in, so that its tests reach the loaded code itself.
extern "C" {
// The keys (sizes) of the section of the mold size type, in file order.
OSTREL_API void ReadCoreCavKeys(int type, std::vector<double>& keys);
// The values t1, t2, ... of the section's first row whose key equals size; empty when none.
OSTREL_API void LookupCoreCavRow(double size, int type, std::vector<double>& row);
// The values m1, m2, ... of the mold base row for a plate of x by y; empty without a table.
OSTREL_API void ReadMoldBaseTable(double x, double y, std::vector<double>& row);
// Starts the table editor on the mold base table of the part's plate size; nothing when one of
// the part variables PX1, PX2, PY1, PY2 is missing. Returns 0.
OSTREL_API int OpenMoldBaseEditor();
}
