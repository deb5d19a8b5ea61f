// Assigning picked curves to a view slot of the 2D-to-3D command.
#pragma once

#include <cstddef>

// Copies src into dst[size], cut so that it keeps whole UTF-8 characters.
void CopyCutUtf8(char* dst, size_t size, const char* src);

extern "C" int Kv2DTo3DAddPlan(int idData);
