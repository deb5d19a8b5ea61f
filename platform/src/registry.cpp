// The registry substitute: each root key is one text file in the registry export format.
// Nothing is cached: every call reads its store afresh, so plug-ins carrying their own copy
// of this library, and a second host session in the same process, see the same registry.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/registry.h"
#include "platform/savefile.h"
#include "win32.h"

namespace platform {
namespace {

using detail::Env;
using detail::Log;

const char kHeader[] = "Windows Registry Editor Version 5.00";

enum class Hive { CurrentUser, LocalMachine };

const char* HiveName(Hive h) { return h == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE"; }
const char* HiveFile(Hive h) { return h == Hive::CurrentUser ? "HKCU.reg" : "HKLM.reg"; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

struct Key {
  std::string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Key>> children;
  bool readOnly = false;  // read from a damaged store that could not be kept aside

  Key* Child(const std::string& n) {
    for (auto& c : children)
      if (SameName(c->name, n)) return c.get();
    return nullptr;
  }
  Key* ChildOrNew(const std::string& n, bool* created = nullptr) {
    if (Key* c = Child(n)) return c;
    children.push_back(std::make_unique<Key>());
    children.back()->name = n;
    if (created) *created = true;
    return children.back().get();
  }
  Value* Find(const std::string& n) {
    for (auto& v : values)
      if (SameName(v.name, n)) return &v;
    return nullptr;
  }
};

// Splits a key path at '\'; empty parts (a trailing separator, as the settings classes
// write) are skipped.
std::vector<std::string> SplitKeyPath(const char* path) {
  std::vector<std::string> parts;
  if (!path) return parts;
  std::string cur;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

Key* Walk(Key& root, const std::vector<std::string>& path) {
  Key* k = &root;
  for (const auto& part : path) {
    k = k->Child(part);
    if (!k) return nullptr;
  }
  return k;
}

// ---- Names the export format cannot hold as they are ---------------------------------------
// A line break would end the line it is written on. Value names are quoted, so they take the
// escapes "\n" and "\r" beside "\\" and "\""; key names are separated by '\', so a key name
// carries a control character as "%0a", and a '%' that two hex digits follow as "%25".
// Every other name is written as it is, so ordinary stores read the same as ever.

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// Two hex digits at s[i] and s[i + 1].
bool HexPairAt(const std::string& s, size_t i) {
  return i + 1 < s.size() && HexDigit(s[i]) >= 0 && HexDigit(s[i + 1]) >= 0;
}

std::string EscapeKeyName(const std::string& name) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsControl(c) || (c == '%' && HexPairAt(name, i + 1))) {
      std::snprintf(buf, sizeof buf, "%%%02x", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeKeyName(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && HexPairAt(text, i + 1)) {
      out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- Parsing the export format ----------------------------------------------------------

struct ParseError {
  int line;
  std::string reason;
};

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& s, size_t& pos, std::string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < s.size()) {
    char c = s[pos++];
    if (c == '"') return true;
    if (c == '\\') {
      if (pos >= s.size()) return false;
      char e = s[pos++];
      if (e == 'n') {
        out += '\n';
      } else if (e == 'r') {
        out += '\r';
      } else if (e == '\\' || e == '"') {
        out += e;
      } else {
        return false;
      }
    } else {
      out += c;
    }
  }
  return false;
}

// One to eight hex digits.
bool ParseHex32(const std::string& s, uint32_t& out) {
  if (s.empty() || s.size() > 8) return false;
  out = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    out = out * 16 + uint32_t(d);
  }
  return true;
}

bool ParseHexBytes(const std::string& s, std::vector<BYTE>& out) {
  out.clear();
  size_t i = 0;
  auto skipBlank = [&] { while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i; };
  skipBlank();
  if (i == s.size()) return true;
  for (;;) {
    skipBlank();
    int hi = i < s.size() ? HexDigit(s[i]) : -1;
    int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    if (hi < 0 || lo < 0) return false;
    out.push_back(BYTE(hi * 16 + lo));
    i += 2;
    skipBlank();
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
  }
}

std::string TrimEnd(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  return lines;
}

// The key a key line names, created in root; nullptr with a reason for a line that names none.
Key* ParseKeyLine(const std::string& line, Hive hive, Key& root, std::string& reason) {
  if (line.back() != ']' || line.size() < 3 || line[1] == '-') {
    reason = "bad key line";
    return nullptr;
  }
  std::vector<std::string> parts;
  std::string cur;
  for (size_t c = 1; c + 1 < line.size(); ++c) {
    if (line[c] == '\\') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += line[c];
    }
  }
  parts.push_back(cur);
  if (!SameName(parts[0], HiveName(hive))) {
    reason = "key of another root";
    return nullptr;
  }
  for (size_t p = 1; p < parts.size(); ++p) {
    if (parts[p].empty()) {
      reason = "empty key name";
      return nullptr;
    }
  }
  Key* k = &root;
  for (size_t p = 1; p < parts.size(); ++p) k = k->ChildOrNew(UnescapeKeyName(parts[p]));
  return k;
}

// A hex list goes on over lines that end with '\'; a line that starts a key or a value
// is never part of it. i ends on the last line the value takes.
bool JoinHexLines(const std::vector<std::string>& lines, size_t& i, std::string& bytes) {
  while (!bytes.empty() && bytes.back() == '\\') {
    bytes.pop_back();
    if (i + 1 >= lines.size()) return false;
    const std::string next = TrimEnd(lines[i + 1]);
    if (next.empty() || next[0] == '[' || next[0] == '"' || next[0] == '@') return false;
    ++i;
    bytes += next;
  }
  return true;
}

// The value of a value line; false with a reason for a line that holds none.
bool ParseValueLine(const std::vector<std::string>& lines, size_t& i, const std::string& line,
                    Value& v, std::string& reason) {
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (!ReadQuoted(line, pos, v.name)) {
    reason = "bad value name";
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') {
    reason = "no '=' after the name";
    return false;
  }
  const std::string data = line.substr(pos + 1);
  if (!data.empty() && data[0] == '"') {
    size_t q = 0;
    std::string s;
    if (!ReadQuoted(data, q, s) || q != data.size()) {
      reason = "bad text value";
      return false;
    }
    v.type = REG_SZ;
    v.data.assign(s.begin(), s.end());
    v.data.push_back(0);
    return true;
  }
  if (data.rfind("dword:", 0) == 0) {
    uint32_t n = 0;
    if (data.size() != 6 + 8 || !ParseHex32(data.substr(6), n)) {
      reason = "bad dword value";
      return false;
    }
    v.type = REG_DWORD;
    for (int b = 0; b < 4; ++b) v.data.push_back(BYTE((n >> (8 * b)) & 0xFF));
    return true;
  }
  if (data.rfind("hex", 0) != 0) {
    reason = "unknown value form";
    return false;
  }
  const size_t colon = data.find(':');
  if (colon == std::string::npos) {
    reason = "bad hex value";
    return false;
  }
  const std::string kind = data.substr(3, colon - 3);
  if (kind.empty()) {
    v.type = REG_BINARY;
  } else {
    uint32_t t = 0;
    if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
        !ParseHex32(kind.substr(1, kind.size() - 2), t)) {
      reason = "bad hex value type";
      return false;
    }
    v.type = t;
  }
  std::string bytes = data.substr(colon + 1);
  if (!JoinHexLines(lines, i, bytes)) {
    reason = "hex list cut short";
    return false;
  }
  if (!ParseHexBytes(bytes, v.data)) {
    reason = "bad hex bytes";
    return false;
  }
  return true;
}

// Reads a store into root. A line that cannot be read is skipped with its reason in damage,
// and so are the values below a key line that cannot be read: they belong to no known key.
void ParseStore(const std::string& text, Hive hive, Key& root, std::vector<ParseError>& damage) {
  const std::vector<std::string> lines = SplitLines(text);
  size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size() || lines[i] != kHeader)
    damage.push_back({int(i + 1), "no header line"});
  else
    ++i;
  Key* current = nullptr;
  bool keyLost = false;  // the last key line could not be read
  for (; i < lines.size(); ++i) {
    const int lineNo = int(i + 1);
    const std::string line = TrimEnd(lines[i]);
    if (line.empty() || line[0] == ';') continue;
    std::string reason;
    if (line[0] == '[') {
      current = ParseKeyLine(line, hive, root, reason);
      keyLost = !current;
      if (!current) damage.push_back({lineNo, reason});
      continue;
    }
    if (line[0] != '"' && line[0] != '@') {
      damage.push_back({lineNo, "unreadable line"});
      continue;
    }
    Value v;
    if (!ParseValueLine(lines, i, line, v, reason)) {
      damage.push_back({lineNo, reason});
      continue;
    }
    if (!current) {
      damage.push_back({lineNo, keyLost ? "value of an unreadable key" : "value outside a key"});
      continue;
    }
    if (Value* old = current->Find(v.name)) {
      old->type = v.type;
      old->data = std::move(v.data);
    } else {
      current->values.push_back(std::move(v));
    }
  }
}

// ---- Writing the export format ----------------------------------------------------------

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\r') {
      out += "\\r";
      continue;
    }
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool PlainText(const Value& v) {
  if (v.type != REG_SZ || v.data.empty() || v.data.back() != 0) return false;
  for (size_t i = 0; i + 1 < v.data.size(); ++i)
    if (v.data[i] == 0 || v.data[i] == '\n' || v.data[i] == '\r') return false;
  return true;
}

void WriteValue(std::ostringstream& out, const Value& v) {
  std::string head = v.name.empty() ? std::string("@") : Quote(v.name);
  out << head << '=';
  char buf[16];
  if (PlainText(v)) {
    out << Quote(std::string(v.data.begin(), v.data.end() - 1)) << '\n';
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    uint32_t n = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 |
                 uint32_t(v.data[3]) << 24;
    std::snprintf(buf, sizeof buf, "%08x", n);
    out << "dword:" << buf << '\n';
  } else {
    std::string line = head + "=";
    if (v.type == REG_BINARY) {
      line += "hex:";
    } else {
      std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
      line += buf;
    }
    out << line.substr(head.size() + 1);
    size_t width = line.size();
    for (size_t i = 0; i < v.data.size(); ++i) {
      std::snprintf(buf, sizeof buf, "%02x", v.data[i]);
      out << buf;
      width += 2;
      if (i + 1 < v.data.size()) {
        out << ',';
        ++width;
        if (width > 76) {
          out << "\\\n  ";
          width = 2;
        }
      }
    }
    out << '\n';
  }
}

void WriteKey(std::ostringstream& out, const Key& k, const std::string& path, bool isRoot) {
  if (!isRoot || !k.values.empty()) {
    out << '[' << path << "]\n";
    for (const auto& v : k.values) WriteValue(out, v);
    out << '\n';
  }
  for (const auto& c : k.children) WriteKey(out, *c, path + "\\" + EscapeKeyName(c->name), false);
}

// ---- The store files --------------------------------------------------------------------

std::string StoreFolder() {
  std::string dir = Env("OSTREL_REGISTRY_DIR");
  if (!dir.empty()) return dir;
  std::string home = detail::Home();
  if (home.empty()) return "";
  return home + "/.ostrel/registry";
}

std::string StorePath(Hive h) {
  std::string dir = StoreFolder();
  if (dir.empty()) return "";
  if (dir.back() != '/') dir += '/';
  return dir + HiveFile(h);
}

std::string TimeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Writes the whole store to a temporary file in its folder and renames it into place.
LONG Save(Hive hive, const Key& root) {
  if (root.readOnly) return ERROR_REGISTRY_CORRUPT;
  std::string path = StorePath(hive);
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  std::string dir = path.substr(0, path.rfind('/'));
  if (!detail::MakeFolders(dir)) {
    Log("registry", "cannot create the registry folder " + dir + ": " + std::strerror(errno));
    return ERROR_CANTWRITE;
  }
  std::ostringstream out;
  out << kHeader << "\n\n";
  WriteKey(out, root, HiveName(hive), true);
  const std::string text = out.str();

  std::string cause;
  if (!SaveWhole(path, text.data(), text.size(), &cause)) {
    Log("registry", "cannot write " + path + ": " + cause);
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

// Keeps a copy of a damaged store beside it, under a name no other file has.
bool KeepAside(const std::string& path, const std::string& text, std::string& aside) {
  IgnoreFileSizeSignal();
  for (int n = 1; n < 100; ++n) {
    aside = path + ".damaged-" + TimeStamp() + (n > 1 ? "-" + std::to_string(n) : "");
    FILE* f = std::fopen(aside.c_str(), "wbx");
    if (!f) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = ok && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      const int e = errno;
      std::remove(aside.c_str());
      errno = e;
    }
    return ok;
  }
  errno = EEXIST;
  return false;
}

std::string DamageList(const std::vector<ParseError>& damage) {
  constexpr size_t kListed = 8;
  std::string list;
  for (size_t i = 0; i < damage.size() && i < kListed; ++i)
    list += (i ? ", line " : "line ") + std::to_string(damage[i].line) + " (" + damage[i].reason + ")";
  if (damage.size() > kListed) list += " and " + std::to_string(damage.size() - kListed) + " more";
  return list;
}

// Reads a store into root. A missing file is an empty store. Lines that cannot be read are
// skipped and the rest is kept: the file as it was is kept aside, logged, and the store is
// written again without them. Returns ERROR_SUCCESS or the error that stops the call.
LONG Load(Hive hive, Key& root) {
  root = Key{};
  root.name = HiveName(hive);
  std::string path = StorePath(hive);
  if (path.empty()) {
    Log("registry", "no folder for the registry: set OSTREL_REGISTRY_DIR or HOME");
    return ERROR_PATH_NOT_FOUND;
  }
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    if (errno == ENOENT) return ERROR_SUCCESS;
    Log("registry", "cannot read " + path + ": " + std::strerror(errno));
    return ERROR_CANTREAD;
  }
  std::string text;
  char buf[8192];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) text.append(buf, n);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    Log("registry", "cannot read " + path);
    return ERROR_CANTREAD;
  }
  std::vector<ParseError> damage;
  ParseStore(text, hive, root, damage);
  if (damage.empty()) return ERROR_SUCCESS;
  const std::string what = "damaged store " + path + ": " + DamageList(damage) + " skipped";
  std::string aside;
  if (!KeepAside(path, text, aside)) {
    // Rewriting it now would lose those lines for good: it stays as it is and is not written.
    Log("registry", what + "; it cannot be kept aside (" + std::strerror(errno) +
                        ") and is left as it is, read only");
    root.readOnly = true;
    return ERROR_SUCCESS;
  }
  Log("registry", what + "; the file as it was is kept as " + aside);
  Save(hive, root);
  return ERROR_SUCCESS;
}

// ---- Handles ----------------------------------------------------------------------------

constexpr uint32_t kMagic = 0x4b455931;  // "KEY1"

}  // namespace
}  // namespace platform

struct HKEY__ {
  uint32_t magic;
  platform::Hive hive;
  std::vector<std::string> path;
  REGSAM access;
};

namespace platform {
namespace {

struct Target {
  Hive hive;
  std::vector<std::string> path;
  REGSAM access;
};

// The hive, path and access behind a handle; false for a handle that is none of ours.
bool Resolve(HKEY h, Target& t) {
  if (h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE) {
    t = {h == HKEY_CURRENT_USER ? Hive::CurrentUser : Hive::LocalMachine, {}, KEY_ALL_ACCESS};
    return true;
  }
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (!h || (v >= 0x80000000u && v <= 0x800000FFu)) return false;
  if (h->magic != kMagic) return false;
  t = {h->hive, h->path, h->access};
  return true;
}

// The target of a handle with a sub key below it, and its store read afresh.
LONG LoadBelow(HKEY h, LPCSTR subKey, Target& t, Key& root) {
  if (!Resolve(h, t)) return ERROR_INVALID_HANDLE;
  for (auto& p : SplitKeyPath(subKey)) t.path.push_back(p);
  return Load(t.hive, root);
}

// The key of a handle in its store read afresh, when the handle grants what the call needs.
LONG LoadKey(HKEY h, REGSAM need, Target& t, Key& root, Key*& key) {
  if (!Resolve(h, t)) return ERROR_INVALID_HANDLE;
  if ((t.access & need) != need) return ERROR_ACCESS_DENIED;
  if (LONG rc = Load(t.hive, root); rc != ERROR_SUCCESS) return rc;
  key = Walk(root, t.path);
  return key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

HKEY NewHandle(Hive hive, std::vector<std::string> path, REGSAM access) {
  return new HKEY__{kMagic, hive, std::move(path), access};
}

// The names as stored, so a handle keeps the case the key was first written in.
std::vector<std::string> StoredNames(Key& root, const std::vector<std::string>& path) {
  std::vector<std::string> names;
  Key* k = &root;
  for (const auto& p : path) {
    k = k ? k->Child(p) : nullptr;
    names.push_back(k ? k->name : p);
  }
  return names;
}

}  // namespace

std::string RegistryFile(HKEY root) {
  if (root == HKEY_CURRENT_USER) return StorePath(Hive::CurrentUser);
  if (root == HKEY_LOCAL_MACHINE) return StorePath(Hive::LocalMachine);
  return "";
}

}  // namespace platform

using namespace platform;

extern "C" LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired,
                                 PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Target t;
  Key root;
  if (LONG rc = LoadBelow(hKey, lpSubKey, t, root); rc != ERROR_SUCCESS) return rc;
  if (!Walk(root, t.path)) return ERROR_FILE_NOT_FOUND;
  *phkResult = NewHandle(t.hive, StoredNames(root, t.path), samDesired);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD,
                                   REGSAM samDesired, const LPSECURITY_ATTRIBUTES, PHKEY phkResult,
                                   LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Target t;
  Key root;
  if (LONG rc = LoadBelow(hKey, lpSubKey, t, root); rc != ERROR_SUCCESS) return rc;
  bool created = false;
  Key* k = &root;
  for (const auto& p : t.path) k = k->ChildOrNew(p, &created);
  if (created) {
    if (LONG rc = Save(t.hive, root); rc != ERROR_SUCCESS) return rc;
  }
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(t.hive, StoredNames(root, t.path), samDesired);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType,
                                    LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  Target t;
  Key root;
  Key* k = nullptr;
  if (LONG rc = LoadKey(hKey, KEY_QUERY_VALUE, t, root, k); rc != ERROR_SUCCESS) return rc;
  Value* v = k->Find(lpValueName ? lpValueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (lpType) *lpType = v->type;
  const DWORD size = DWORD(v->data.size());
  if (!lpData) {
    if (lpcbData) *lpcbData = size;
    return ERROR_SUCCESS;
  }
  if (*lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(lpData, v->data.data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType,
                                  const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  Target t;
  Key root;
  Key* k = nullptr;
  if (LONG rc = LoadKey(hKey, KEY_SET_VALUE, t, root, k); rc != ERROR_SUCCESS) return rc;
  std::string name = lpValueName ? lpValueName : "";
  Value* v = k->Find(name);
  if (!v) {
    k->values.push_back(Value{name, REG_NONE, {}});
    v = &k->values.back();
  }
  v->type = dwType;
  v->data.assign(lpData, lpData + cbData);
  return Save(t.hive, root);
}

extern "C" LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  Target t;
  Key root;
  Key* k = nullptr;
  if (LONG rc = LoadKey(hKey, KEY_SET_VALUE, t, root, k); rc != ERROR_SUCCESS) return rc;
  std::string name = lpValueName ? lpValueName : "";
  for (auto it = k->values.begin(); it != k->values.end(); ++it) {
    if (SameName(it->name, name)) {
      k->values.erase(it);
      return Save(t.hive, root);
    }
  }
  return ERROR_FILE_NOT_FOUND;
}

extern "C" LSTATUS RegCloseKey(HKEY hKey) {
  if (hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  Target t;
  if (!Resolve(hKey, t)) return ERROR_INVALID_HANDLE;
  hKey->magic = 0;
  delete hKey;
  return ERROR_SUCCESS;
}
