/*
 * Holds one reason text for the whole process; while it is not empty, asking for permission throws
 * with it.
 */
#include "model/CreationGate.h"

#include <stdexcept>

namespace ostrel::model {
namespace {
std::string& Blocked() {
  static std::string why;
  return why;
}
}  // namespace

void SetCreationBlocked(const std::string& why) { Blocked() = why; }

void RequireCreationAllowed() {
  if (!Blocked().empty()) throw std::runtime_error("nothing can be made here: " + Blocked());
}

}  // namespace ostrel::model
