// Small helpers outside the model: the view capture, the snipping tool, the product folders
// and the help documents.
#pragma once

int KvCaptureCmd(int idData);
int KvExeSnipToolCmd(int idData);
int KvOpenCmd(int idData);
int KvOpenSCCmd(int idData);
int KvElecManual(int idData);
int KvBasicManual(int idData);
int KvModelingManual(int idData);
