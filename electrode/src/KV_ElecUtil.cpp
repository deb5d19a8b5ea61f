#include "ostrel.h"

extern "C" OSTREL_API int KV_ElecUtilInit() { return 0; }
extern "C" OSTREL_API int KV_ElecUtilExit() { return 0; }
