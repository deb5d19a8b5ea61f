// Shell and process start: recorded in the host log; run only for a real user who asks.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/paths.h"
#include "win32.h"

extern char** environ;

namespace platform {
namespace {

constexpr uintptr_t kShellDone = 42;  // ShellExecuteA's success is any value above 32
constexpr uintptr_t kShellNoFile = ERROR_FILE_NOT_FOUND;
constexpr uintptr_t kShellNoAssoc = 31;

bool RunWanted() { return detail::Env("OSTREL_SHELL_RUN") == "1"; }

std::string Lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Unquoted(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Starts argv[0] with its arguments, detached and not awaited; a grandchild so that no
// zombie is left behind. The arguments go to exec as they are: no shell sees them.
bool Spawn(const std::vector<std::string>& args, bool searchPath) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    pid_t grandchild;
    int rc = searchPath ? posix_spawnp(&grandchild, argv[0], nullptr, nullptr, argv.data(), environ)
                        : posix_spawn(&grandchild, argv[0], nullptr, nullptr, argv.data(), environ);
    _exit(rc == 0 ? 0 : 1);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The desktop's opener on one local path.
uintptr_t Open(const std::string& windowsPath) {
  std::string local = LocalPath(Unquoted(windowsPath));
  if (local.empty() || !FileExists(local)) return kShellNoFile;
  return Spawn({"xdg-open", local}, true) ? kShellDone : kShellNoAssoc;
}

// Splits a command line the way the C runtime builds argv: blanks separate, quotes group,
// an unclosed quote runs to the end of the line.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string cur;
  bool quoted = false, any = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      if (i < line.size() && line[i] == '"') {
        cur.append(n / 2, '\\');
        if (n % 2) {
          cur += '"';
        } else {
          quoted = !quoted;
        }
      } else {
        cur.append(n, '\\');
        --i;
      }
      any = true;
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) args.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) args.push_back(cur);
  return args;
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                   LPCSTR lpDirectory, INT) {
  std::string verb = lpOperation && *lpOperation ? lpOperation : "open";
  std::string file = lpFile ? lpFile : "";
  std::string params = lpParameters ? lpParameters : "";
  std::string dir = lpDirectory ? lpDirectory : "";
  std::string target = file.empty() ? dir : file;
  std::string line = verb;
  if (!target.empty()) line += " " + target;
  if (!params.empty()) line += " " + params;
  detail::Log("shell", line);
  if (!RunWanted()) return reinterpret_cast<HINSTANCE>(kShellDone);

  // Notepad is not here: the desktop's opener shows the file it was given instead.
  std::string program = Lowered(file);
  if ((program == "notepad" || program == "notepad.exe") && !params.empty())
    return reinterpret_cast<HINSTANCE>(Open(params));
  if (target.empty()) return reinterpret_cast<HINSTANCE>(kShellNoFile);
  return reinterpret_cast<HINSTANCE>(Open(target));
}

extern "C" UINT WinExec(LPCSTR lpCmdLine, UINT) {
  std::string line = lpCmdLine ? lpCmdLine : "";
  detail::Log("shell", "exec " + line);
  if (!RunWanted()) return UINT(kShellDone);
  std::vector<std::string> args = SplitCommandLine(line);
  if (args.empty()) return UINT(ERROR_FILE_NOT_FOUND);
  std::string program = LocalPath(args[0]);
  struct stat st;
  if (program.empty() || stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      access(program.c_str(), X_OK) != 0)
    return UINT(ERROR_FILE_NOT_FOUND);
  args[0] = program;
  return Spawn(args, false) ? UINT(kShellDone) : UINT(ERROR_FILE_NOT_FOUND);
}
