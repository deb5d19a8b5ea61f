// What the fuzz harnesses share: a scratch folder for the whole process, with the host's
// install folder, registry and drives inside it, and the input written where a reader finds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Each harness defines the libFuzzer entry point; the replay program calls it for every file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The scratch folder: install/ (a copy of the product folder), registry/, drive folders,
// out/. Made on first use, in memory where the system has such a folder, removed at exit.
// The settings of the platform (registry, drives, time scale) point into it.
const std::filesystem::path& Scratch();

// A fresh host session over the scratch install folder.
void ResetHost();

// The electrode plug-in's file, kept mapped for the life of the process: the host unloads
// plug-ins, and libFuzzer reads the coverage counters of every library it has seen.
std::string ElectrodePlugin();

// Writes the input to path (created or replaced).
void WriteInput(const std::filesystem::path& path, const uint8_t* data, size_t size);

// Stops the process so that the fuzzer keeps the input: a reader broke a promise that is no
// crash (a value written is not read back, a saved workbook does not open, ...).
[[noreturn]] void Broken(const std::string& what);

}  // namespace fuzz
