// Stand-ins for the host's log and answer queue until libostrel provides them.
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ostrel/bridge.h"
#include "ostrel/hostctl.h"

namespace {
// Log lines and queued answers live in function-local statics, built on first use, so a call made
// while other statics are still being set up finds them ready. The definitions outside the unnamed
// namespace are weak, so a strong one linked in takes their place.
std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
std::map<std::string, std::deque<std::string>>& Answers() {
  static std::map<std::string, std::deque<std::string>> answers;
  return answers;
}
}  // namespace

extern "C" __attribute__((weak)) void ostrelLog(const char* channel, const char* text) {
  Lines().push_back(std::string(channel) + ": " + text);
}

extern "C" __attribute__((weak)) int ostrelNextAnswer(const char* kind, char* answer, int size) {
  auto& q = Answers()[kind];
  // Returning 0 leaves the buffer and the queue untouched; otherwise an answer longer than size -
  // 1 bytes is cut.
  if (q.empty() || size <= 0) return 0;
  std::strncpy(answer, q.front().c_str(), size_t(size) - 1);
  answer[size - 1] = '\0';
  q.pop_front();
  return 1;
}

namespace ostrel {
__attribute__((weak)) std::vector<std::string> Log() { return Lines(); }
__attribute__((weak)) void ClearLog() { Lines().clear(); }
__attribute__((weak)) void QueueAnswer(const std::string& kind, const std::string& answer) {
  Answers()[kind].push_back(answer);
}
}  // namespace ostrel
