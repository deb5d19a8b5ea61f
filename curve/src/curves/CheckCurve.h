// The curve check: picked curves lying on other curves are blanked or erased, chains that do
// not close get points at their open ends, and both results are reported in message boxes.
#pragma once

#include <string>

#include "ostrel.h"

// Applied form: field 1 the picked curves; VgKvCheckCrvTol, VgKvCheckCrvMode (0 both checks,
// 1 closed loops only, 2 duplicates only), VgKvCheckCrvAction (0 blank, else erase). Returns 0.
extern "C" OSTREL_API int KvCheckCurve(int idData);
// Shows the form's fields 3 and 4 for the chosen mode. Returns 0.
extern "C" int KvCheckCurveEO(int idData);

// A message text with the picked and the duplicate count: the text as the format when its only
// conversions are exactly two "%d", else the text with the two numbers after it. At most 255
// bytes, never a broken character.
std::string FormatCountMessage(const std::string& text, int picked, int duplicates);
