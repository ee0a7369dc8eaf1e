// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' own text is code page 437, as on the DOS machines the BBS
// came from: the report's markers, the banner's box, and what messages bring
// with them. The files they write keep those bytes; the console shows them in
// the character set of the sysop's terminal when that is UTF-8.
#ifndef DOS_CODE_PAGE_H_
#define DOS_CODE_PAGE_H_

#include <string>
#include <string_view>

namespace dos {

// `text` with every byte from 0x80 up written as the UTF-8 of the character
// code page 437 shows for it; the bytes below 0x80 as they are.
std::string Cp437ToUtf8(std::string_view text);

// The locale's character set, as LC_ALL, LC_CTYPE and LANG name it (the
// first of them set and not empty), is UTF-8: "C.UTF-8", "en_US.utf8".
bool LocaleIsUtf8();

// The locale's character set as those variables name it: "ISO-8859-1" for
// "de_DE.ISO-8859-1"; ASCII ("ANSI_X3.4-1968") for "C", "POSIX", a name
// without one, or none set.
std::string LocaleCharset();

// `text` for a terminal of the character set `charset`: in Latin-1
// (ISO-8859-1, -15) each character of code page 437 that it has, and for
// every other the nearest ASCII ("." for the middle dot, "-" and "+" for the
// box's lines, "#" for its shading).
std::string Cp437ToCharset(std::string_view text, const std::string& charset);

}  // namespace dos

#endif  // DOS_CODE_PAGE_H_
