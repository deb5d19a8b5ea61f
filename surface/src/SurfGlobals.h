// State of the surface plug-in while it is loaded: its form variables, its settings object
// and the one setting of the section "Surface".
#pragma once

#include <string>

#include "Registry.h"

// Form variables, registered with the host by name.
extern int VgSmartSfTrimType;    // 0: picks in field 3, else in field 1
extern int VgSmartSfTrimCheck;   // handed to the trim feature as its retry flag
extern int VgKvSrfCopyColor;     // 1: copies get the marking colour; kept as "KeepColor"
extern int VgKvCheckSrfAction;   // the form's own; no command reads it
extern int VgKvFillingHoleType;  // 0 a hole by its edge, 1 enlarge and divide, else the copy method

extern CKVRegistry gKVRegistry;

// Faces that repeat each other compare within this, given in single precision as it always was.
inline const double kSameFaceTol = static_cast<double>(0.2f);

// SOFTWARE\VEMRA\Surface\ (each part ended by one backslash).
std::string GetSettingKeyPath();
// "KeepColor" from the current user's key, else from the local machine's when the user's key
// cannot be opened; value stays when nothing (or a value of another type) is read.
void RegReadSetting(int* value);
// "KeepColor" into the current user's key, created when missing.
void RegWriteSetting(int value);
