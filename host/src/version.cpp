/*
 * Returns a fixed version string through C linkage; callers must not free it.
 */
#include "ostrel/types.h"

extern "C" OSTREL_API const char* ostrelVersion() { return "Ostrel substitute 1.0"; }
