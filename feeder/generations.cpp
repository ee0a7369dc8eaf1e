#include "feeder/generations.h"

#include <cstdio>
#include <limits>

#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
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

void MoveGenerationsDown(const std::string& watched_name) {
  const std::string base = BaseName(watched_name);
  std::string vacated = watched_name;
  for (std::int32_t n = 1;; ++n) {
    std::optional<std::string> generation = GenerationName(base, n);
    if (!generation || !Exists(*generation)) return;
    dos::Rename(*generation, vacated);
    vacated = *generation;
    if (n == std::numeric_limits<std::int32_t>::max()) return;
  }
}

}  // namespace feeder
