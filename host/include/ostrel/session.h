// Session family of the cvx interface: registration of names, language and folders,
// host memory, the message line and the quiet switches.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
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

// Host memory: arrays handed out by the host are freed by the receiver with cvxMemFree.
OSTREL_API void* cvxMemAlloc(int bytes);       // a 0-byte request returns a freeable pointer
OSTREL_API void cvxMemZero(void* p, int bytes);
OSTREL_API void cvxMemFree(void* p);           // null is harmless; takes the pointer itself

OSTREL_API void cvxMsgDisp(const char* text);  // message line: each text replaces the last

OSTREL_API void cvxErrDisable(void);
OSTREL_API void cvxErrEnable(void);
OSTREL_API void cvxMsgDisable(void);
OSTREL_API void cvxMsgEnable(void);
OSTREL_API void cvxPromptDisable(void);
OSTREL_API void cvxPromptEnable(void);

#ifdef __cplusplus
}
#endif
