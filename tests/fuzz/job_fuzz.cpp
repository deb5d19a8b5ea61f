// The job runner: any text as a job file, run in a fresh session inside the scratch folder.
// Path separators are taken out first, so that no step reads or writes outside it, and only
// the electrode plug-in can be loaded.
#include <unistd.h>

#include <sstream>

#include "FuzzSupport.h"
#include "jobs.h"
#include "ostrel/hostctl.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ostrel::jobs::JobOptions options = [] {
    const fs::path plugins = fuzz::Scratch() / "plugins";
    fs::create_directories(plugins);
    fs::create_symlink(fuzz::ElectrodePlugin(), plugins / "KV_ElecUtil.so");
    ostrel::jobs::JobOptions o;
    o.outDir = (fuzz::Scratch() / "out").string();
    o.baseDir = o.outDir;
    o.pluginDir = plugins.string();
    return o;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '/' || c == '\\') c = '_';
  fuzz::ResetHost();
  std::ostringstream out, err;
  ostrel::jobs::RunJobText(text, "fuzz.job", options, out, err);
  ostrel::EndAllCommands();
  ostrel::UnloadAllPlugins();
  return 0;
}
