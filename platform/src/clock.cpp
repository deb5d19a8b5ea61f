// The local clock, with a date that a test or a job can set.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "internal.h"
#include "win32.h"

namespace {

// The date of OSTREL_TODAY when it is a real "YYYY-MM-DD" date.
bool SetDate(std::tm* t) {
  const std::string s = platform::detail::Env("OSTREL_TODAY");
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (s.empty() || std::sscanf(s.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
  if (y < 1601 || y > 30827 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  std::tm probe{};
  probe.tm_year = y - 1900, probe.tm_mon = m - 1, probe.tm_mday = d, probe.tm_hour = 12;
  std::mktime(&probe);  // normalises 31 April to 1 May: such a date is refused
  if (probe.tm_mday != d || probe.tm_mon != m - 1) return false;
  t->tm_year = probe.tm_year, t->tm_mon = probe.tm_mon, t->tm_mday = probe.tm_mday, t->tm_wday = probe.tm_wday;
  return true;
}

}  // namespace

extern "C" void GetLocalTime(LPSYSTEMTIME st) {
  if (!st) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm t{};
  localtime_r(&secs, &t);
  SetDate(&t);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  st->wYear = static_cast<WORD>(t.tm_year + 1900);
  st->wMonth = static_cast<WORD>(t.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st->wDay = static_cast<WORD>(t.tm_mday);
  st->wHour = static_cast<WORD>(t.tm_hour);
  st->wMinute = static_cast<WORD>(t.tm_min);
  st->wSecond = static_cast<WORD>(t.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ms);
}
