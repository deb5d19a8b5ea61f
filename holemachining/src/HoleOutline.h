// Coordinate labels and overall dimensions of the outline of picked geometry, relative to the
// work origin.
#pragma once

#include "ostrel.h"

// A coordinate label of point1 whose text stands at point2; nothing runs without point2. With
// newId the label gets the text height and the font and is handed out. Always 0.
int RunHolePMICoord(const svxPoint* point1, const svxPoint* point2, const char* text, double size, int entity,
                    int* newId);
// The outline command of form field 3: data field 1 holds the picked entities.
int KvHoleCAMOutCv(int idData);
