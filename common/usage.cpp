// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/usage.h"

#include "dos/console.h"
#include "dos/path.h"

namespace common {

std::string_view SuiteVersion() { return SUITE_VERSION; }

Asked AskedOf(std::string_view arg,
              std::initializer_list<std::string_view> modes) {
  // An empty argument has no leading "-" either, so it counts as the program's own work.
  if (!arg.starts_with('-')) return Asked::kNothing;
  // The program's own options are matched before the common ones, so a program that lists "-h" in
  // its modes keeps it. The match is whole: with "--check" listed, "--check=1" is still kUnknown.
  for (std::string_view mode : modes) {
    if (arg == mode) return Asked::kNothing;
  }
  if (arg == "--help" || arg == "-h") return Asked::kHelp;
  if (arg == "--version") return Asked::kVersion;
  return Asked::kUnknown;
}

int AnswerAsked(Asked asked, std::initializer_list<std::string_view> usage,
                std::string_view name, std::string_view version) {
  if (asked == Asked::kVersion) {
    (void)dos::StandardOutputWrite(std::string(name) + " " +
                                   std::string(version) + " (FBB mail guard " +
                                   std::string(SuiteVersion()) + ")\n");
    return 0;
  }
  // Whatever is not kHelp goes to the console and returns kUsageError, kNothing included, so
  // callers must rule that out first.
  for (std::string_view line : usage) {
    if (asked == Asked::kHelp) {
      (void)dos::StandardOutputWrite(std::string(line) + "\n");
    } else {
      dos::ConsoleLine(line);
    }
  }
  return asked == Asked::kHelp ? 0 : kUsageError;
}

std::string StartedName(const std::vector<std::string>& command_line,
                        std::string_view fallback) {
  // front() on an empty vector is undefined, hence the test first.
  const std::string_view name = command_line.empty()
                                    ? std::string_view()
                                    : dos::LastComponent(command_line.front());
  return std::string(name.empty() ? fallback : name);
}

}  // namespace common
