// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's fixed exit codes. Every other verdict is a code that the sysop
// chose in the configuration, one for each kind of rejection.
#ifndef FILTER_EXIT_CODES_H_
#define FILTER_EXIT_CODES_H_

namespace filter {

// The message passes: it is clean, it is one of the filter's own reports, or
// it carries the release marker.
inline constexpr int kPass = 0;
// Started without arguments: the banner was shown.
inline constexpr int kBannerShown = 0;
// A white-pages update that was redirected to the BBS's own call.
inline constexpr int kWhitePagesKill = 1;
// A bulletin that asks for a BID check.
inline constexpr int kBidCheck = 2;
// The configuration file was found nowhere; the sysop has been alarmed.
inline constexpr int kNoConfiguration = 3;

}  // namespace filter

#endif  // FILTER_EXIT_CODES_H_
