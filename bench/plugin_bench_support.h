// A fresh host with one plug-in loaded, for the benches that time a plug-in's own functions.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

namespace bench {

// A new session and an empty model with the registry and drive C: in folders below dir (made
// anew, with a "work" folder beside them), and the plug-in loaded. Its library handle, which the
// host keeps loaded; null when it does not load.
inline void* FreshHostWithPlugin(const char* plugin, const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::remove_all(dir);
  for (const char* sub : {"registry", "driveC", "work"}) fs::create_directories(dir / sub);
  setenv("OSTREL_REGISTRY_DIR", (dir / "registry").c_str(), 1);
  setenv("OSTREL_DRIVE_C", (dir / "driveC").c_str(), 1);
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(OSTREL_INSTALL_DIR);
  ostrel::ResetModel();
  const std::string lib = (fs::path(OSTREL_INSTALL_DIR) / (std::string(plugin) + ".so")).string();
  if (ostrel::LoadPlugin(lib) != 0) return nullptr;
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle;
}

// A function the loaded library exports, null when it has none.
template <class Fn>
Fn PluginFunction(void* handle, const char* name) {
  return handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
}

// Writes an attribute item of a shell.
inline void SetShellItem(int shell, const char* name, int kind, double num, const char* text = "") {
  svxAtItem item{};
  std::snprintf(item.name, sizeof item.name, "%s", name);
  std::snprintf(item.text, sizeof item.text, "%s", text);
  item.kind = kind;
  item.num = num;
  cvxShellAtItemSet(shell, 0, &item);
}

// Times run() in each iteration, with between() and a cleared log untimed after it; then the
// time per electrode of n, the complexity in n, and the plug-ins unloaded.
template <class Run, class Between>
void TimePerElectrode(benchmark::State& state, int n, Run run, Between between) {
  for (auto _ : state) {
    run();
    state.PauseTiming();
    between();
    ostrel::ClearLog();
    state.ResumeTiming();
  }
  state.counters["per_electrode"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(n);
  ostrel::UnloadAllPlugins();
}

}  // namespace bench
