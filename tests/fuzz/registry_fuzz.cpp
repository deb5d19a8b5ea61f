// The registry store: any bytes as the file of HKEY_CURRENT_USER. What can be read of it must
// survive a write, and a value of any name written must come back as it went in.
#include <cstring>
#include <map>
#include <vector>

#include "FuzzSupport.h"
#include "ostrel/hostctl.h"
#include "win32.h"

namespace fs = std::filesystem;

namespace {

const char kKey[] = "SOFTWARE\\VEMRA\\Elec";

struct Read {
  LONG rc = 0;
  DWORD type = 0;
  std::vector<BYTE> data;
  bool operator==(const Read&) const = default;
};

Read Get(const char* key, const std::string& name) {
  Read r;
  HKEY k = nullptr;
  r.rc = RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k);
  if (r.rc != ERROR_SUCCESS) return r;
  DWORD size = 0;
  r.rc = RegQueryValueExA(k, name.c_str(), nullptr, &r.type, nullptr, &size);
  if (r.rc == ERROR_SUCCESS) {
    r.data.resize(size);
    r.rc = RegQueryValueExA(k, name.c_str(), nullptr, &r.type, r.data.data(), &size);
  }
  RegCloseKey(k);
  return r;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

void Set(const std::string& key, const std::string& name, DWORD type, const std::vector<BYTE>& data) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  if (rc == ERROR_SUCCESS) rc = RegSetValueExA(k, name.c_str(), 0, type, data.data(), DWORD(data.size()));
  if (k) RegCloseKey(k);
  if (rc != ERROR_SUCCESS) fuzz::Broken("writing a value failed with " + std::to_string(rc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path store = fuzz::Scratch() / "registry" / "HKCU.reg";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(store.parent_path(), ec)) fs::remove(e.path(), ec);
  ostrel::ClearLog();
  fuzz::WriteInput(store, data, size);

  // The names the seeds use, read before and after the writes below.
  const std::vector<std::string> names = {"", "A", "MoldName", "CaptureWidth", "Blob", "a\nb"};
  std::map<std::string, Read> before;
  for (const std::string& n : names) before[n] = Get(kKey, n);

  // A name from the end of the input (any bytes a C string holds), a value from its start.
  std::string name;
  for (size_t i = size > 24 ? size - 24 : 0; i < size; ++i)
    if (data[i]) name += static_cast<char>(data[i]);
  std::vector<BYTE> head(data, data + std::min<size_t>(size, 32));
  std::vector<BYTE> text;
  for (BYTE b : head)
    if (b) text.push_back(b);
  text.push_back(0);
  const size_t logged = ostrel::Log().size();
  // The same name as a key below the known one ('\' in it makes a path of keys).
  const std::string key = std::string(kKey) + "\\" + name;
  Set(kKey, name, REG_SZ, text);
  Set(kKey, name + "~", REG_BINARY, head);
  Set(key, "InKey", REG_SZ, text);

  if (Get(kKey, name) != Read{ERROR_SUCCESS, REG_SZ, text}) fuzz::Broken("a text value does not come back");
  if (Get(kKey, name + "~") != Read{ERROR_SUCCESS, REG_BINARY, head}) fuzz::Broken("a binary value does not come back");
  if (Get(key.c_str(), "InKey") != Read{ERROR_SUCCESS, REG_SZ, text}) fuzz::Broken("a value in a key of that name does not come back");
  for (const std::string& n : names)
    if (!SameName(n, name) && !SameName(n, name + "~") && Get(kKey, n) != before[n])
      fuzz::Broken("a write changed the value '" + n + "'");
  if (ostrel::Log().size() != logged) fuzz::Broken("a store written here reads as damaged: " + ostrel::Log().back());
  return 0;
}
