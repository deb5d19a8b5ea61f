// Hole picks, the hole records and the hole table (field 22 of KvHoleCAM), the NC number
// texts, and the copying and removing of table rows.
#pragma once

#include <string>
#include <vector>

// v rounded to 0.001, halves away from zero on the fourth decimal (64-bit intermediates, so
// large values round too).
double RoundThousandth(double v);
// Number texts of the NC program: a whole number (at 0.001) as "%d." (point) or "%d" (no
// point), else "%g" of the value.
std::string FormatNcValueText(double v, bool point);
void FormatNcNumber(int field, std::string* out);   // item 1 of a field of the hole form
void FormatNcCellNumber(int row, std::string* out);  // column 7 of a table row, no point
void FormatNcValue(std::string* out, double value);
// The largest number a control reads to the thousandth: eight digits, five before the point.
inline constexpr double kLargestNcValue = 99999.999;
// Whether v can be written as an NC number (finite, at most kLargestNcValue at 0.001).
bool NcValueFits(double v);

// A message of the message file with its "%s" and "%d" marks filled in order; nothing else in
// it is read as a format.
std::string WithTexts(std::string text, const std::vector<std::string>& args);

// Texts, checks and cells of the hole form.
std::string HoleItemText(int field, int item = 1);
std::string HoleSelectedText(int field);  // the selected entry of a list, "" when none
bool HoleChecked(int field);
std::string HoleCell(int row, int col);
void SetHoleCell(int row, int col, const std::string& text);
// Columns 0 to 2 derived (state 1), the others editable (state 2).
void SetHoleCellStates(int row);
void RemoveHoleRows();
// Column 4 as the hole type combo (message 62's list), with option chosen when above 0.
void SetHoleTypeCell(int row, int option);

// The cycle text of the form: "%s %s" of lists 29 and 36 and the words whose checks are on.
std::string BuildCycleText();

int KvHoleCAMSelPt(int idData);
int KvHoleCAMSelCv(int idData);
int KvHoleCAMSelTerm(int);
int BuildHoleRows();
int KvHoleCAMAdd(int);
int KvHoleCAMDel(int);
