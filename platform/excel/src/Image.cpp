/*
 * Recognises a picture by its leading bytes and yields the bytes to store, their extension,
 * content type and pixel size. PNG and JPEG data pass through unchanged, with just enough of the
 * header read to learn the size. A BMP is unpacked to RGB rows and encoded again as PNG. A failure
 * comes back as false with the reason in err, and the output may by then be partly filled.
 */
#include "Image.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace xlsx {
namespace {

// Little-endian, as BMP stores its numbers. Bounds are the caller's duty. The top byte is widened
// before the shift, since 0x80 or more shifted by 24 would not fit a signed int.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// RGB rows, top row first.
bool DecodeBmp(const std::string& b, std::vector<uint8_t>* rgb, int* w, int* h, std::string* err) {
  // 14 bytes of file header plus 40 of info header, which covers the fixed offsets read below.
  if (b.size() < 54) {
    *err = "bitmap file too short";
    return false;
  }
  uint32_t dataOffset = U32(b, 10);
  uint32_t headerSize = U32(b, 14);
  if (headerSize < 40) {
    *err = "bitmap header of an old kind";
    return false;
  }
  int32_t width = static_cast<int32_t>(U32(b, 18));
  int32_t height = static_cast<int32_t>(U32(b, 22));
  uint16_t bpp = U16(b, 28);
  uint32_t compression = U32(b, 30);
  uint32_t colours = U32(b, 46);
  // A negative height marks rows stored top first; its absolute value is the row count.
  bool topDown = height < 0;
  if (topDown) height = -height;
  // BI_BITFIELDS for 32 bits is the usual BGRA layout of a captured screen.
  bool plain = compression == 0 || (compression == 3 && bpp == 32);
  if (width <= 0 || height <= 0 || width > 30000 || height > 30000 || !plain ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
    *err = "bitmap of a kind not read here (compressed or unusual depth)";
    return false;
  }
  std::vector<uint8_t> palette;
  if (bpp <= 8) {
    // Zero colours means the full table for the depth, such as 16 entries at 4 bits.
    uint32_t count = colours ? colours : (1u << bpp);
    size_t at = 14 + headerSize;
    // The test for 256 comes first, so 4 * count cannot wrap in 32 bits.
    if (count > 256 || at + 4 * count > b.size()) {
      *err = "bitmap palette damaged";
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      // Entries are four bytes, blue first; they are kept as three, red first, with the last byte
      // dropped.
      palette.push_back(static_cast<uint8_t>(b[at + 4 * i + 2]));
      palette.push_back(static_cast<uint8_t>(b[at + 4 * i + 1]));
      palette.push_back(static_cast<uint8_t>(b[at + 4 * i]));
    }
  }
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, so (120 + 31) / 32
  // * 4 = 16 bytes.
  size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  if (dataOffset > b.size() || b.size() - dataOffset < stride * static_cast<size_t>(height)) {
    *err = "bitmap pixel data cut short";
    return false;
  }
  rgb->assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(b.data()) + dataOffset +
                         stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    uint8_t* out = rgb->data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      if (bpp == 24 || bpp == 32) {
        const uint8_t* p = row + static_cast<size_t>(x) * (bpp / 8);
        out[3 * x] = p[2];
        out[3 * x + 1] = p[1];
        out[3 * x + 2] = p[0];
      } else {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte 1,
        // shift 0, the low half.
        unsigned bit = static_cast<unsigned>(x) * bpp;
        unsigned idx = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past a shortened palette takes the first colour instead of reading beyond the
        // table.
        if (3 * idx + 2 >= palette.size()) idx = 0;
        std::memcpy(out + 3 * x, palette.data() + 3 * idx, 3);
      }
    }
  }
  *w = width;
  *h = height;
  return true;
}

// Appends, so the target string must be empty before encoding starts.
void PngWrite(png_structp png, png_bytep data, png_size_t len) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), len);
}
// Nothing is buffered here, but passing null would make libpng fall back to its own flush, which
// expects a FILE.
void PngFlush(png_structp) {}

bool EncodePng(const std::vector<uint8_t>& rgb, int w, int h, std::string* out, std::string* err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *err = "out of memory for the picture";
    return false;
  }
  // A libpng error in the calls below jumps back here with a nonzero result, so this must precede
  // them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *err = "picture could not be converted";
    return false;
  }
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * w * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

uint32_t BE32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24 | static_cast<uint8_t>(b[at + 1]) << 16 |
         static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]);
}

// Pixel size from the first start-of-frame marker.
bool JpegSize(const std::string& b, int* w, int* h) {
  size_t at = 2;
  // The furthest byte read in a pass is at + 8.
  while (at + 9 < b.size()) {
    if (static_cast<uint8_t>(b[at]) != 0xFF) return false;
    uint8_t marker = static_cast<uint8_t>(b[at + 1]);
    size_t len = static_cast<size_t>(static_cast<uint8_t>(b[at + 2]) << 8 | static_cast<uint8_t>(b[at + 3]));
    // C4, C8 and CC lie in the start-of-frame range but carry no frame size.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      *h = static_cast<uint8_t>(b[at + 5]) << 8 | static_cast<uint8_t>(b[at + 6]);
      *w = static_cast<uint8_t>(b[at + 7]) << 8 | static_cast<uint8_t>(b[at + 8]);
      return true;
    }
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 is
    // followed by one at 20.
    at += 2 + len;
  }
  return false;
}

}  // namespace

bool ReadImage(const std::string& b, ImageData* out, std::string* err) {
  // The 8-byte signature is followed by the header chunk's length and type, 4 bytes each, so width
  // is at 16 and height at 20.
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    out->bytes = b;
    out->ext = "png";
    out->contentType = "image/png";
    out->width = static_cast<int>(BE32(b, 16));
    out->height = static_cast<int>(BE32(b, 20));
    return true;
  }
  if (b.size() > 4 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8) {
    if (!JpegSize(b, &out->width, &out->height)) {
      *err = "damaged JPEG picture";
      return false;
    }
    out->bytes = b;
    out->ext = "jpeg";
    out->contentType = "image/jpeg";
    return true;
  }
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
    std::vector<uint8_t> rgb;
    if (!DecodeBmp(b, &rgb, &out->width, &out->height, err)) return false;
    out->bytes.clear();
    if (!EncodePng(rgb, out->width, out->height, &out->bytes, err)) return false;
    out->ext = "png";
    out->contentType = "image/png";
    return true;
  }
  *err = "not a picture (BMP, PNG or JPEG)";
  return false;
}

}  // namespace xlsx
