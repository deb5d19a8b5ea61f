// The drilling order of a row's holes, its preview as lines and the coordinate list.
#pragma once

#include <string>
#include <vector>

#include "ostrel.h"

// Reorders points from the corner chosen by s (work sequence 0..4) along lines of holes that
// run along Y when c is 1, else along X: each next hole is the cheapest one from the last, a
// move along the line costing its length and a change of line 1000 per unit across; ties go
// to the lowest index.
void OrderHolesBy(std::vector<svxPoint>& points, int s, int c);
// The same order by a scan of every remaining point (the reference the grid search keeps).
void OrderHolesScan(std::vector<svxPoint>& points, int s, int c);
// OrderHolesBy with s and c read from fields 9 and 10 of the hole form.
void OrderHoles(std::vector<svxPoint>& points);

// The number folded from a diameter text ("6.6, OutD 11" or "6.6,11"): k = k * 1000 + each
// diameter in order. A row's holes are the records of its first diameter with the same fold.
double FoldDiameters(std::string diaText);

int KvHoleCAMTS(int);
int KvHoleCAMS(int);
int KvHoleCAMSCb(char* form, int field, int value);
// Checks the coordinate texts picked in data field 1, two at a time (X then Y, in reading
// order), against the coordinate list; mismatched pairs are told and coloured.
int KvHoleCAMVerify(int idData);
