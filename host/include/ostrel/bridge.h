// What the platform substitutes ask of the host: its log and its queue of scripted answers.
#pragma once

#include "ostrel/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Appends one line to the host's log under a channel ("msgbox", "shell", "excel", ...).
OSTREL_API void ostrelLog(const char* channel, const char* text);

// Takes the next scripted answer for a dialog of the given kind ("msgbox", "response",
// "filedialog"); returns 1 and fills the answer when one was queued, 0 otherwise.
OSTREL_API int ostrelNextAnswer(const char* kind, char* answer, int size);

// The system clipboard: the platform's clipboard calls hand their content to the host, which
// keeps one copy for everyone. Format 0 empties it; 2 (a bitmap) keeps the BMP file's bytes.
OSTREL_API void ostrelClipboardPut(int format, const void* data, int size);

#ifdef __cplusplus
}
#endif
