// The hole machining form: the command that shows and loads it, and its callbacks.
#pragma once

int KvHoleCAMCmd(int);
int KvHoleCAMFunc(int event);
int KvHoleCAMCb(char* form, int field, int value);
// Fills the form: tool sections, the kept values, the NC editor; field 1 off, field 45 hidden.
void LoadHoleCamForm();
