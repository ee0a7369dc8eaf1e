// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/process.h"

#include <errno.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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

// Spawn state released on every way out.
class SpawnSetup {
 public:
  SpawnSetup() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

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
  if (stat(dir.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return kPathNotFound;
  }
  const HostPath prog = Resolve(program);
  // A program that is missing or may not be run is refused here, as DOS's
  // EXEC refuses a program file it cannot open: the answer then does not
  // hang on how the spawn reports a start that failed, which an emulated
  // machine (qemu-user) loses, the child ending with 127 instead. What only
  // the start can tell (a file that is no program) the spawn still reports.
  if (stat(prog.path.c_str(), &st) != 0) {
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

  SpawnSetup setup;
  int error =
      posix_spawn_file_actions_addchdir_np(setup.actions(), dir.path.c_str());
  if (error != 0) return FromErrno(error, kAccessDenied);
  ChildEnvironment child_env;
  pid_t pid;
  error = posix_spawn(&pid, prog.path.c_str(), setup.actions(), nullptr,
                      argv.data(), child_env.get());
  if (error != 0) {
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
