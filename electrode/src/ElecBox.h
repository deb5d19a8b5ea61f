// The electrode blank box command KvElecBox2 and its form's callbacks.
#pragma once

// Field states of the form KvElecBox2 from the form variables.
void ElecBox2FieldStates();

extern "C" {
int KvElecBox2Init(int idData);
int KvElecBox2InitAft(int idData);
int KvElecBox2EO(int idData);
int KvElecBox2(int idData);
int KvElecBoxSettingCb(char* form, int field, int idData);
int KvElecBox2Cb(char* form, int field, int idData);
int KvElecBox2OriCb(char* form, int field, int idData);
}
