/*
 * Writes one-line output and builds the FI command. Both share a test for control characters,
 * which WriteLine blanks and ForgetBidLine refuses.
 */
#include "release/output.h"

#include <algorithm>

#include "dos/console.h"

namespace release {

namespace {

bool IsControl(char c) {
  // Where char is signed, bytes from 0x80 up would otherwise be negative and pass as control
  // characters.
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

}  // namespace

void WriteLine(std::string_view text) {
  std::string line(text);
  std::replace_if(line.begin(), line.end(), IsControl, ' ');
  line += "\r\n";
  dos::StandardOutputWrite(line);
}

std::optional<std::string> ForgetBidLine(std::string_view bid) {
  if (std::any_of(bid.begin(), bid.end(), IsControl)) return std::nullopt;
  return "FI " + std::string(bid) + " -";
}

}  // namespace release
