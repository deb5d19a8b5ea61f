// Bitmaps loaded from BMP files, and the clipboard calls, which hand their content to the host.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "internal.h"
#include "ostrel/bridge.h"
#include "platform/paths.h"
#include "win32.h"

namespace platform {
namespace {

struct Bitmap {
  std::vector<unsigned char> bytes;  // the whole BMP file
};

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// A BMP file: its signature, its offset to the pixels inside the file and a sane header.
bool IsBmp(const std::vector<unsigned char>& b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = Le32(&b[10]), header = Le32(&b[14]);
  const int32_t width = int32_t(Le32(&b[18])), height = int32_t(Le32(&b[22]));
  return header >= 40 && offset >= 14 + header && offset <= b.size() && width > 0 && height != 0;
}

bool& IsOpen() {
  static bool open = false;
  return open;
}

}  // namespace
}  // namespace platform

using platform::Bitmap;

extern "C" HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT fuLoad) {
  if (!name || type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE)) return nullptr;
  std::ifstream in(platform::LocalPath(name), std::ios::binary);
  if (!in) {
    platform::detail::Log("bitmap", std::string("no file ") + name);
    return nullptr;
  }
  auto bmp = std::make_unique<Bitmap>();
  bmp->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!platform::IsBmp(bmp->bytes)) {
    platform::detail::Log("bitmap", std::string("no BMP picture: ") + name);
    return nullptr;
  }
  return bmp.release();
}

extern "C" BOOL DeleteObject(HANDLE object) {
  delete static_cast<Bitmap*>(object);
  return object ? 1 : 0;
}

extern "C" BOOL OpenClipboard(HWND) {
  if (platform::IsOpen()) return 0;
  platform::IsOpen() = true;
  return 1;
}

extern "C" BOOL EmptyClipboard(void) {
  if (!platform::IsOpen()) return 0;
  ostrelClipboardPut(0, nullptr, 0);
  return 1;
}

extern "C" HANDLE SetClipboardData(UINT format, HANDLE data) {
  if (!platform::IsOpen() || format != CF_BITMAP || !data) return nullptr;
  // The clipboard takes the bitmap: the host keeps its copy and this one is done with.
  std::unique_ptr<Bitmap> bmp(static_cast<Bitmap*>(data));
  ostrelClipboardPut(int(format), bmp->bytes.data(), int(bmp->bytes.size()));
  return data;
}

extern "C" BOOL CloseClipboard(void) {
  if (!platform::IsOpen()) return 0;
  platform::IsOpen() = false;
  return 1;
}
