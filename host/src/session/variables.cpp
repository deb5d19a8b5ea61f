// Form variables written by name, as the host does while their form is shown.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ostrel/hostctl.h"
#include "session/host_internal.h"

namespace ostrel {

// Logs even when err is null. The fixed result 1 lets callers fail in a single return statement.
static int Fail(std::string* err, const std::string& text) {
  AppendLog("error", text);
  if (err) *err = text;
  return 1;
}

// The type named by the caller decides how many bytes are written, so it must match the variable
// behind the address. Each branch checks the whole value before writing, so a rejected value
// leaves the old one in place.
int SetVariable(const std::string& name, const std::string& type, const std::string& value,
                std::string* err) {
  void* address = VariableAddress(name);
  if (!address) return Fail(err, "variable " + name + " is not registered");
  const char* text = value.c_str();
  char* end = nullptr;
  // strtoll and strtod set errno on a range error but never clear it, so an old value would look
  // like a failure.
  errno = 0;
  if (type == "int") {
    long long v = std::strtoll(text, &end, 10);
    // An empty string would otherwise parse as 0. "12x" stops at the x and is refused, and
    // 2147483648 fits a long long but not the 32-bit target.
    if (value.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
      return Fail(err, "variable " + name + ": not a 32-bit integer: " + value);
    *static_cast<int32_t*>(address) = static_cast<int32_t>(v);
  } else if (type == "double") {
    double v = std::strtod(text, &end);
    if (value.empty() || *end != '\0' || errno == ERANGE)
      return Fail(err, "variable " + name + ": not a number: " + value);
    *static_cast<double*>(address) = v;
  } else if (type == "text" || type.rfind("text:", 0) == 0) {
    long capacity = 32;
    if (type != "text") {
      // Skips the five characters of "text:", so "text:80" gives 80.
      capacity = std::strtol(type.c_str() + 5, &end, 10);
      if (*end != '\0' || capacity < 1 || capacity > 4096)
        return Fail(err, "variable " + name + ": bad text size in " + type);
    }
    // The terminator needs a byte too: with capacity 32, 31 bytes fit and 32 do not.
    if (static_cast<long>(value.size()) >= capacity)
      return Fail(err, "variable " + name + ": text of " + std::to_string(value.size()) +
                           " bytes does not fit in " + std::to_string(capacity));
    std::memcpy(address, value.c_str(), value.size() + 1);
  } else {
    return Fail(err, "variable " + name + ": unknown type " + type + " (int, double, text, text:N)");
  }
  AppendLog("var", name + " = " + value);
  return 0;
}

int SetVariableInt(const std::string& name, int value) {
  return SetVariable(name, "int", std::to_string(value));
}

// Writes the double directly, because passing it through std::to_string would keep six decimals
// and turn 0.1234567 into 0.123457. Only the log line is rounded that way.
int SetVariableDouble(const std::string& name, double value) {
  void* address = VariableAddress(name);
  if (!address) return Fail(nullptr, "variable " + name + " is not registered");
  *static_cast<double*>(address) = value;
  AppendLog("var", name + " = " + std::to_string(value));
  return 0;
}

int SetVariableText(const std::string& name, const std::string& text, int capacity) {
  return SetVariable(name, "text:" + std::to_string(capacity), text);
}

}  // namespace ostrel
