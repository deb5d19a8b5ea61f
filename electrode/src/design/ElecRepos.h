// Electrode repositioning: copies of picked electrodes laid out in rows on the XY plane, with
// labels and box outlines (KvElecRepos).
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecRepos(int idData);
int KvElecReposInitAft(int idData);
int KvElecReposCb(char* form, int field, int idData);
}
