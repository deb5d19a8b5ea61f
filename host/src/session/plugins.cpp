// Plug-in libraries: dlopen, the KV_<Name>Init / KV_<Name>Exit exports, dlclose.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "ostrel/hostctl.h"
#include "session/host_internal.h"
#include "session/state.h"

namespace ostrel {

namespace fs = std::filesystem;

using PluginEntry = int (*)();

// The text is logged in any case, so err may be null, as it is from UnloadAllPlugins.
static void SetErr(std::string* err, const std::string& text) {
  AppendLog("plugin", text);
  if (err) *err = text;
}

// Gives different spellings of one path the same form, so "a/../b/x.so" matches "b/x.so". The weak
// variant also takes paths that do not exist.
static std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  return ec ? path : p.string();
}

// A loaded plug-in is found by its path or by its bare name.
static std::vector<LoadedPlugin>::iterator FindPlugin(const std::string& pathOrName) {
  auto& list = State().plugins;
  std::string canon = Canonical(pathOrName);
  return std::find_if(list.begin(), list.end(), [&](const LoadedPlugin& p) {
    return p.path == canon || p.name == pathOrName;
  });
}

static int CallEntry(void* handle, const std::string& symbol, std::string* err) {
  auto entry = reinterpret_cast<PluginEntry>(dlsym(handle, symbol.c_str()));
  if (!entry) {
    SetErr(err, "export " + symbol + " not found");
    return 1;
  }
  AppendLog("call", symbol + "()");
  // A throw from the entry becomes -1 and so counts as a failure like another nonzero result.
  int rc = Guarded(symbol.c_str(), -1, [&] { return entry(); });
  if (rc != 0) {
    SetErr(err, symbol + " returned " + std::to_string(rc));
    return 1;
  }
  return 0;
}

static bool InLibrary(const void* address, const void* base) {
  Dl_info info{};
  return address && dladdr(address, &info) && info.dli_fbase == base;
}

// Names still registered into a library that is going away would dangle; they are dropped
// and logged, since calling them later would jump into unmapped code.
static void DropNamesOf(const LoadedPlugin& p) {
  auto& s = State();
  for (auto it = s.names.begin(); it != s.names.end();) {
    if (InLibrary(it->second.func, p.base)) {
      AppendLog("plugin", p.name + " left " + it->first + " registered; dropped");
      // erase hands back the next position, so this branch must not advance as well.
      it = s.names.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = s.variables.begin(); it != s.variables.end();) {
    if (InLibrary(it->second, p.base)) {
      AppendLog("plugin", p.name + " left variable " + it->first + " registered; dropped");
      it = s.variables.erase(it);
    } else {
      ++it;
    }
  }
}

int LoadPlugin(const std::string& path, std::string* err) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    SetErr(err, "no plug-in file " + path);
    return 1;
  }
  if (FindPlugin(path) != State().plugins.end()) {
    SetErr(err, "plug-in already loaded: " + path);
    return 1;
  }
  LoadedPlugin p;
  p.path = Canonical(path);
  // The stem names the exports: "KV_Gear.so" must offer KV_GearInit and KV_GearExit.
  p.name = fs::path(path).stem().string();
  // Clears an older error, so that the text read after a failure belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
  // the symbols of one plug-in from serving another.
  p.handle = dlopen(p.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!p.handle) {
    const char* why = dlerror();
    SetErr(err, "cannot load " + path + ": " + (why ? why : "unknown reason"));
    return 1;
  }
  std::string init = p.name + "Init", exit = p.name + "Exit";
  void* initSym = dlsym(p.handle, init.c_str());
  // Both exports are checked before the plug-in is listed, since Unload will need Exit.
  if (!initSym || !dlsym(p.handle, exit.c_str())) {
    SetErr(err, path + " has no export " + (initSym ? exit : init));
    dlclose(p.handle);
    return 1;
  }
  Dl_info info{};
  if (dladdr(initSym, &info)) p.base = info.dli_fbase;
  State().plugins.push_back(p);
  AppendLog("plugin", "loaded " + p.path);
  // A failing Init leaves the library loaded, so that Exit can still take its names back.
  return CallEntry(p.handle, init, err);
}

static int Unload(std::vector<LoadedPlugin>::iterator it, std::string* err) {
  // A copy, because the erase below destroys the listed element.
  LoadedPlugin p = *it;
  State().plugins.erase(it);
  // The order matters: Exit needs the code mapped and may take back its own names, and DropNamesOf
  // asks dladdr about addresses that are known only until dlclose. A failing Exit does not stop
  // the unloading; its result is returned.
  int rc = CallEntry(p.handle, p.name + "Exit", err);
  DropNamesOf(p);
  dlclose(p.handle);
  AppendLog("plugin", "unloaded " + p.path);
  return rc;
}

int UnloadPlugin(const std::string& path, std::string* err) {
  auto it = FindPlugin(path);
  if (it == State().plugins.end()) {
    SetErr(err, "plug-in not loaded: " + path);
    return 1;
  }
  return Unload(it, err);
}

void UnloadAllPlugins() {
  // The last loaded goes first. Unload removes the entry before calling Exit, so the loop ends
  // even when an Exit fails.
  auto& list = State().plugins;
  while (!list.empty()) Unload(list.end() - 1, nullptr);
}

std::vector<std::string> LoadedPlugins() {
  std::vector<std::string> out;
  for (const auto& p : State().plugins) out.push_back(p.name);
  return out;
}

}  // namespace ostrel
