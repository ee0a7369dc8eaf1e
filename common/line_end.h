// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the end of a line in a buffer: the scan every text reader of the
// suite makes, for the message text and for the lists and configuration.
#ifndef COMMON_LINE_END_H_
#define COMMON_LINE_END_H_

#include <cstddef>

namespace common {

// A line-end scan may read up to this many bytes past the `n` it is given;
// the buffers it scans keep that many bytes more, set.
constexpr std::size_t kLineEndSlack = 64;

// The offset of the first CR or LF among the `n` bytes at `p`, or n; with
// `kEndMark`, also of the first Ctrl-Z, the end of a text file. Lines are
// long and line ends rare, so it looks at many bytes at once: the
// processor's vector instructions where the build has them (SSE2, NEON),
// LineEndInPortable (eight bytes at a time in a plain integer) everywhere
// else. Both give the same answer.
template <bool kEndMark>
std::size_t LineEndIn(const char* p, std::size_t n);
template <bool kEndMark>
std::size_t LineEndInPortable(const char* p, std::size_t n);

}  // namespace common

#endif  // COMMON_LINE_END_H_
