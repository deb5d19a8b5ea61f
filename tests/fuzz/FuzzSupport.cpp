/*
 * Builds one scratch folder per process and points the host's registry, drive and time settings at
 * it through environment variables. The first call of Scratch() makes the tree and registers its
 * removal at exit; later calls return the same path. ResetHost goes through Scratch(), so the
 * variables are set before the session is reset.
 */
#include "FuzzSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "ostrel/hostctl.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

fs::path MakeScratch() {
  fs::path base = fs::exists("/dev/shm") && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                          : fs::temp_directory_path();
  fs::path root = base / ("ostrel-fuzz-" + std::to_string(getpid()));
  // An earlier process with the same id may have left its folder, since the abort() in Broken runs
  // no exit handlers.
  fs::remove_all(root);
  fs::create_directories(root / "install");
  fs::create_directories(root / "registry");
  fs::create_directories(root / "out");
  const fs::path product = fs::path(OSTREL_INSTALL_DIR) / "Vemra";
  if (fs::exists(product)) fs::copy(product, root / "install" / "Vemra", fs::copy_options::recursive);
  // Made even when no product folder was copied: WriteInput creates a file but not the folders
  // above it.
  fs::create_directories(root / "install" / "Vemra" / "db");
  setenv("OSTREL_REGISTRY_DIR", (root / "registry").c_str(), 1);
  for (char d = 'C'; d <= 'Z'; ++d) {
    fs::path drive = root / (std::string("drive") + d);
    setenv((std::string("OSTREL_DRIVE_") + d).c_str(), drive.c_str(), 1);
  }
  setenv("OSTREL_TIME_SCALE", "0", 1);
  unsetenv("OSTREL_SHELL_RUN");
  unsetenv("OSTREL_EXCEL_OPEN");
  return root;
}

// Never destroyed, so that the exit handler that removes the folder still knows its name after
// the statics are gone.
const fs::path* scratch = nullptr;
pid_t scratchOwner = 0;

void RemoveScratch() {
  if (!scratch || getpid() != scratchOwner) return;  // a child of the harness leaves it
  // The error_code form reports a failure without throwing; an exception leaving an exit handler
  // would end in std::terminate.
  std::error_code ec;
  fs::remove_all(*scratch, ec);
}

}  // namespace

const fs::path& Scratch() {
  if (!scratch) {
    scratch = new fs::path(MakeScratch());
    scratchOwner = getpid();
    std::atexit(RemoveScratch);
  }
  return *scratch;
}

void ResetHost() { ostrel::ResetSession((Scratch() / "install").string()); }

std::string ElectrodePlugin() {
  static const std::string file = [] {
    std::string path = std::string(OSTREL_INSTALL_DIR) + "/KV_ElecUtil.so";
    // RTLD_NOW binds functions at once, so an unresolved one fails here and not in the middle of
    // an input.
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) Broken(std::string("no plug-in: ") + dlerror());
    return path;
  }();
  return file;
}

void WriteInput(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
