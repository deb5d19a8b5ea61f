// Contact faces (KvElecArea): the faces of picked electrodes that touch the core, marked by
// colour, with the curves where they meet it left in the part.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecArea(int idData);
}
