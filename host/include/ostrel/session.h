// Session family of the cvx interface: registration of names, language and folders,
// host memory, the message line and the quiet switches.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
#define OSTREL_DEFAULT(value) = value
extern "C" {
#else
#define OSTREL_DEFAULT(value)
#endif

// Registered functions are called by the host as follows:
//   command, Init, InitAft, EO, Term and sub-command functions: int f(int idData)
//     (Init, InitAft and Term receive 0; form functions may receive -3 when their form ends);
//   field callbacks: int f(char* form, int field, int idData).
typedef int (*vxCmdFunc)(int idData);
typedef int (*vxCmdCallbackFunc)(char* form, int field, int idData);

OSTREL_API int cvxCmdFunc(const char* name, void* func, double arg);      // in: name, function; 0.0
OSTREL_API int cvxCmdCallback(const char* name, void* func);              // in: name, callback
OSTREL_API int cvxCmdVariable(const char* name, void* address);           // in: name, address of the global
OSTREL_API int cvxCmdFuncUnload(const char* name);
OSTREL_API int cvxCmdVariableUnload(const char* name);

OSTREL_API void cvxLangGet(char* lang);        // out: language text, at most 39 characters + NUL
OSTREL_API void cvxPathInstall(char* path);    // out: install folder ending with a separator, < 256
// out path[256]: the user's own folder, without a closing separator (OSTREL_USER_FOLDER, else HOME).
OSTREL_API void cvxPathUserFolder(char* path);

// Host memory: arrays handed out by the host are freed by the receiver with cvxMemFree.
OSTREL_API void* cvxMemAlloc(int bytes);       // a 0-byte request returns a freeable pointer
OSTREL_API void cvxMemZero(void* p, int bytes);
OSTREL_API void cvxMemFree(void* p);           // null is harmless; takes the pointer itself

OSTREL_API void cvxMsgDisp(const char* text);  // message line: each text replaces the last
// Progress bar: 0..100 shows it at that value (clamped), -1 closes it. Logged under "progress".
OSTREL_API void cvxProgress(int percent);

OSTREL_API void cvxErrDisable(void);
OSTREL_API void cvxErrEnable(void);
OSTREL_API void cvxMsgDisable(void);
OSTREL_API void cvxMsgEnable(void);
OSTREL_API void cvxPromptDisable(void);
OSTREL_API void cvxPromptEnable(void);

// Dialogs. There are no windows here: each call is logged under "msgbox", "response" or
// "filedialog" with its texts, and its answer is the next one scripted for that kind
// (ostrel::QueueAnswer), else the default stated below.

// The host's message box: kind and option choose buttons and icon; text2 and text3 may be
// null. → the button code: 1 for the first button (OK, Yes), -1 for declining (No, Cancel).
// A scripted answer is an integer code or one of "ok", "yes" (1), "no", "cancel" (-1);
// without one the answer is 1. out answer (may be null): the same code.
OSTREL_API int cvxMessageBox(int kind, int option, const char* title, const char* text1,
                             const char* text2 OSTREL_DEFAULT(0), const char* text3 OSTREL_DEFAULT(0),
                             int reserved OSTREL_DEFAULT(0), int* answer OSTREL_DEFAULT(0));

// The host's response prompt: mode 1 informs, mode 2 asks yes or no. → 1 yes / OK, 0 no.
// A scripted answer is "yes", "ok", "1" or "no", "cancel", "0". Without one, mode 2 answers
// no (so an unattended run replaces and clears nothing) and every other mode 1.
OSTREL_API int cvxGetResponse(int mode, const char* text);

// The host's file dialog: mode 0 save, 1 open; title; initial name or folder (may be null);
// filter ("Excel (*.xlsx)|*.xlsx|" or "*.xlsx"). out path[256]: the chosen path, empty when
// cancelled. → 0 chosen, 1 cancelled. A scripted answer is the path ("" or "cancel" cancels;
// a path of more than 255 characters cancels and is logged); without one the dialog is
// cancelled.
OSTREL_API int cvxGetFile(int mode, const char* title, const char* initial, const char* filter,
                          char* path);

#ifdef __cplusplus
}
#endif
