// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/upper_case.h"

namespace dos {

// Upper-cases its own copy in place; the caller's text stays unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  Upper(out.data(), out.size());
  return out;
}

}  // namespace dos
