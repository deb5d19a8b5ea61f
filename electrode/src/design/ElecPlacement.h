// Placement of electrode copies: carried from a from point to a to point, flipped over and
// turned in quarter turns about Z (KvElecPlacement).
#pragma once

#include "ostrel.h"

extern "C" {
// preview 1 shows the entities moved; any other value copies them. 1 when a required pick is
// missing, else 0.
OSTREL_API int ElecPlacementTransform(int preview, int idData);
int KvElecPlacement(int idData);
int KvElecPlacementEO(int idData);
int KvElecPlacementCb(char* form, int field, int idData);
}
