// The geometry readers as the runner's "open" and "import" reach them, built once per reader
// (GEOMETRY_READER: 0 part file, 1 STEP, 2 IGES): whatever the file holds, the host goes on,
// and a damaged file is the call's error. A part file that opens saves, and what it saved
// opens again with the same records.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "ostrel/modelctl.h"

namespace {

struct Reader {
  const char* file;
  int (*read)(const std::string&, std::string*);
};

constexpr Reader kReaders[] = {{"in.o7", ostrel::OpenPart}, {"in.stp", ostrel::ImportStep}, {"in.igs", ostrel::ImportIges}};

// The entity records of a part file as its writer left them: after the first line, as many
// bytes as its "records" gives.
std::string Records(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t line = file.find('\n'), key = file.find("\"records\":");
  if (line == std::string::npos || key == std::string::npos || key > line) fuzz::Broken("a saved part has no records");
  return file.substr(line + 1, std::strtoull(file.c_str() + key + 10, nullptr, 10));
}

void SavesAndOpensAgain() {
  static const std::string again = (fuzz::Scratch() / "again.o7").string();
  std::string err;
  if (ostrel::SavePart(again, &err) != 0) fuzz::Broken("a part that opened does not save: " + err);
  const std::string records = Records(again);
  if (ostrel::OpenPart(again, &err) != 0) fuzz::Broken("a saved part does not open: " + err);
  if (ostrel::SavePart(again, &err) != 0 || Records(again) != records)
    fuzz::Broken("a saved part does not save the same records again: " + err);
}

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
  if (reader.read(path, &err) == 0 && GEOMETRY_READER == 0) SavesAndOpensAgain();
  return 0;
}
