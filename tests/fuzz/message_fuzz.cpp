// The message file reader (KVOT_Lib): any bytes, read in each language the host can have.
#include "FuzzSupport.h"
#include "MessageTable.h"
#include "ostrel/hostctl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    fuzz::ResetHost();
    return (fuzz::Scratch() / "Vemra.msg").string();
  }();
  fuzz::WriteInput(path, data, size);
  for (const char* language : {"English", "Korean", "Chinese-simplified"}) {
    ostrel::SetLanguage(language);
    MessageTable table;
    LoadMessageFile(table, path.c_str());
    for (const auto& [number, text] : table)
      if (GetMsg(table, number).empty()) fuzz::Broken("message " + std::to_string(number) + " reads empty");
  }
  return 0;
}
