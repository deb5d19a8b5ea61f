// The geometry readers as the runner's "open" and "import" reach them, built once per reader
// (GEOMETRY_READER: 0 part file, 1 STEP, 2 IGES): whatever the file holds, the host goes on,
// and a damaged file is the call's error.
#include <cstdlib>

#include "FuzzSupport.h"
#include "ostrel/modelctl.h"

namespace {

struct Reader {
  const char* file;
  int (*read)(const std::string&, std::string*);
};

constexpr Reader kReaders[] = {{"in.o7", ostrel::OpenPart}, {"in.stp", ostrel::ImportStep}, {"in.igs", ostrel::ImportIges}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Reader& reader = kReaders[GEOMETRY_READER];
  static const std::string path = [] {
    // A hanging input must cost seconds, not the host's default minutes.
    setenv("OSTREL_READ_TIME_LIMIT", "5", 0);
    fuzz::ResetHost();
    return (fuzz::Scratch() / reader.file).string();
  }();
  fuzz::WriteInput(path, data, size);
  ostrel::NewPart("Fuzz");
  std::string err;
  reader.read(path, &err);
  return 0;
}
