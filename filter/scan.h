// SPDX-License-Identifier: GPL-3.0-or-later
// The message scan: one pass over the lines of the message that collects
// what the verdict needs, feeds the rewrite and the part copy, and ends with
// the title tests and the traffic counters.
#ifndef FILTER_SCAN_H_
#define FILTER_SCAN_H_

#include <string>
#include <string_view>

#include "common/host.h"
#include "filter/dir_record.h"
#include "filter/part_copy.h"
#include "filter/reader.h"
#include "filter/rewrite.h"
#include "filter/run_state.h"
#include "filter/settings.h"
#include "filter/word_search.h"

namespace filter {

// The small dot put around the letters of a listed word in a report.
constexpr char kMarkerChar = static_cast<char>(0xFA);

// Marks the first occurrence of `word` in `padded` (found at `pos`) with a
// marker before each of its characters and after its last, and removes a
// second occurrence and what follows it, all but the last character.
std::string MarkWord(const std::string& padded, std::size_t pos,
                     const std::string& word);

class Scan {
 public:
  // `settings` and `lists` may be changed for the run (a released message
  // is scanned without word tests or 7plus exit codes).
  Scan(Settings& settings, WordLists& lists, RunState& state, DirRecord& record,
       MessageReader& reader);

  // Matchers made from the lists as they were given (FilterSetup), used in
  // place of making them again for this message wherever the run still
  // tests that list whole.
  void ShareMatchers(WordMatcher* words, WordMatcher* realbad) {
    shared_words_ = words;
    shared_realbad_ = realbad;
  }

  // Scans the whole message; fatal file errors are thrown as dos::Fatal.
  ScanResults Run();

 private:
  void ScanLine();
  // The line searched for both word lists in one pass; sets marks_.
  LineHits SearchLists();
  // A realbad.wrd entry found in the extrapolated line.
  void RealbadHit(int index);
  // The strip test, and where the body starts.
  void StripTest();
  // The tests of lines known by their first letter.
  void LetterTests();
  // Makes P and U of the line as read, once per line.
  void Pad();
  // A listed word at `index` of the list, in the line or in the title.
  void MarkWordMatch(const std::string& padded, int index, bool in_title);
  void Duplicate(std::string why);
  void Explain(const char* what) const;
  void BidCheckRequest();
  void Qst();
  void Designators();
  void BodyStart();
  void ForwardedHeader();
  void SenderLines();
  void BinaryMarker();
  void EarlyHeader();
  void RoutingLine();
  void CountLine();
  void Output();
  void PartCopyLine();
  void Size();
  void TitleTests();

  Settings& settings_;
  WordLists& lists_;
  RunState& state_;
  DirRecord& record_;
  MessageReader& reader_;
  ScanResults results_;
  Rewrite rewrite_;
  PartCopy part_copy_;
  // The matchers of the run: its own, or the shared ones.
  WordMatcher own_words_;
  WordMatcher own_realbad_;
  WordMatcher* shared_words_ = nullptr;
  WordMatcher* shared_realbad_ = nullptr;
  WordMatcher* words_ = &own_words_;
  WordMatcher* realbad_ = &own_realbad_;

  // The line changed in place of the one read.
  std::string& Editable();

  // The current line: as read (L), upper case (U), padded (P). L is mostly
  // the reader's own view of it; a line that is changed (designators, the
  // routing-line fix) is changed in changed_, and L then views that.
  std::string_view line_;
  std::string changed_;
  int line_number_ = 0;  // of the line being scanned, from 1
  std::string_view upper_;
  std::string padded_;
  bool padded_ready_ = false;
  std::uint8_t marks_ = 0;  // the marks of L's bytes (kLineMarks in scan.cpp)
  bool routing_ = false;    // L begins with "R:" or "r:"
  bool stripped_ = false;
  bool first_line_ = true;
  bool strip_first_line_ = false;        // a released message's first line
  bool designators_every_line_ = false;  // else the header lines only

  bool body_started_ = false;
  bool first_bid_seen_ = false;
  std::string first_bid_;
  std::string last_bid_;
  std::string sender_[2];
  bool sender_seen_[2] = {false, false};
};

}  // namespace filter

#endif  // FILTER_SCAN_H_
