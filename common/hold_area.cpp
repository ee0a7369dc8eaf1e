// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/hold_area.h"

#include "common/short_string.h"

namespace common {

std::string HoldAreaLockPath(const std::string& part_dir) {
  // No separator is added: "\FBB\mail\7plus\" gives "\FBB\mail\7plus\HOLD.LCK", but without the
  // final backslash "7plusHOLD.LCK".
  return Cut(part_dir + kHoldAreaLockName);
}

int LockHoldArea(const std::string& part_dir, dos::LockFile& lock) {
  // Runs exclude each other only if they pass the same `part_dir`.
  return lock.Take(HoldAreaLockPath(part_dir));
}

}  // namespace common
