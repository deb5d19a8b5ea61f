#include "Conv2DTo3DConvert.h"

// The solid construction is not built yet: both conversions make nothing and say so.
int Convert2DTo3DAuto() { return 1; }
int Convert2DTo3DManual(int /*idData*/) { return 1; }
