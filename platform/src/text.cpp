#include "platform/text.h"

#include <cstring>

namespace platform {

namespace {
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CutPoint(const char* s, size_t size, size_t limit) {
  if (size <= limit) return size;
  // A character is at most four bytes: more continuation bytes than that are no character.
  size_t cut = limit;
  for (int back = 0; back < 3 && cut > 0 && Continuation(s[cut]); ++back) --cut;
  return Continuation(s[cut]) ? limit : cut;
}
}  // namespace

std::string CutUtf8(const std::string& text, std::size_t limit) {
  return text.substr(0, CutPoint(text.data(), text.size(), limit));
}

void CopyCutUtf8(char* dst, std::size_t size, const char* src) {
  if (!dst || size == 0) return;
  const size_t n = src ? CutPoint(src, std::strlen(src), size - 1) : 0;
  if (n) std::memmove(dst, src, n);
  dst[n] = '\0';
}

}  // namespace platform
