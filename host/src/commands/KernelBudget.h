// A time budget for kernel steps that can run away on unlucky input: the step is first tried
// in a forked child, which is killed when the budget is spent, so the session and its model
// stay as they were. The kernel's steps are deterministic: one that ended in the child ends
// the same way here.
#pragma once

#include <functional>

namespace ostrel::commands {

enum class TrialEnd { kDone, kOverran, kCrashed };

// Runs step in a child and tells how it ended within the budget.
TrialEnd TryWithinBudget(double seconds, const std::function<void()>& step);

// Seconds a kernel step may take: the setting OSTREL_KERNEL_TIME_LIMIT, 60 when unset or not
// a number > 0.
double KernelTimeLimit();

}  // namespace ostrel::commands
