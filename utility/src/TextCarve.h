// Text carving: one line of text placed on a planar face and cut into the part.
#pragma once

#include <string>

int KvTextCarveCmd(int idData);
int KvTextCarveEO(int idData);
int KvTextCarveInitAft(int idData);
int KvTextCarveCb(char* form, int field, int idData);
// Runs the host's inlay feature: the sketch's loops cut into the face by value (negative).
// The host's result, 0 when it cut.
int CreateInlayFeature(int face, double value, int sketch);
