#include "commands/KernelBudget.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/ChildRead.h"

namespace ostrel::commands {

double KernelTimeLimit() {
  const char* v = std::getenv("OSTREL_KERNEL_TIME_LIMIT");
  if (v && *v) {
    char* end = nullptr;
    const double s = std::strtod(v, &end);
    if (*end == '\0' && std::isfinite(s) && s > 0) return s;
  }
  return 60.0;
}

TrialEnd TryWithinBudget(double seconds, const std::function<void()>& step) {
  const model::ChildRun run = model::RunInChild(seconds, [&] {
    step();
    return std::string("D");
  });
  switch (run.end) {
    case model::ChildRun::kNotStarted:
      // Without a child the step runs unbounded, as it would have anyway.
      step();
      return TrialEnd::kDone;
    case model::ChildRun::kOverran:
      return TrialEnd::kOverran;
    case model::ChildRun::kAnswered:
      // A failure the step reports is the step's own answer, here too.
      return TrialEnd::kDone;
    default:
      return TrialEnd::kCrashed;
  }
}

}  // namespace ostrel::commands
