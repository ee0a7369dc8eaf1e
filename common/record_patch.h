// SPDX-License-Identifier: GPL-3.0-or-later
// Changing a few bytes of a record in place, in a file that the BBS owns.
#ifndef COMMON_RECORD_PATCH_H_
#define COMMON_RECORD_PATCH_H_

#include <cstdint>
#include <string_view>

#include "dos/file.h"

namespace common {

// Writes `bytes` at `offset` of `file`, where `old` (as many bytes) stands
// now, in one write. When that write fails or falls short (a full disk), the
// old bytes are written back, so that the record is never left half old and
// half new: the BBS would route the message to a mix of both. Returns the
// DOS error of the write, kOk when it went through; the error stands even
// when the old bytes are back, as the change was not made. Only when writing
// the old bytes back fails as well may the record hold a mix.
[[nodiscard]] int PatchRecord(dos::File& file, std::int64_t offset,
                              std::string_view bytes, std::string_view old);

}  // namespace common

#endif  // COMMON_RECORD_PATCH_H_
