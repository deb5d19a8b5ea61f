#include "commands/KernelBudget.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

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
  int fds[2];
  // Without a child the step runs unbounded, as it would have anyway.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    step();
    return TrialEnd::kDone;
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    step();
    return TrialEnd::kDone;
  }
  if (pid == 0) {
    close(fds[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(4);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    char done = 0;
    try {
      step();
      done = 'D';
    } catch (...) {
      done = 'F';  // a failure the step reports is the step's own answer, here too
    }
    const bool written = ::write(fds[1], &done, 1) == 1;
    _exit(written ? 0 : 3);
  }
  close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char answer = 0;
  bool overran = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      overran = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, (int)std::min<long long>(left.count(), 1 << 30));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      overran = true;
      break;
    }
    if (ready > 0) {
      const ssize_t n = ::read(fds[0], &answer, 1);
      if (n < 0 && errno == EINTR) continue;
    }
    break;
  }
  close(fds[0]);
  if (overran) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (overran) return TrialEnd::kOverran;
  return answer == 'D' || answer == 'F' ? TrialEnd::kDone : TrialEnd::kCrashed;
}

}  // namespace ostrel::commands
