// Message file reading and message lookup.
#include "MessageTable.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "ostrel.h"
#include "platform/paths.h"

MessageTable gMessageTable;

namespace {

// Lines are taken 1023 characters at a time; the rest of a longer line reads as a line of its
// own, as the files were always read.
constexpr int kLineBuffer = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The first word of a line and where it ends.
struct FirstWord {
  const char* begin = nullptr;
  const char* end = nullptr;
  bool Empty() const { return begin == end; }
  bool StartsWith(const char* prefix) const {
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - begin) >= n && std::strncmp(begin, prefix, n) == 0;
  }
};

FirstWord FindFirstWord(const char* line) {
  FirstWord w;
  const char* p = line;
  while (IsBlank(*p)) ++p;
  w.begin = p;
  while (*p && !IsBlank(*p)) ++p;
  w.end = p;
  return w;
}

bool IsComment(const char* line) { return line[0] == '*' || line[0] == '!'; }

// The record number after a header word, read like atoi (sign, leading digits, 0 without
// digits). False when there is no second word or the number does not fit 32 bits.
bool ReadRecordNumber(const char* p, int& number) {
  while (IsBlank(*p)) ++p;
  if (!*p) return false;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return false;
  number = static_cast<int>(value);
  return true;
}

// Every four-character "\r\n" of the file becomes a real CR LF.
void ReplaceEscapes(std::string& text) {
  static const char kEscape[] = "\\r\\n";
  size_t at = 0;
  while ((at = text.find(kEscape, at)) != std::string::npos) {
    text.replace(at, 4, "\r\n");
    at += 2;
  }
}

// The text of a language line whose first word ends at wordEnd: after one separator, the
// first run of characters that are no double quote. False when no text follows.
bool LanguageText(const char* wordEnd, std::string& text) {
  if (!*wordEnd) return false;
  const char* rest = wordEnd + 1;
  const char* p = rest;
  while (*p == '"') ++p;
  if (!*p || (*p == '\n' && !p[1])) return false;
  const char* end = p;
  while (*end && *end != '"') ++end;
  text.assign(p, end);
  return true;
}

char LanguageLetter() {
  char lang[40] = {};
  cvxLangGet(lang);
  lang[sizeof lang - 1] = '\0';
  if (std::strcmp(lang, "Korean") == 0) return 'K';
  if (std::strcmp(lang, "Chinese-simplified") == 0) return 'C';
  return 'E';
}

}  // namespace

void LoadMessageFile(MessageTable& table, const char* path) {
  const char letter[2] = {LanguageLetter(), '\0'};
  FILE* file = path ? PlatformFopen(path, "r") : nullptr;
  if (!file) return;
  table.clear();

  char line[kLineBuffer];
  auto readLine = [&]() { return std::fgets(line, sizeof line, file) != nullptr; };
  while (readLine()) {
    if (IsComment(line)) continue;
    const FirstWord header = FindFirstWord(line);
    if (!header.StartsWith("MSG")) continue;
    int number = 0;
    if (!ReadRecordNumber(header.end, number)) continue;

    while (readLine()) {
      if (IsComment(line)) continue;
      const FirstWord word = FindFirstWord(line);
      if (word.Empty() || !word.StartsWith(letter)) continue;
      std::string text;
      if (LanguageText(word.end, text)) {
        ReplaceEscapes(text);
        table[number] = std::move(text);
      }
      break;
    }
  }
  std::fclose(file);
}

void LoadProductMessageFile(MessageTable& table) {
  char lang[40] = {};
  cvxLangGet(lang);
  lang[sizeof lang - 1] = '\0';
  char name[32];
  std::snprintf(name, sizeof name, "%s",
                std::strcmp(lang, "Chinese-simplified") == 0 ? "Vemra_zh_CN.msg" : "Vemra.msg");

  char install[256] = {};
  cvxPathInstall(install);
  install[sizeof install - 1] = '\0';
  // Without an install folder the name would be looked up in the working folder.
  if (!install[0]) return;
  char path[256];
  // A cut path would name some other file: rather no texts than the wrong ones.
  const int needed = std::snprintf(path, sizeof path, "%sVemra\\%s", install, name);
  if (needed < 0 || needed >= static_cast<int>(sizeof path)) return;
  LoadMessageFile(table, path);
}

std::string GetMsg(const MessageTable& table, int number) {
  const auto it = table.find(number);
  if (it != table.end() && !it->second.empty()) return it->second;
  char text[64];
  std::snprintf(text, sizeof text, "%s(%d)", "Unknown", number);
  return text;
}
