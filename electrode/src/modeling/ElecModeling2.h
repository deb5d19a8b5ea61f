// Modeling with a block KvElecModeling2: a blank around a few picked edges of the core, less
// the core, its faces above the blank's middle that do not run along the picked edge removed.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecModeling2(int idData);
// Builds and trims the body; always 0.
int ElecModelingBlockEdges(int count, const int* edges, double offset, bool autoDirection);
}
