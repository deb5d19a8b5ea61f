// Where the registry substitute keeps its two stores.
#pragma once

#include <string>

#include "win32.h"

namespace platform {

// The store file of a root key (HKCU.reg, HKLM.reg in OSTREL_REGISTRY_DIR, default
// $HOME/.ostrel/registry); "" for another root or when no folder can be found.
std::string RegistryFile(HKEY root);

}  // namespace platform
