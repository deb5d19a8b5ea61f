// Start point values of the machining operations of the active plan.
#pragma once

int KvChangeStPtCmd(int idData);
int KvChangeStPtInitAft(int idData);
