// Measuring the conversion's extrusion depth from the drawing.
#pragma once

// Half away from zero to three decimals, counted in 32-bit ten-thousandths; false when the value
// does not fit that count (|value| of 214748.3648 or more), which then stores nothing.
bool RoundDepth(double value, double* rounded);

extern "C" int Kv2DTo3DRefD(int idData);
