// The electrode stock table (LoadElecDb in the loaded plug-in) and its lookups.
#include <dlfcn.h>

#include <cmath>
#include <limits>

#include "FuzzSupport.h"
#include "ostrel/hostctl.h"

namespace {

using LoadFn = int (*)();
using LookupFn = double (*)(int, double, double);

struct Plugin {
  LoadFn load = nullptr;
  LookupFn lookup = nullptr;

  // Loaded once: its table lives as long as the plug-in, and a load adds to it.
  Plugin() {
    fuzz::ResetHost();
    std::string err;
    const std::string file = fuzz::ElectrodePlugin();
    if (ostrel::LoadPlugin(file, &err) != 0) fuzz::Broken("the electrode plug-in does not load: " + err);
    void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    load = lib ? reinterpret_cast<LoadFn>(dlsym(lib, "LoadElecDb")) : nullptr;
    lookup = lib ? reinterpret_cast<LookupFn>(dlsym(lib, "LookupElecDb")) : nullptr;
    if (!load || !lookup) fuzz::Broken("the electrode plug-in has no stock table");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Plugin plugin;
  fuzz::WriteInput(fuzz::Scratch() / "install" / "Vemra" / "db" / "elec_db.dat", data, size);
  if (plugin.load() != 0) fuzz::Broken("the stock table in place cannot be read");
  const double inf = std::numeric_limits<double>::infinity();
  for (int mode : {1, 2})
    for (double a : {0.0, 30.0, -1.0, 1e308, inf, std::nan("")})
      for (double b : {0.0, 50.0, 1e308})
        (void)plugin.lookup(mode, a, b);
  return 0;
}
