// Control of the host session by the job runner and the tests (never by plug-ins).
#pragma once

#include <string>
#include <vector>

#include "ostrel/types.h"

namespace ostrel {

// Starts a fresh session: no plug-in, no registered name, an empty active part,
// empty message line, logs and answer queues. installDir ends with '/' or not; the host adds it.
OSTREL_API void ResetSession(const std::string& installDir, const std::string& language = "English");
OSTREL_API void SetLanguage(const std::string& language);

// Loads a plug-in library by its file path and calls its KV_<name>Init export
// (the export name is taken from the file name: KV_ElecUtil.so -> KV_ElecUtilInit).
// Returns 0 on success; err receives the reason otherwise.
OSTREL_API int LoadPlugin(const std::string& path, std::string* err = nullptr);
// Calls the Exit export and closes the library. Returns 0 on success.
OSTREL_API int UnloadPlugin(const std::string& path, std::string* err = nullptr);
OSTREL_API void UnloadAllPlugins();

// Registered names (for tests and the job runner).
OSTREL_API std::vector<std::string> RegisteredFunctions();
OSTREL_API std::vector<std::string> RegisteredCallbacks();
OSTREL_API std::vector<std::string> RegisteredVariables();
OSTREL_API void* VariableAddress(const std::string& name);  // null when not registered

// Message line and log.
OSTREL_API std::string MessageLine();                   // the last text of cvxMsgDisp
OSTREL_API std::vector<std::string> Messages();         // every text of cvxMsgDisp, in order
OSTREL_API std::vector<std::string> Log();              // every "channel: text" line of the log
OSTREL_API void ClearLog();

// Scripted answers for message boxes ("msgbox"), response prompts ("response") and
// file dialogs ("filedialog"), taken in order.
OSTREL_API void QueueAnswer(const std::string& kind, const std::string& answer);

}  // namespace ostrel
