// Texts are UTF-8 everywhere: a text cut to fit a byte limit ends on a character boundary.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The longest start of text within limit bytes that cuts no UTF-8 character in two. A text
// that fits is returned as it is; bytes that form no character count one each.
std::string CutUtf8(const std::string& text, std::size_t limit);

// Copies src (null: empty) into dst[size] cut the same way, always terminated.
void CopyCutUtf8(char* dst, std::size_t size, const char* src);

}  // namespace platform
