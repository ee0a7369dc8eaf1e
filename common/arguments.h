// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line arguments a program was started with.
#ifndef COMMON_ARGUMENTS_H_
#define COMMON_ARGUMENTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The argument at `index` (counted from 0), or an empty text when fewer were
// given: a missing argument reads as an empty one.
inline std::string_view Argument(const std::vector<std::string>& args,
                                 std::size_t index) {
  return index < args.size() ? std::string_view(args[index])
                             : std::string_view();
}

// The words of a command line after the program's own path.
inline std::vector<std::string> AfterProgram(
    const std::vector<std::string>& command_line) {
  return std::vector<std::string>(
      command_line.begin() + (command_line.empty() ? 0 : 1),
      command_line.end());
}

}  // namespace common

#endif  // COMMON_ARGUMENTS_H_
