// The conversions the 2D-to-3D command runs on apply.
#pragma once

// From the filled view slots; 0 when solids were made.
int Convert2DTo3DAuto();
// From the curves, direction and position of the form's record; 0 when a solid was made.
int Convert2DTo3DManual(int idData);
