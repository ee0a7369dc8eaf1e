// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/code_page.h"

#include <cstdint>
#include <cstdlib>

#include "dos/upper_case.h"

namespace dos {

namespace {

// The characters of bytes 0x80 to 0xFF in code page 437.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The nearest ASCII for each of them, for a terminal that has none of them.
constexpr const char* kAscii[128] = {
    "C", "u",  "e",  "a",   "a",   "a", "a",  "c",   // 80
    "e", "e",  "e",  "i",   "i",   "i", "A",  "A",   // 88
    "E", "ae", "AE", "o",   "o",   "o", "u",  "u",   // 90
    "y", "O",  "U",  "c",   "L",   "Y", "Pt", "f",   // 98
    "a", "i",  "o",  "u",   "n",   "N", "a",  "o",   // A0
    "?", "-",  "-",  "1/2", "1/4", "!", "<<", ">>",  // A8
    "#", "#",  "#",  "|",   "+",   "+", "+",  "+",   // B0
    "+", "+",  "|",  "+",   "+",   "+", "+",  "+",   // B8
    "+", "+",  "+",  "+",   "-",   "+", "+",  "+",   // C0
    "+", "+",  "+",  "+",   "+",   "=", "+",  "+",   // C8
    "+", "+",  "+",  "+",   "+",   "+", "+",  "+",   // D0
    "+", "+",  "+",  "#",   "#",   "#", "#",  "#",   // D8
    "a", "ss", "G",  "p",   "S",   "s", "u",  "t",   // E0
    "F", "T",  "O",  "d",   "oo",  "f", "e",  "n",   // E8
    "=", "+-", ">=", "<=",  "|",   "|", "/",  "~",   // F0
    "o", ".",  ".",  "v",   "n",   "2", "#",  " ",   // F8
};

}  // namespace

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // A guess at the size: a byte from 0x80 up becomes two or three bytes, and the string grows by
  // itself where half as much again is too little.
  out.reserve(text.size() + text.size() / 2);
  for (const char c : text) {
    // char may be signed, and then 0x82 would be negative, pass the test below as ASCII and be
    // copied unconverted.
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const char16_t u = kHigh[byte - 0x80];
    // The entries of kHigh lie between 0x00A0 and 0x25A0, so two or three bytes of UTF-8 are
    // enough. Byte 0x82 is 0x00E9 and becomes C3 A9.
    if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
    } else {
      // Four bits, then six, then the six that both forms share: byte 0xB0 is 0x2591 and becomes
      // E2 96 91.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

std::string LocaleCharset() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    // language_territory.codeset@modifier
    std::string_view locale(value);
    const std::size_t dot = locale.find('.');
    // The first variable that is set decides, even when it names no character set: LC_ALL=C must
    // hide LANG=C.UTF-8, so the search ends here instead of trying the next one.
    if (dot == std::string_view::npos) break;
    std::string_view codeset = locale.substr(dot + 1);
    // Without a modifier find() gives npos and substr() keeps the whole rest; "UTF-8@euro" is cut
    // to "UTF-8".
    codeset = codeset.substr(0, codeset.find('@'));
    if (codeset.empty()) break;
    // The view points into the environment, which a later setenv may change, so the caller gets a
    // copy.
    return std::string(codeset);
  }
  return "ANSI_X3.4-1968";
}

bool LocaleIsUtf8() {
  // Both spellings are in use, and the case varies: "en_US.utf8" has to match as well as
  // "C.UTF-8".
  const std::string upper = Upper(LocaleCharset());
  return upper == "UTF-8" || upper == "UTF8";
}

std::string Cp437ToCharset(std::string_view text, const std::string& charset) {
  const std::string upper = Upper(charset);
  const bool latin1 = upper == "ISO-8859-1" || upper == "ISO8859-1" ||
                      upper == "LATIN1" || upper == "ISO-8859-15" ||
                      upper == "ISO8859-15";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else if (latin1 && kHigh[byte - 0x80] < 0x100) {
      // Latin-1 bytes equal the first 256 Unicode code points, so the table's value is the byte
      // itself: 0x82 gives 0xE9.
      out += static_cast<char>(kHigh[byte - 0x80]);
    } else {
      // One byte may become several, as 0xAB becomes "1/2", so the result can be longer than the
      // text and columns may shift.
      out += kAscii[byte - 0x80];
    }
  }
  return out;
}

}  // namespace dos
