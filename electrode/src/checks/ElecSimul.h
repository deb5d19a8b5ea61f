// Approach simulation (form KvElecSimul): electrodes set back along the approach and brought
// to their place in ten steps, tested against copies of the core faces near their way, then
// replayed on screen with the interfering steps coloured.
#pragma once

#include <vector>

#include "IdFrame.h"

// The steps that interfered (0 the start position), and whether the search has run for the
// current picks; later presses only replay.
extern std::vector<int> ElecSimulSteps;
extern bool ElecSimulSearched;

// True when the boolean intersection of the shapes of A with those of B gives at least one
// shape (erased at once). The host's working tolerance is tolerance during the run and what
// it was afterwards.
bool BoolIsectCheck(int countA, const int* idsA, int countB, const int* idsB, double tolerance);

extern "C" {
// 1 when the core, the electrodes or the picked direction cannot be read, else 0.
int KvElecSimulCb(char* form, int field, int idData);
int KvElecSimulInitAft(int);
}
