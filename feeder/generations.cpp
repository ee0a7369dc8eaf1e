// SPDX-License-Identifier: GPL-3.0-or-later
#include "feeder/generations.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"
#include "feeder/config.h"

namespace feeder {

std::string BaseName(std::string_view watched_name) {
  return std::string(common::Before(watched_name, '.'));
}

std::optional<std::string> GenerationName(std::string_view base,
                                          std::int32_t n) {
  char number[16];
  std::snprintf(number, sizeof number, ".%.3ld", static_cast<long>(n));
  std::string name = std::string(base) + number;
  // A longer name would be cut to 79 characters and then name another
  // generation (base.1000 cut would be base.100), so such names are not
  // formed at all.
  if (name.size() > kLineMax) return std::nullopt;
  return name;
}

bool Exists(const std::string& name) {
  std::uint8_t attributes = 0;
  return dos::GetAttributes(name, &attributes) == dos::kOk;
}

std::optional<std::int32_t> GenerationNumber(std::string_view base,
                                             std::string_view name) {
  const std::string_view base_name = dos::LastComponent(base);
  if (name.size() <= base_name.size() + 1 ||
      !dos::EqualFold(name.substr(0, base_name.size()), base_name) ||
      name[base_name.size()] != '.') {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(base_name.size() + 1);
  if (digits.size() > 10 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::int64_t n = std::stoll(std::string(digits));
  if (n < 1 || n > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  // Only the name the format gives: ".01" or ".0001" is no generation.
  const std::optional<std::string> formed =
      GenerationName(base_name, static_cast<std::int32_t>(n));
  if (!formed || formed->substr(base_name.size() + 1) != digits ||
      !GenerationName(base, static_cast<std::int32_t>(n))) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(n);
}

namespace {

// The generations of `base` that exist, by number, lowest first.
std::vector<std::int32_t> ExistingGenerations(const std::string& base) {
  std::vector<std::int32_t> found;
  dos::Finder finder;
  const std::uint8_t every =
      dos::kAttrFiles | dos::kAttrHidden | dos::kAttrDirectory;
  for (int rc = finder.First(base + ".*", every); rc == dos::kOk;
       rc = finder.Next()) {
    if (std::optional<std::int32_t> n =
            GenerationNumber(base, finder.entry().name)) {
      found.push_back(*n);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

void MoveGenerationsDown(const std::string& watched_name) {
  const std::string base = BaseName(watched_name);
  // The queue in its order, each text moved to the lowest free place: the
  // watched name, then generation 1, 2, ... Without a gap that is the move
  // down by one; a gap that a failed rename or a kill left is closed.
  std::string vacated = watched_name;
  std::int32_t place = 0;
  for (const std::int32_t n : ExistingGenerations(base)) {
    const std::optional<std::string> generation = GenerationName(base, n);
    // A rename that fails leaves the rest for a later run.
    if (!generation || dos::Rename(*generation, vacated) != dos::kOk) return;
    const std::optional<std::string> next = GenerationName(base, ++place);
    if (!next) return;
    vacated = *next;
  }
}

}  // namespace feeder
