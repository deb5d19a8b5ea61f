// One cut for every text held to a byte limit: host fields and cells, plug-in items, sheet names.
#include "platform/text.h"

#include <cstring>

namespace platform {

namespace {
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF5) return 1;
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
}

size_t CutPoint(const char* s, size_t size, size_t limit) {
  if (size <= limit) return size;
  // The character that the cut would split starts at most three bytes before it.
  size_t start = limit;
  while (start > 0 && limit - start < 3 && Continuation(s[start])) --start;
  const size_t length = SequenceLength(static_cast<unsigned char>(s[start]));
  return length > 1 && start + length > limit ? start : limit;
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
