// Jigs: the jig list of the product, the automatic jig size of a picked electrode face, and the
// jig part inserted on the face (KvElecJig).
#pragma once

#include <string>
#include <vector>

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecJig(int idData);
int KvElecJigInit(int idData);
int KvElecJigEO(int idData);
int KvElecJigCb(char* form, int field, int idData);
// Chooses the jig for the entity (automatically, or by the size label) and inserts it; label
// holds at least 32 characters.
OSTREL_API int SelectElecJig(int idEnt, int unused, char* label);
// Inserts the jig part name on the layer at frame; idOut, when given, gets the last entity.
OSTREL_API int InsertJigPart(const svxMatrix* frame, const char* layer, const char* part, int* idOut);
// Appends the size labels of the product's jig list; a missing file leaves list alone.
OSTREL_API int ReadAutoLockJigList(std::vector<std::string>& list);
}
