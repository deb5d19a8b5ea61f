// The clipboard of the session: one content for every plug-in, set through the platform's
// clipboard calls and read back by tests and jobs.
#include <string>
#include <vector>

#include "ostrel/bridge.h"
#include "ostrel/hostctl.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {
struct Clipboard {
  int format = 0;
  std::vector<unsigned char> data;
};
Clipboard& Board() {
  static Clipboard c;
  return c;
}
}  // namespace

void ResetClipboard() { Board() = Clipboard{}; }

int ClipboardFormat() { return Board().format; }
std::vector<unsigned char> ClipboardData() { return Board().data; }

}  // namespace ostrel

extern "C" void ostrelClipboardPut(int format, const void* data, int size) {
  ostrel::Clipboard& c = ostrel::Board();
  if (format == 0 || !data || size <= 0) {
    c = ostrel::Clipboard{};
    ostrel::AppendLog("clipboard", "emptied");
    return;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  c.format = format;
  c.data.assign(bytes, bytes + size);
  ostrel::AppendLog("clipboard", "format " + std::to_string(format) + ", " + std::to_string(size) + " bytes");
}
