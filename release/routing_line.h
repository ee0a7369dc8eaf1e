// SPDX-License-Identifier: GPL-3.0-or-later
// The routing line that heads a released message's text. It puts "KIVO " at
// bytes 17 to 21 of the text, where the filter looks for it to let the
// message pass.
#ifndef RELEASE_ROUTING_LINE_H_
#define RELEASE_ROUTING_LINE_H_

#include <string>

#include "dos/time.h"

namespace release {

// yymmdd: the last two digits of the year, the month and the day.
std::string DateText(const dos::DateTime& t);
// hhmm.
std::string TimeText(const dos::DateTime& t);

// "R:" date "/" time "Z @:KIVO [" banner "]".
std::string RoutingLine(const dos::DateTime& t);

}  // namespace release

#endif  // RELEASE_ROUTING_LINE_H_
