// Pictures for a workbook: a bitmap becomes PNG, which every reader draws; PNG and JPEG stay.
#pragma once

#include <string>

namespace xlsx {

struct ImageData {
  std::string bytes;
  std::string ext;          // "png" or "jpeg"
  std::string contentType;  // "image/png" or "image/jpeg"
  int width = 0, height = 0;  // pixels
};

// False with a reason for anything but an uncompressed BMP (1, 4, 8, 24 or 32 bits), a PNG
// or a JPEG.
bool ReadImage(const std::string& fileBytes, ImageData* out, std::string* err);

}  // namespace xlsx
