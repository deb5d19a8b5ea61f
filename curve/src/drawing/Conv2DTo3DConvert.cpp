#include "Conv2DTo3DConvert.h"

// The manual construction is not built yet: it makes nothing and says so.
int Convert2DTo3DManual(int /*idData*/) { return 1; }
