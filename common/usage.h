// SPDX-License-Identifier: GPL-3.0-or-later
// What every program does with an argument that asks for help or its
// version, or is an option it does not know: a sysop's first commands
// touch nothing of the BBS.
#ifndef COMMON_USAGE_H_
#define COMMON_USAGE_H_

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The exit code of an option a program does not know (sysexits' EX_USAGE):
// the BBS never starts a program with an argument that begins with "-".
inline constexpr int kUsageError = 64;

// The suite's version, as the package carries it.
std::string_view SuiteVersion();

enum class Asked {
  kNothing,  // no option: the program's own work, or one of `modes`
  kHelp,     // --help or -h
  kVersion,  // --version
  kUnknown,  // any other argument that begins with "-"
};

// What the argument `arg` (the first the program looks at) asks for;
// `modes` are the options the program takes ("--check", ...).
Asked AskedOf(std::string_view arg,
              std::initializer_list<std::string_view> modes);

// The name the program was started under (the last component of the path
// in `command_line`'s first word), `fallback` when it has none: the usage
// names the program as the sysop typed it.
std::string StartedName(const std::vector<std::string>& command_line,
                        std::string_view fallback);

// Answers kHelp (`usage` on the standard output, exit code 0), kVersion
// ("NAME VERSION (FBB mail guard SUITE)" on the standard output, 0) and
// kUnknown (`usage` on the console, kUsageError). Gives the exit code.
[[nodiscard]] int AnswerAsked(Asked asked,
                              std::initializer_list<std::string_view> usage,
                              std::string_view name, std::string_view version);

}  // namespace common

#endif  // COMMON_USAGE_H_
