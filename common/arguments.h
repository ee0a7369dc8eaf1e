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

}  // namespace common

#endif  // COMMON_ARGUMENTS_H_
