// Text and order helpers: words of a data line, numbered names, the active file's name,
// index sorts and ordering entities by name.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "IdFrame.h"

// The words of text: maximal runs of characters that are none of delimiters.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters);
// The largest size a table, a setting or a field may give: the model's size limit (mm).
constexpr double kLargestModelNumber = 1e7;
// Whether a value read from a table or a setting is a size of the model: "inf", "nan", an
// overflow or a value past the limit are none.
inline bool IsModelNumber(double v) { return std::isfinite(v) && std::abs(v) <= kLargestModelNumber; }
// The next name of a numbered series (E09 -> E10, E99 -> E100, Box -> Boy, "E01." -> "E01").
// 0 when out got a counted-on name, 1 otherwise (an empty name leaves out unchanged).
int IncrementTrailingNumber(const std::string& name, std::string& out);
// The active file's name up to its last '.'; out holds at least 256 characters.
void GetActiveFileName(char* out);
// Appends the indexes of values in sorted order: ascending for order 1, else descending.
// Equal values keep their input order; NaNs are left out.
void SortIndexByValue(int order, const std::vector<double>& values, std::vector<int>& out);
// qsort comparisons of doubles.
int CompareDoubleAsc(const void* a, const void* b);
int CompareDoubleDesc(const void* a, const void* b);
// Reorders ids by their entity names (E9 before E10; equal names keep their order); returns 1.
int SortEntsByName(IdList& ids);
