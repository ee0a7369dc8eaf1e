// SPDX-License-Identifier: GPL-3.0-or-later
// The throw-away tree a fuzz target runs in, kept the same for every input.
#ifndef FUZZ_SANDBOX_H_
#define FUZZ_SANDBOX_H_

#include <filesystem>
#include <string>
#include <string_view>

#include "dos/folded_names.h"

namespace fuzz {

// True when the text names a parent directory: such a path could lead a run
// out of its throw-away tree, so the input is passed over.
inline bool NamesParent(std::string_view text) {
  return text.find("..") != std::string_view::npos;
}

// Removes everything below `root`, whatever the last run made there. The
// next input is a new run of the program, which keeps no listing of a
// directory from an earlier one: the listings kept so far are forgotten, as
// they would show what was just removed behind the layer's back.
inline void EmptyDirectory(const std::string& root) {
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    std::filesystem::remove_all(entry.path());
  }
  dos::ForgetListings();
}

}  // namespace fuzz

#endif  // FUZZ_SANDBOX_H_
