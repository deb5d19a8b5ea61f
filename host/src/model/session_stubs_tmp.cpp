// Stand-ins until the session family lands; the session's own definitions take precedence.
#include <cstdio>
#include <cstdlib>

#include "ostrel/bridge.h"
#include "ostrel/session.h"

extern "C" {
__attribute__((weak)) void ostrelLog(const char* channel, const char* text) {
  std::fprintf(stderr, "%s: %s\n", channel ? channel : "", text ? text : "");
}
__attribute__((weak)) void* cvxMemAlloc(int bytes) { return std::calloc(1, bytes > 0 ? bytes : 1); }
__attribute__((weak)) void cvxMemFree(void* p) { std::free(p); }
}
