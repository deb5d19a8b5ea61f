#include "model/ChildRead.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <BinTools.hxx>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <sstream>

namespace ostrel::model {

namespace {

// The child's answer: one tag byte, then what the reader gave (the shape as binary BRep), or
// the failure's fault (4 bytes, -1 for a failure that was no ModelError) and its text.
constexpr char kDoneTag = 'D';
constexpr char kFailTag = 'F';

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= (size_t)w;
  }
  return true;
}

std::string FailureAnswer(int fault, const std::string& text) {
  std::string a(1, kFailTag);
  int32_t f = fault;
  a.append(reinterpret_cast<const char*>(&f), sizeof f);
  return a + text;
}

// The child's part: runs read, whose answer starts with the done tag, and ends without running
// anything of the session's (no exit handlers, no flushing of its buffers).
[[noreturn]] void RunChild(int out, pid_t parent, const std::function<std::string()>& read) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // a reader left running when the session ends goes with it
  if (getppid() != parent) _exit(4);  // it ended before the line above
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // a crash dumps no copy of the whole session
  // A crash handler of the session's process (a fuzzer's, a sanitizer's) would take the reader's
  // crash for one of its own; here a crash is the answer that the file is damaged.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) signal(sig, SIG_DFL);
  // The readers complain about damaged input on standard output, which is the job's.
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) dup2(null, STDOUT_FILENO);
  std::string answer;
  try {
    answer = read();
  } catch (const ModelError& e) {
    answer = FailureAnswer((int)e.fault(), e.what());
  } catch (const Standard_Failure& e) {
    answer = FailureAnswer(-1, std::string(e.DynamicType()->Name()) + ": " +
                                   (e.GetMessageString() ? e.GetMessageString() : ""));
  } catch (const std::bad_alloc&) {
    answer = FailureAnswer(-1, "not enough memory");
  } catch (const std::exception& e) {
    answer = FailureAnswer(-1, e.what());
  } catch (...) {
    answer = FailureAnswer(-1, "unknown failure");
  }
  _exit(WriteAll(out, answer.data(), answer.size()) ? 0 : 3);
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

double ReadTimeLimit(double bytes) {
  const char* v = std::getenv("OSTREL_READ_TIME_LIMIT");
  if (v && *v) {
    char* end = nullptr;
    double s = std::strtod(v, &end);
    if (*end == '\0' && std::isfinite(s) && s > 0) return s;
  }
  constexpr double kLeastSeconds = 5.0, kBytesPerSecond = 100e3;
  return kLeastSeconds + std::max(bytes, 0.0) / kBytesPerSecond;
}

ChildRun RunInChild(double seconds, const std::function<std::string()>& work) {
  ChildRun run;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    run.error = errno;
    return run;
  }
  // Whatever waits in the output buffers would otherwise be written twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    run.error = errno;
    close(fds[0]);
    close(fds[1]);
    return run;
  }
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], parent, work);
  }
  close(fds[1]);

  bool overran = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  char buf[1 << 16];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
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
    if (ready < 0) break;
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    run.answer.append(buf, (size_t)n);
  }
  close(fds[0]);
  if (overran) kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (overran) {
    run.end = ChildRun::kOverran;
  } else if (waited == pid && WIFSIGNALED(status)) {
    run.end = ChildRun::kSignalled;
    run.signal = WTERMSIG(status);
  } else {
    const bool exitedWell = waited != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const bool tagged = !run.answer.empty() && (run.answer[0] == kDoneTag || run.answer[0] == kFailTag);
    run.end = exitedWell && tagged ? ChildRun::kAnswered : ChildRun::kNoAnswer;
  }
  return run;
}

namespace {

// Runs read in a child and gives what it answered after the done tag.
std::string AnswerOfChild(const std::string& kind, const std::string& path, Fault fault,
                          const std::function<std::string()>& read) {
  struct stat st {};
  const double limit = ReadTimeLimit(stat(path.c_str(), &st) == 0 ? (double)st.st_size : 0.0);
  ChildRun run = RunInChild(limit, read);
  std::string& answer = run.answer;
  if (run.end == ChildRun::kNotStarted)
    Fail(fault, std::string("cannot start the reader: ") + std::strerror(run.error));
  if (run.end == ChildRun::kOverran)
    FailTold(Fault::kReadTooLong, "reading took longer than " + Seconds(limit) + " s: " + path);
  if (run.end == ChildRun::kSignalled)
    FailTold(fault, "the " + kind + " is damaged: its reader stopped on signal " + std::to_string(run.signal) + " (" +
                        strsignal(run.signal) + "): " + path);
  if (run.end != ChildRun::kAnswered || (answer[0] == kFailTag && answer.size() < 1 + sizeof(int32_t)))
    FailTold(fault, "the " + kind + " is damaged: its reader ended without an answer: " + path);
  if (answer[0] == kFailTag) {
    int32_t f = 0;
    std::memcpy(&f, answer.data() + 1, sizeof f);
    const std::string text = answer.substr(1 + sizeof f);
    if (f >= 0) FailTold(static_cast<Fault>(f), text);
    Fail(fault, text + ": " + path);
  }
  answer.erase(0, 1);
  return answer;
}

}  // namespace

TopoDS_Shape ReadInChild(const std::string& kind, const std::string& path, Fault fault,
                         const std::function<TopoDS_Shape()>& read) {
  std::istringstream in(AnswerOfChild(kind, path, fault, [&] {
    std::ostringstream bin;
    bin.put(kDoneTag);
    BinTools::Write(read(), bin, false, false, BinTools_FormatVersion_CURRENT);
    return std::move(bin).str();
  }));
  TopoDS_Shape shape;
  BinTools::Read(shape, in);
  if (shape.IsNull()) FailTold(fault, "the " + kind + " is damaged: its reader ended without an answer: " + path);
  return shape;
}

void TryInChild(const std::string& kind, const std::string& path, Fault fault, const std::function<void()>& read) {
  AnswerOfChild(kind, path, fault, [&] {
    read();
    return std::string(1, kDoneTag);
  });
}

}  // namespace ostrel::model
