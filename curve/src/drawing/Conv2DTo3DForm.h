// The 2D-to-3D conversion command: its form callbacks, view slots and the state its
// sub-commands share with it.
#pragma once

#include <array>

#include "IdFrame.h"

struct ViewCurveSlot {
  IdList curveIds;        // the drawing's own curves of the view, in pick order
  char layerName[32] = {};  // layer the automatic conversion copies the view onto
};
extern std::array<ViewCurveSlot, 4> ViewCurveSlots;

extern IdList gvExtCrvs;
extern unsigned char gStateChild;
extern unsigned char gResetExtCrvs;
extern unsigned char gAutoEventSent;
extern int gAddPlanField;

// Empties the curve lists of the four slots; the layer names stay.
void ClearViewSlots();
void Set2DTo3DFieldVisibility();

extern "C" {
int Kv2DTo3D(int idData);
int Kv2DTo3DInit(int idData);
int Kv2DTo3DInitAft(int idData);
int Kv2DTo3DEO(int idData);
int Kv2DTo3DCb(char* form, int field, int value);
}
