// SPDX-License-Identifier: GPL-3.0-or-later
// The release marker: the five bytes "KIVO " at bytes 17 to 21 of a message
// text. The release command's routing line puts it there as the first line
// of a released message; the filter lets a message that carries it pass.
#ifndef COMMON_RELEASE_MARKER_H_
#define COMMON_RELEASE_MARKER_H_

#include <cstddef>
#include <string_view>

namespace common {

constexpr std::string_view kReleaseMarker = "KIVO ";
constexpr std::size_t kReleaseMarkerOffset = 17;

// True when `text` (the start of a message text) holds the marker at its
// offset.
constexpr bool HasReleaseMarker(std::string_view text) {
  return text.size() >= kReleaseMarkerOffset + kReleaseMarker.size() &&
         text.substr(kReleaseMarkerOffset, kReleaseMarker.size()) ==
             kReleaseMarker;
}

}  // namespace common

#endif  // COMMON_RELEASE_MARKER_H_
