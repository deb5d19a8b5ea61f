// Assigning picked curves to a view slot of the 2D-to-3D command.
#pragma once

#include "platform/text.h"

using platform::CopyCutUtf8;

extern "C" int Kv2DTo3DAddPlan(int idData);
