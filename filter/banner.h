// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's own texts: the banner on the console and the lines that name
// the multitasker it runs under.
#ifndef FILTER_BANNER_H_
#define FILTER_BANNER_H_

#include <string>

#include "dos/multitasker.h"

namespace filter {

inline constexpr char kProgramName[] = "TELVANIX";
inline constexpr char kCpuTag[] = "(286) ";
inline constexpr char kVersion[] = "970603";

// Writes the banner to the console: name and version, a description, and a
// line for DESQview and for Windows when found (no OS/2 line).
void PrintBanner(const dos::Multitaskers& found);

// "TELVANIX (286) 970603": the name and version as the sysop's messages
// give them.
std::string Identification();

// "TELVANIX is running in DesqView V" + version, and so on.
std::string DesqviewLine(const dos::Multitaskers& found);
std::string WindowsLine(const dos::Multitaskers& found);  // with the mode
std::string Os2Line(const dos::Multitaskers& found);

}  // namespace filter

#endif  // FILTER_BANNER_H_
