// The bolt hole form: the bolt table BOLT.dat, the sizes of the chosen bolt, the fields shown
// by bolt type, hole positions handed to the arc picking and back, and the table editor.
#pragma once

#include <string>
#include <vector>

#include "ostrel.h"

// Field 0 of every bolt row, in file order; 1 when the table cannot be opened.
int ReadBoltNames(std::vector<std::string>& names);
// Every field of the first row named exactly name, as numbers; false without such a row, or
// when one of its sizes is no number of the model (why says which).
bool ReadBoltRow(const std::string& name, std::vector<double>& values, std::string* why = nullptr);
// Items 8 to 13 from the row of the chosen bolt.
void SelectBoltRow();

extern "C" int KvBoltHoleInitAft(int idData);
extern "C" int KvBoltHoleEO(int idData);
extern "C" int KvBoltHoleCb(char* form, int field, int value);
