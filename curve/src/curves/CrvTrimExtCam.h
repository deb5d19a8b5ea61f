// Corner trim of two curves, and one curve extended or cut back to a point, in a part or in a
// machining plan's part.
#pragma once

extern int VgKvCrvTrimExtCamType;
extern int VgKvCrvTrimExtCamMode;

extern "C" int KvCrvTrimExtCam(int idData);
extern "C" int KvCrvTrimExtCamCb(char* form, int field, int idData);
