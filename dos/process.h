// SPDX-License-Identifier: GPL-3.0-or-later
// Environment and child programs.
#ifndef DOS_PROCESS_H_
#define DOS_PROCESS_H_

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dos {

// The environment a run function is given: names as the host has them.
using Environment = std::map<std::string, std::string>;
// The host process's environment (for main).
Environment HostEnvironment(char** envp);
// Only the variables named in `only`, for a program that starts no other
// program and so needs no more of its environment than it reads.
Environment HostEnvironment(char** envp,
                            std::span<const std::string_view> only);
// The value of a variable, empty when unset.
std::string GetEnv(const Environment& env, const std::string& name);

// Makes `env` the environment the layer works in while this object lives:
// rooted paths lie below its DOSROOT, and started programs get it as their
// environment. A run function opens one first thing with the environment it
// was given, so that a test can give each run its own. Scopes nest; the
// previous environment comes back when one ends. Outside every scope the
// layer uses the host process's environment (for the layer's own tests).
class EnvironmentScope {
 public:
  explicit EnvironmentScope(const Environment& env);
  ~EnvironmentScope();
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  Environment env_;
  const Environment* previous_;
};

// A variable of the environment the layer works in (see EnvironmentScope);
// nullopt when unset.
std::optional<std::string> LayerVariable(const std::string& name);
// The same without a copy: the view lasts until the environment changes.
std::optional<std::string_view> LayerVariableView(const std::string& name);

// Starts `program` (a DOS path) with the command tail as the program built
// it, in the directory `dos_dir`, and waits for it. The tail is split at
// blanks into arguments without any shell, so nothing in it redirects;
// backslashes in an argument become '/' and a rooted argument is resolved
// like a path. `*status` is the DOS exit status: the child's exit code in the
// low byte, how it ended in the high byte (0 normal, 1 interrupted by a
// signal such as Ctrl-C). The child gets the environment of the current
// EnvironmentScope. Returns 2 when the program cannot be found, 5 when
// it cannot be run, 3 when the directory does not exist.
[[nodiscard]] int Exec(const std::string& program, const std::string& tail,
                       const std::string& dos_dir, std::uint16_t* status);

}  // namespace dos

#endif  // DOS_PROCESS_H_
