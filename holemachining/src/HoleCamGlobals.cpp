/*
 * Defines the state that the form, its commands and the NC writer share.
 */
#include "HoleCamGlobals.h"

char gLastActiveFile[256] = {};
IdList gHoleList;
svxPoint gWorkOrigin = {0, 0, 0};
std::vector<HoleStruct> gHoleRecords;
std::vector<std::string> gHoleTexts;
IdList gSelectedRows;
int gCurrentRow = 0;
IdList gOrderLines;
std::vector<HoleDataStruct> gSavedRows;
