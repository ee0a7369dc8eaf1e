// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/rewrite.h"

#include "common/short_string.h"
#include "filter/designators.h"

namespace filter {

// Reworks message lines on their way to the output: drops lines with listed prefixes, brings
// routing lines into the current form, and keeps one line back until the next is known. A held
// line is cut to 90 characters, then written or dropped by ReleaseHeld, or written by Finish at
// the end of the message.
void Rewrite::Hold(std::string_view line) {
  held_ = common::Cut(line, 90);
  pending_ = true;
  held_now_ = true;
}

bool Rewrite::StripTest(std::string_view line, std::string_view upper,
                        bool* body_started) const {
  if (!settings_.rewrite_message || !lists_.strip_loaded ||
      lists_.strip.empty()) {
    return false;
  }
  // Routing lines are exempt only until the first other line sets the flag.
  if (IsRoutingLine(line) && !*body_started) return false;
  *body_started = true;
  for (const std::string& prefix : lists_.strip) {
    if (!prefix.empty() && upper.size() >= prefix.size() &&
        upper.compare(0, prefix.size(), prefix) == 0) {
      return true;
    }
  }
  return false;
}

void Rewrite::CorrectRoutingLine(std::string* line) const {
  if (line->starts_with("r:")) (*line)[0] = 'R';
  if (!settings_.designator_check) return;
  ApplyDesignators(settings_, line);
  ConvertOldRoutingLine(line);
}

void ConvertOldRoutingLine(std::string* line) {
  // "R:", a six-digit date, "/" and a four-digit time, with or without a
  // trailing Z, then the first space.
  std::size_t space = line->find(' ');
  // "R:970603/1234" is 13 characters long, or 14 with its Z.
  if (space != 13 && space != 14) return;
  if (line->find("@:") != std::string::npos) return;
  std::size_t at = line->find('@');
  if (at == std::string::npos) return;
  std::string_view old(*line);
  // The old message number stands between the first space and the "@".
  std::size_t start = at > space ? space + 1 : at;
  std::string number = common::Cut(old.substr(start, at - start), kLineWidth);
  // The line without the number, with ":" after the first "@".
  std::string converted(old.substr(0, start));
  converted.append(old.substr(at, 1)).append(":").append(old.substr(at + 1));
  // "R:970603/1234Z 123@N0BBS" becomes "R:970603/1234Z @:N0BBS #:123"; with more text behind the
  // call, the number goes in front of that text.
  if (!number.empty() && converted.find("#:") == std::string::npos) {
    std::size_t k = converted.find(' ', start);
    if (k == std::string::npos) {
      converted.append(" #:").append(number);
    } else {
      converted.insert(k + 1, "#:" + number + " ");
    }
  }
  *line = std::move(converted);
  if (line->size() > kRoutingLineWidth) line->resize(kRoutingLineWidth);
}

void Rewrite::ReleaseHeld(std::string_view line, bool* body_started) {
  // A routing line next means the held line is dropped and routing lines are expected again.
  pending_ = false;
  if (IsRoutingLine(line)) {
    *body_started = false;
  } else {
    Write(held_);
  }
}

void Rewrite::Finish() {
  if (pending_) {
    pending_ = false;
    Write(held_);
  }
}

}  // namespace filter
