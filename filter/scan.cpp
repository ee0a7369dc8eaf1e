// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/scan.h"

#include <algorithm>
#include <cstring>

#include "common/part_file.h"
#include "common/release_marker.h"
#include "common/short_string.h"
#include "dos/upper_case.h"
#include "filter/counters.h"
#include "filter/designators.h"
#include "filter/extrapolate.h"
#include "filter/swapcheck.h"

namespace filter {

namespace {

constexpr std::size_t kPaddedWidth = 90;

// The bytes that the per-line tests for a text need, marked as the word
// search walks the line: a line without them skips those tests. The tests
// for "QST" and "Q0XYZ" look at the upper-cased line, so a letter they need
// is marked in either case.
constexpr std::uint8_t kMarkQ = 1;            // "QST", "Q0XYZ"
constexpr std::uint8_t kMarkOne = 2;          // "W1AW"
constexpr std::uint8_t kMarkZero = 4;         // "Q0XYZ"
constexpr std::uint8_t kMarkX = 8;            // "Q0XYZ"
constexpr std::uint8_t kMarkOpen = 16;        // "{BM-"
constexpr std::uint8_t kMarkClose = 32;       // "-C64}"
constexpr std::uint8_t kMarkUnderscore = 64;  // "go_7+." and "go_text."
constexpr std::uint8_t kEveryMark = 0xFF;
constexpr std::uint8_t kQstMarks = kMarkQ | kMarkOne;
constexpr std::uint8_t kBidCheckMarks = kMarkQ | kMarkZero | kMarkX;
constexpr std::uint8_t kBinaryMarks = kMarkOpen | kMarkClose;
constexpr ByteMarks kLineMarks = [] {
  ByteMarks marks{};
  marks['Q'] = marks['q'] = kMarkQ;
  marks['1'] = kMarkOne;
  marks['0'] = kMarkZero;
  marks['X'] = marks['x'] = kMarkX;
  marks['{'] = kMarkOpen;
  marks['}'] = kMarkClose;
  marks['_'] = kMarkUnderscore;
  return marks;
}();

bool HasMarks(std::uint8_t marks, std::uint8_t wanted) {
  return (marks & wanted) == wanted;
}

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

}  // namespace

std::string MarkWord(const std::string& padded, std::size_t pos,
                     const std::string& word) {
  std::string marked = padded.substr(0, pos);
  for (char c : word) {
    marked.push_back(kMarkerChar);
    marked.push_back(c);
  }
  marked.push_back(kMarkerChar);
  std::size_t after = marked.size();
  marked.append(padded, pos + word.size());
  std::size_t again = marked.find(word, after);
  if (again != std::string::npos && again + 1 < marked.size()) {
    marked.erase(again, marked.size() - 1 - again);
  }
  return common::Cut(marked);
}

Scan::Scan(Settings& settings, WordLists& lists, RunState& state,
           DirRecord& record, MessageReader& reader)
    : settings_(settings),
      lists_(lists),
      state_(state),
      record_(record),
      reader_(reader),
      rewrite_(settings, lists, reader),
      part_copy_(settings, state, results_, record) {}

ScanResults Scan::Run() {
  results_ = ScanResults();
  state_.clean = true;
  reader_.Open();
  std::string_view first = reader_.FirstBlock();
  if (common::HasReleaseMarker(first)) {
    results_.release_marker = true;
    state_.trace->Found([&] {
      return "the release marker \"KIVO \" at bytes 17 to 21: a message the "
             "sysop released; it passes once scanned, without word tests";
    });
    settings_.seven_plus_exit_code = 0;
    settings_.seven_plus_limit_exit_code = 0;
    strip_first_line_ = lists_.strip_loaded;
    lists_.words.clear();
    lists_.realbad.clear();
    lists_.strip.clear();
    lists_.strip_loaded = false;
  }
  designators_every_line_ = settings_.designator_check &&
                            settings_.rewrite_message && state_.ToWhitePages();
  // A list the run emptied (a released message, the own call's messages)
  // gets a matcher of its own, which finds nothing.
  if (shared_words_ != nullptr && !lists_.words.empty()) {
    words_ = shared_words_;
  } else {
    own_words_ = WordMatcher(lists_.words);
  }
  if (shared_realbad_ != nullptr && !lists_.realbad.empty()) {
    realbad_ = shared_realbad_;
  } else {
    own_realbad_ = WordMatcher(lists_.realbad);
  }
  // The engines are chosen for the message's length before its first line.
  words_->ExpectText(reader_.LengthFromFirstRead());
  realbad_->ExpectText(reader_.LengthFromFirstRead());

  do {
    state_.trace->NextLine();
    ++line_number_;
    line_ = reader_.NextLine();
    ScanLine();
  } while (reader_.MoreData());

  rewrite_.Finish();
  part_copy_.Close();
  reader_.Close();
  TitleTests();
  state_.trace->Found([&] {
    return std::to_string(results_.text_lines) + " text lines counted";
  });
  CountMessage(settings_, state_, results_);
  return results_;
}

void Scan::Pad() {
  if (padded_ready_) return;
  // P is a space, the line upper-cased and a space; U is the middle of it.
  padded_.resize(line_.size() + 2);
  padded_.front() = ' ';
  dos::Upper(line_, padded_.data() + 1);
  padded_.back() = ' ';
  if (padded_.size() > kPaddedWidth) padded_.resize(kPaddedWidth);
  upper_ = std::string_view(padded_).substr(1, line_.size());
  padded_ready_ = true;
}

std::string& Scan::Editable() {
  if (line_.data() != changed_.data()) changed_.assign(line_);
  return changed_;
}

void Scan::ScanLine() {
  // P and U are made only for the tests that need them, and always from the
  // line as read.
  padded_ready_ = false;
  routing_ = IsRoutingLine(line_);
  const LineHits hits = SearchLists();
  if (hits.word >= 0) {
    Pad();
    MarkWordMatch(padded_, hits.word, /*in_title=*/false);
  }
  // Both look for texts only a bulletin's line can hold.
  if (state_.message_type == 'B') {
    if (HasMarks(marks_, kBidCheckMarks)) BidCheckRequest();
    if (HasMarks(marks_, kQstMarks)) Qst();
  }
  if (hits.extrapolated >= 0 && state_.clean) RealbadHit(hits.extrapolated);
  // Each line, or the header lines by their first letter.
  const char first = line_.empty() ? '\0' : line_[0];
  if (designators_every_line_ || first == 'F' || first == 'T' || first == 'R') {
    Designators();
  }
  StripTest();
  LetterTests();
  if (body_started_ && HasMarks(marks_, kBinaryMarks)) BinaryMarker();
  // Only the first lines of the text can hold an early header.
  if (results_.text_lines < 40) EarlyHeader();
  if (routing_) RoutingLine();
  CountLine();
  if (!stripped_) Output();
  PartCopyLine();
  Size();
  rewrite_.LineDone();
}

LineHits Scan::SearchLists() {
  // Both word tests look at the line as read, before any change, and share
  // one pass over it, which also marks the bytes the other tests look for.
  const bool testable = state_.clean && (settings_.check_r_lines || !routing_);
  const WordMatcher* words =
      testable && !lists_.words.empty() ? words_ : nullptr;
  const WordMatcher* realbad =
      testable && settings_.use_realbad ? realbad_ : nullptr;
  if (line_.size() + 2 <= kPaddedWidth) {
    const LineHits hits = FindListedInLine(line_, words, realbad, kLineMarks);
    marks_ = hits.marks;
    return hits;
  }
  // Lines come at most 80 characters long; a longer one is searched as its
  // padded form, cut at 90, and every test looks.
  Pad();
  marks_ = kEveryMark;
  return FindListed(padded_, words, realbad);
}

void Scan::RealbadHit(int index) {
  Find(state_, {.kind = FindingKind::kExtrapolatedWord,
                .line = line_number_,
                .list = "realbad.wrd",
                .entry = index + 1,
                .word = lists_.realbad[index],
                .quoted = std::string(line_)});
  state_.clean = false;
}

void Scan::StripTest() {
  // The strip test comes before the hold: a stripped line is never written,
  // so it is never the line held back either.
  bool started = body_started_;
  stripped_ = strip_first_line_ && first_line_;
  // The strip test has nothing to do without the rewrite and a strip list.
  if (!stripped_ && settings_.rewrite_message && lists_.strip_loaded &&
      !lists_.strip.empty()) {
    Pad();
    stripped_ = rewrite_.StripTest(line_, upper_, &started);
  }
  if (!routing_ && !body_started_) BodyStart();
  body_started_ = body_started_ || started;
  first_line_ = false;
}

void Scan::LetterTests() {
  // The tests of lines known by their first letters, on the line as it now
  // stands.
  switch (line_.empty() ? '\0' : line_[0]) {
    case 'T':
      // Only a "To:" line is looked at there.
      if (line_.starts_with("To:")) {
        CaptureAtTarget(settings_, state_, std::string(line_), results_);
      }
      break;
    case 'R':
      if (body_started_) ForwardedHeader();
      break;
    case 'F':
    case 'd':
      SenderLines();
      break;
    default:
      break;
  }
}

void Scan::MarkWordMatch(const std::string& padded, int index, bool in_title) {
  const std::string& word = lists_.words[index];
  Find(state_, {.kind = FindingKind::kWord,
                .line = in_title ? 0 : line_number_,
                .list = "TELVANIX.WRD",
                .entry = index + 1,
                .word = word,
                .quoted = MarkWord(padded, padded.find(word), word)});
  state_.clean = false;
  // No later line, nor the title, is tested against this list again.
  lists_.words.clear();
}

void Scan::Explain(const char* what) const {
  state_.trace->AtLine([what] { return what; });
}

void Scan::Duplicate(std::string why) {
  if (state_.outcome.First(FindingKind::kDuplicate)) return;
  Find(state_, {.kind = FindingKind::kDuplicate,
                .line = line_number_,
                .why = std::move(why)});
}

void Scan::BidCheckRequest() {
  if (!settings_.bidchk_check || state_.message_type != 'B') return;
  Pad();
  if (!upper_.starts_with(">") && Contains(padded_, "BIDCHK") &&
      Contains(padded_, "Q0XYZ") && Contains(padded_, "BY")) {
    if (!state_.outcome.First(FindingKind::kBidCheckRequest)) {
      Find(state_,
           {.kind = FindingKind::kBidCheckRequest, .line = line_number_});
    }
  }
}

void Scan::Qst() {
  if (state_.message_type != 'B') return;
  Pad();
  if (Contains(padded_, "QST") && Contains(padded_, "W1AW")) {
    results_.arrl_bulletin = true;
  }
}

void Scan::Designators() {
  if (designators_every_line_ || line_.starts_with("From:") ||
      line_.starts_with("To  :") || line_.starts_with("To:") ||
      line_.starts_with("Reply") || line_.starts_with("Resent")) {
    // U stays the line as read; the tests on the changed line look at it
    // all.
    Pad();
    marks_ = kEveryMark;
    if (ApplyDesignators(settings_, line_, &changed_)) {
      line_ = changed_;
      routing_ = IsRoutingLine(line_);
    }
  }
}

void Scan::BodyStart() {
  if (routing_ || body_started_) return;
  if (settings_.drop_leading_line && !stripped_) rewrite_.Hold(line_);
  body_started_ = true;
}

void Scan::ForwardedHeader() {
  if (body_started_ && (line_.starts_with("R:9") || line_.starts_with("R:0")) &&
      !rewrite_.pending()) {
    Duplicate("a forwarding header inside the text");
  }
}

void Scan::SenderLines() {
  if (!(line_.starts_with("From:") || line_.starts_with("de  ")) ||
      (settings_.bulletins_only && state_.message_type != 'B') ||
      !Contains(line_, "@")) {
    return;
  }
  int slot = sender_seen_[0] ? 1 : 0;
  sender_[slot] = common::Cut(line_);
  sender_seen_[slot] = true;
  if (!sender_seen_[0] || !sender_seen_[1]) return;
  sender_[0] = Extrapolate(sender_[0]);
  sender_[1] = Extrapolate(sender_[1]);
  std::size_t shorter = std::min(sender_[0].size(), sender_[1].size());
  sender_[0].resize(shorter);
  sender_[1].resize(shorter);
  if (sender_[0] != sender_[1]) {
    Duplicate("a second sender line that differs from the first");
  } else {
    // A later sender line is compared with the first again.
    sender_seen_[1] = false;
  }
}

void Scan::BinaryMarker() {
  if (body_started_ && Contains(line_, ".") && Contains(line_, "{BM-") &&
      Contains(line_, "-C64}")) {
    if (!results_.seven_plus_seen) Explain("a binary (BM) marker");
    results_.seven_plus_seen = true;
  }
}

void Scan::EarlyHeader() {
  if ((results_.text_lines < 10 && Contains(line_, "\\paKet 6")) ||
      (results_.text_lines < 40 &&
       (Contains(line_, "Date:") || Contains(line_, "Original from")))) {
    if (!results_.early_header) Explain("an early mail header");
    results_.early_header = true;
  }
}

void Scan::RoutingLine() {
  if (!routing_) return;
  Pad();
  if (settings_.rewrite_message) {
    std::string& line = Editable();
    rewrite_.CorrectRoutingLine(&line);
    line_ = line;
    // The tests after this one look at the corrected line all.
    marks_ = kEveryMark;
  }
  if (!settings_.duplicate_check ||
      state_.outcome.First(FindingKind::kDuplicate) ||
      state_.message_type != 'B') {
    return;
  }
  std::size_t slash = line_.find('/');
  // A proper routing line has its date before the first "/", at position 9.
  if (slash == std::string_view::npos || slash + 1 < 9) {
    Duplicate("a routing line without its date in place");
  }
  std::size_t bid_at = upper_.find(" $:");
  if (bid_at == std::string::npos) return;
  std::string bid = common::Cut(
      common::Before(std::string_view(upper_).substr(bid_at + 3), ' '));
  // An empty BID is no BID: the first one that counts is the first given.
  if (!first_bid_seen_ && !bid.empty()) {
    first_bid_seen_ = true;
    first_bid_ = bid;
  }
  if (!bid.empty() && bid != first_bid_) {
    Duplicate("a routing line with BID " + bid + " after BID " + first_bid_);
    results_.bid_mismatch = true;
  }
  last_bid_ = bid;
}

void Scan::CountLine() {
  // The count stops at the largest 16-bit value instead of turning negative.
  if (body_started_ && !line_.empty() && !stripped_ &&
      results_.text_lines < INT16_MAX) {
    ++results_.text_lines;
  }
}

void Scan::Output() {
  rewrite_.BeforeOutput(line_, &body_started_);
  if (!part_copy_.is_open() && (marks_ & kMarkUnderscore) != 0 &&
      settings_.PartCopyOn() && common::IsStartLine(line_)) {
    part_copy_.Open(line_);
  }
  rewrite_.Output(line_);
}

void Scan::PartCopyLine() {
  if (part_copy_.is_open()) part_copy_.Copy(line_);
}

void Scan::Size() {
  if (results_.seven_plus_seen) {
    results_.seven_plus_bytes += static_cast<std::int32_t>(line_.size());
  }
}

void Scan::TitleTests() {
  if (lists_.words.empty() || !settings_.check_title || !state_.clean ||
      !state_.record_number_given) {
    return;
  }
  record_.Read(state_.dir_record_number);
  std::string record_bid = record_.bid();
  if (settings_.duplicate_check && !record_bid.empty() && !last_bid_.empty() &&
      record_bid != last_bid_ && state_.dir_record_number >= 0 &&
      state_.message_type == 'B') {
    if (!state_.outcome.First(FindingKind::kDuplicate)) {
      Find(state_, {.kind = FindingKind::kDuplicate,
                    .why = "the record's BID " + record_bid +
                           " differs from the text's " + last_bid_});
    }
  }
  std::string title = common::Cut(record_.title(), 80);
  std::string padded_title = " " + dos::Upper(title);
  int index = words_->FirstListedIn(padded_title);
  if (index >= 0) MarkWordMatch(padded_title, index, /*in_title=*/true);
  if (settings_.use_realbad && state_.clean) {
    std::string extrapolated = Extrapolate(title);
    if (int bad = realbad_->FirstListedIn(extrapolated); bad >= 0) {
      Find(state_, {.kind = FindingKind::kExtrapolatedWord,
                    .list = "realbad.wrd",
                    .entry = bad + 1,
                    .word = lists_.realbad[bad],
                    .quoted = std::move(extrapolated)});
      state_.clean = false;
    }
  }
}

}  // namespace filter
