// The undercut block command: product shapes turned so that the pull direction is +Z, the
// undercut search on each, the blocks turned back onto the layer "UndercutBlock" with balloons.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvUndercutBlock(int idData);
int KvUndercutBlockInitAft(int idData);
// Registered as the family's function, not as a field callback; it does nothing.
int KvUndercutBlockCb(int idData);
}

// The balloon of one block: text at the anchor point, size in mm.
void MakeUndercutBalloon(svxPoint anchor, const char* text, double size);
