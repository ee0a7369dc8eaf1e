// SPDX-License-Identifier: GPL-3.0-or-later
// What the scan finds that a rule decides on: a listed word, a word in the
// squeezed text, a sign of a duplicate, a BID check request. Each finding is
// written once into the run's outcome (Find), as data; the verdict log's
// reason, the explanation's line and the report's quoted line are each made
// from it, and only where they are shown.
#ifndef FILTER_FINDINGS_H_
#define FILTER_FINDINGS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace filter {

struct RunState;

enum class FindingKind : std::uint8_t {
  kWord,              // a TELVANIX.WRD entry in the text or the title
  kExtrapolatedWord,  // a realbad.wrd entry in the squeezed text or title
  kDuplicate,         // a sign that the message may be a duplicate
  kBidCheckRequest,   // a BID check request in a bulletin
};

struct Finding {
  FindingKind kind;
  int line = 0;  // the text line it is in; 0 for the title or the record
  // The list and the entry found in it (the word kinds).
  const char* list = nullptr;
  int entry = 0;  // from 1
  std::string word{};
  // What makes the message a possible duplicate.
  std::string why{};
  // What the report quotes: the marked line (a listed word), the line or the
  // squeezed title (a squeezed word).
  std::string quoted{};
};

// Writes `finding` into the run's outcome and tells the run's trace of it.
void Find(RunState& state, Finding finding);

// The first finding of `kind` in `findings`; null when there is none.
const Finding* FirstFound(const std::vector<Finding>& findings,
                          FindingKind kind);

// "TELVANIX.WRD entry 1 "CASINO"".
std::string EntryWords(const Finding& finding);
// What decided, for the verdict log: "TELVANIX.WRD entry 1 "CASINO" in line
// 6", "a BID check request in line 2".
std::string ReasonWords(const Finding& finding);
// The explanation's line: "line 6: TELVANIX.WRD entry 1 "CASINO"".
std::string ToldWords(const Finding& finding);
// The reason the report quotes for a word finding (at most 255 characters):
// the marked line, "Extrapolated violation from: ..." for a squeezed word.
std::string ReportWords(const Finding& finding);

}  // namespace filter

#endif  // FILTER_FINDINGS_H_
