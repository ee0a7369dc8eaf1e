// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/output.h"

#include <algorithm>

#include "dos/console.h"

namespace release {

namespace {

// The cast matters where char is signed: byte 0x84 would compare as -124 and count as a control
// character, blanking accented letters in file names.
bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

bool output_failed = false;

}  // namespace

bool WriteLine(std::string_view text) {
  std::string line(text);
  std::replace_if(line.begin(), line.end(), IsControl, ' ');
  line += "\r\n";
  const bool written = dos::StandardOutputWrite(line);
  // One lost line marks the whole run as failed, even if later lines get through, until
  // ResetOutput.
  output_failed = output_failed || !written;
  return written;
}

bool OutputFailed() { return output_failed; }
void ResetOutput() { output_failed = false; }

std::optional<std::string> ForgetBidLine(std::string_view bid) {
  // An empty BID passes this check and gives "FI  -", with two blanks.
  if (std::any_of(bid.begin(), bid.end(), IsControl)) return std::nullopt;
  return "FI " + std::string(bid) + " -";
}

}  // namespace release
