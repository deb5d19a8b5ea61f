// Radius tool path: guide lines of a ball-end tool over picked faces at constant Z steps.
#pragma once

#include "ostrel.h"

extern "C" OSTREL_API int KvRToolPath(int idData);
