// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting one fuzz input into the files of a run: sections separated by a
// line "--8<--", so that seeds stay readable and a fuzzer that finds the
// separator can move bytes between files.
#ifndef FUZZ_SECTIONS_H_
#define FUZZ_SECTIONS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

constexpr std::string_view kSeparator = "\n--8<--\n";

// The first `count - 1` sections end at a separator; the last takes the rest,
// separators and all. Sections the input does not reach are nullopt.
inline std::vector<std::optional<std::string>> Sections(
    const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::optional<std::string>> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t end =
        i + 1 < count ? rest.find(kSeparator) : std::string_view::npos;
    if (end == std::string_view::npos) {
      out[i] = std::string(rest);
      return out;
    }
    out[i] = std::string(rest.substr(0, end));
    rest.remove_prefix(end + kSeparator.size());
  }
  return out;
}

}  // namespace fuzz

#endif  // FUZZ_SECTIONS_H_
