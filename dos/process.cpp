// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/process.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "dos/console.h"
#include "dos/error.h"
#include "dos/path.h"

extern char** environ;

namespace dos {

namespace {

// The environment of the innermost EnvironmentScope, or null outside all.
const Environment* active_environment = nullptr;

// The child's environment list: the active scope's, else the process's own.
class ChildEnvironment {
 public:
  ChildEnvironment() {
    if (active_environment == nullptr) return;
    for (const auto& [name, value] : *active_environment) {
      entries_.push_back(name + "=" + value);
    }
    for (std::string& entry : entries_) list_.push_back(entry.data());
    list_.push_back(nullptr);
  }
  char** get() { return list_.empty() ? environ : list_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> list_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One argument of the tail as a host program expects it.
std::string HostArgument(const std::string& word) {
  const std::size_t drive = DriveLength(word);
  if (word.size() > drive && IsSeparator(word[drive])) {
    return Resolve(word).path;
  }
  std::string out = word;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::vector<std::string> SplitTail(const std::string& tail) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsBlank(tail[i])) ++i;
    std::size_t j = i;
    while (j < tail.size() && !IsBlank(tail[j])) ++j;
    if (j > i) words.push_back(tail.substr(i, j - i));
    i = j;
  }
  return words;
}

// Starts `path` in `dir` as a child: fork, then in the child the change of
// directory and the exec. An exec that fails sends its errno through a pipe
// closed on exec, so the parent learns it also where the child is a real
// copy (an emulated machine starts every child that way). A fork rather
// than a spawn: the child has memory of its own, so no signal handler of
// this process can run on the parent's data before the exec, and nothing
// needs resetting one signal at a time. Returns the child's pid, or -1 with
// `*error` the errno of what failed and `*in_dir` true where that was the
// change of directory.
pid_t StartChild(const char* path, const char* dir, char** argv, char** envp,
                 int* error, bool* in_dir) {
  *in_dir = false;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *error = errno;
    return -1;
  }
  // The child gets the signal mask the process started with.
  sigset_t start_mask;
  const bool mask_changed = SignalMaskBeforeConsole(&start_mask);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    if (mask_changed) sigprocmask(SIG_SETMASK, &start_mask, nullptr);
    // What failed: the errno, negative for the change of directory.
    int failed = 0;
    if (chdir(dir) != 0) {
      failed = -errno;
    } else {
      execve(path, argv, envp);
      failed = errno;
    }
    // The parent reads the number; the write cannot block on an empty pipe.
    (void)!write(report[1], &failed, sizeof failed);
    _exit(127);
  }
  const int fork_error = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    *error = fork_error;
    return -1;
  }
  int failed = 0;
  ssize_t got;
  do {
    got = read(report[0], &failed, sizeof failed);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got != static_cast<ssize_t>(sizeof failed)) return pid;  // started
  // The child ends at once; it is reaped here so that none is left behind.
  int ignored;
  while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
  }
  *in_dir = failed < 0;
  *error = failed < 0 ? -failed : failed;
  return -1;
}

}  // namespace

Environment HostEnvironment(char** envp) {
  Environment env;
  if (envp == nullptr) return env;
  for (char** p = envp; *p != nullptr; ++p) {
    // Taken apart in place: the filter starts for every message, and the
    // environment is copied once, into the map.
    const std::string_view entry = *p;
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    env.emplace(std::string(entry.substr(0, eq)),
                std::string(entry.substr(eq + 1)));
  }
  return env;
}

Environment HostEnvironment(char** envp,
                            std::span<const std::string_view> only) {
  Environment env;
  if (envp == nullptr) return env;
  // The first letters of the names wanted: most of an environment is passed
  // over on its first byte.
  std::array<bool, 256> first{};
  for (std::string_view name : only) {
    if (!name.empty()) first[static_cast<unsigned char>(name[0])] = true;
  }
  for (char** p = envp; *p != nullptr; ++p) {
    if (!first[static_cast<unsigned char>(**p)]) continue;
    const char* eq = std::strchr(*p, '=');
    if (eq == nullptr) continue;
    const std::string_view name(*p, static_cast<std::size_t>(eq - *p));
    if (std::find(only.begin(), only.end(), name) == only.end()) continue;
    env.emplace(std::string(name), std::string(eq + 1));
  }
  return env;
}

std::string GetEnv(const Environment& env, const std::string& name) {
  auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}

EnvironmentScope::EnvironmentScope(const Environment& env)
    : env_(env), previous_(active_environment) {
  active_environment = &env_;
}

EnvironmentScope::~EnvironmentScope() { active_environment = previous_; }

std::optional<std::string_view> LayerVariableView(const std::string& name) {
  if (active_environment != nullptr) {
    auto it = active_environment->find(name);
    if (it == active_environment->end()) return std::nullopt;
    return std::string_view(it->second);
  }
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

std::optional<std::string> LayerVariable(const std::string& name) {
  const std::optional<std::string_view> value = LayerVariableView(name);
  if (!value) return std::nullopt;
  return std::string(*value);
}

int Exec(const std::string& program, const std::string& tail,
         const std::string& dos_dir, std::uint16_t* status) {
  const HostPath dir = Resolve(dos_dir);
  struct stat st;
  if (StatResolved(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
    return kPathNotFound;
  }
  const HostPath prog = Resolve(program);
  // A program that is missing or may not be run is refused here, as DOS's
  // EXEC refuses a program file it cannot open; what only the start can tell
  // (a file that is no program) the start reports.
  if (StatResolved(prog, &st) != 0) {
    return errno == EACCES ? kAccessDenied : kFileNotFound;
  }
  if (!S_ISREG(st.st_mode) || access(prog.path.c_str(), X_OK) != 0) {
    return kAccessDenied;
  }

  std::vector<std::string> args;
  args.push_back(prog.path);
  for (const std::string& word : SplitTail(tail)) {
    args.push_back(HostArgument(word));
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  ChildEnvironment child_env;
  int error = 0;
  bool in_dir = false;
  const pid_t pid = StartChild(prog.path.c_str(), dir.path.c_str(), argv.data(),
                               child_env.get(), &error, &in_dir);
  if (pid < 0) {
    if (in_dir) return error == EACCES ? kAccessDenied : kPathNotFound;
    switch (error) {
      case ENOENT:
        return kFileNotFound;
      case EACCES:
      case ENOEXEC:
        return kAccessDenied;
      default:
        return FromErrno(error, kAccessDenied);
    }
  }
  int wait_status;
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) return FromErrno(errno, kGeneralFailure);
  }
  if (WIFSIGNALED(wait_status)) {
    *status =
        static_cast<std::uint16_t>(0x100 | (WTERMSIG(wait_status) & 0xFF));
  } else {
    *status = static_cast<std::uint16_t>(WEXITSTATUS(wait_status) & 0xFF);
  }
  return kOk;
}

}  // namespace dos
