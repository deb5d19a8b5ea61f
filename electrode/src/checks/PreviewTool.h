// Tool and holder preview (KvPreviewTool): a cylindrical tool standing beside a picked edge or
// face, and the holder above it as a cone, drawn as echo geometry; the tools come from the
// tool file ELECTOOL.dat.
#pragma once

#include <string>
#include <vector>

#include "ostrel.h"

// One record line of the tool file: the name and the numbers after it.
struct ElecToolRecord {
  std::string name;
  std::vector<double> numbers;
};

// Appends the names of the lines with exactly seven fields, in file order. Always 0.
int ReadElecToolFile(std::vector<std::string>& names);
// True at the first line of at least seven fields named name; numbers (may be null) gets every
// field after the name.
bool FindElecTool(const std::string& name, std::vector<double>* numbers);
// The tool (and the holder when holder is true) for the form's values, as model entities.
void DrawToolPreview(int idData, bool holder);

extern "C" {
int KvPreviewToolInit(int);
int KvPreviewToolInitAft(int);
int KvPreviewToolEO(int idData);
int KvPreviewToolCb(char* form, int field, int idData);
}
