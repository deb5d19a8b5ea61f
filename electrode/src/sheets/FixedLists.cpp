#include "sheets/FixedLists.h"

int ElecPartList(int) { return 0; }
int ElecOrderList(int) { return 0; }
void WritePartListBookFixed(std::vector<ElecInfo>, const char*, const char*) {}
void WriteOrderListBookFixed(std::vector<ElecInfo>, const char*, const char*) {}
