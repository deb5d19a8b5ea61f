// Electrode setup: one electrode extracted into a part of its own with a frame at the electrode
// (KvElecSetup), every recognised electrode by layer (ElecSetupByLayer), and the menu form.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecSetup(int idData);
int KvElecSetupCb(char* form, int field, int idData);
OSTREL_API int ElecSetupByLayer(int idData);
int KvElecUtilInitAft(int idData);
}
