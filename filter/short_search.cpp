// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/short_search.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "dos/upper_case.h"
#include "filter/extrapolate.h"

namespace filter {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

}  // namespace

void ShortSearch::Index::Make(std::size_t words) {
  // About four buckets a word, so that most places of a text find an empty
  // one.
  // None: a few empty buckets, which every search looks in.
  std::uint32_t bits = 4;
  while (bits < 20 && (std::size_t{1} << bits) < 4 * words) ++bits;
  shift = 32 - bits;
  heads.assign(std::size_t{1} << bits, 0);
}

// Kept in one function: it is made for every message, in one pass that
// sizes, copies and indexes the words with the counts held in locals.
ShortSearch::ShortSearch(const std::vector<std::string>& words) {
  std::size_t total = 0;
  std::size_t longs = 0;
  std::size_t shorts = 0;
  bool singles = false;
  for (const std::string& w : words) {
    total += w.size();
    longs += w.size() >= 4;
    shorts += w.size() == 2 || w.size() == 3;
    singles |= w.size() == 1;
  }
  bytes_.reserve(total);
  entries_.resize(words.size());
  long_.Make(longs);
  if (shorts != 0) short_.Make(shorts);
  if (singles) single_.assign(256, kNone);
  starts_.assign(longs + shorts != 0 ? std::size_t{1} << (kStartBits - 3) : 0,
                 0);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    Entry& e = entries_[i];
    e.start = static_cast<std::uint32_t>(bytes_.size());
    e.size = static_cast<std::uint32_t>(w.size());
    e.next = 0;
    bytes_ += w;
    const std::size_t width = std::min<std::size_t>(w.size(), 4);
    unsigned char key[4] = {0, 0, 0, 0};
    unsigned char mask[4] = {0, 0, 0, 0};
    for (std::size_t j = 0; j < width; ++j) {
      key[j] = static_cast<unsigned char>(w[j]);
      mask[j] = 0xFF;
    }
    std::memcpy(&e.key, key, 4);
    std::memcpy(&e.mask, mask, 4);
    if (width == 1) {
      std::uint32_t& first = single_[static_cast<unsigned char>(w[0])];
      first = std::min(first, static_cast<std::uint32_t>(i));
    }
  }
  // Each chain in list order: the words are hung on their buckets from the
  // last one on. A short word's bucket is that of its first two bytes.
  const unsigned char two[4] = {0xFF, 0xFF, 0, 0};
  const unsigned char three[4] = {0xFF, 0xFF, 0xFF, 0};
  std::memcpy(&two_bytes_, two, 4);
  std::memcpy(&three_bytes_, three, 4);
  const std::uint32_t two_bytes = two_bytes_;
  for (std::size_t i = words.size(); i-- > 0;) {
    Entry& e = entries_[i];
    if (e.size < 2) continue;
    // A word of two bytes begins at a place whatever byte comes third
    // (a zero past the end of the text).
    const std::uint32_t third_bytes = e.size == 2 ? 256 : 1;
    unsigned char first[4];
    std::memcpy(first, &e.key, 4);
    for (std::uint32_t third = 0; third < third_bytes; ++third) {
      if (e.size == 2) first[2] = static_cast<unsigned char>(third);
      std::uint32_t key;
      std::memcpy(&key, first, 4);
      const std::uint32_t at = StartOf(key);
      starts_[at >> 3] =
          static_cast<std::uint8_t>(starts_[at >> 3] | (1u << (at & 7)));
    }
    std::uint32_t& head = e.size >= 4
                              ? long_.heads[long_.Bucket(e.key)]
                              : short_.heads[short_.Bucket(e.key & two_bytes)];
    e.next = head;
    head = static_cast<std::uint32_t>(i + 1);
  }

  empty_ = total == 0;
}

template <bool kShortWords>
std::uint32_t ShortSearch::Confirm(std::size_t at, std::size_t size,
                                   std::uint32_t best) const {
  const auto* const text =
      reinterpret_cast<const unsigned char*>(made_.data()) + made_from_;
  const auto* const bytes =
      reinterpret_cast<const unsigned char*>(bytes_.data());
  const Entry* const entries = entries_.data();
  // The four bytes from here on, zeros past the end of the text.
  std::uint32_t key;
  std::memcpy(&key, text + at, 4);
  const std::size_t left = size - at;
  // Each chain is in list order: past the best word found, nothing is
  // better. k - 1 < best also ends it at 0, as best is at most UINT32_MAX.
  // A word is compared only where it fits in the text: the zeros after it
  // make no match.
  for (std::uint32_t k = long_.heads[long_.Bucket(key)]; k - 1 < best;) {
    const Entry& e = entries[k - 1];
    if (e.key == key && e.size <= left &&
        (e.size == 4 ||
         std::memcmp(text + at + 4, bytes + e.start + 4, e.size - 4) == 0)) {
      best = k - 1;
      break;
    }
    k = e.next;
  }
  if constexpr (kShortWords) {
    for (std::uint32_t k = short_.heads[short_.Bucket(key & two_bytes_)];
         k - 1 < best;) {
      const Entry& e = entries[k - 1];
      if ((key & e.mask) == e.key && e.size <= left) {
        best = k - 1;
        break;
      }
      k = e.next;
    }
  }
  return best;
}

template <bool kShortWords>
std::uint32_t ShortSearch::Scan(std::size_t size, std::uint32_t best) const {
  const auto* const text =
      reinterpret_cast<const unsigned char*>(made_.data()) + made_from_;
  auto marked = [this](std::uint32_t key) { return Marked(key); };
  if (size < 2) return best;
  // The places where a word of two bytes or more can begin.
  const std::size_t places = size - 1;
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Five places from one load of eight bytes; only those marked are
    // looked at further.
    for (; i + 8 <= places; i += 5) {
      std::uint64_t v;
      std::memcpy(&v, text + i, 8);
      const std::uint32_t any = marked(static_cast<std::uint32_t>(v)) |
                                marked(static_cast<std::uint32_t>(v >> 8)) |
                                marked(static_cast<std::uint32_t>(v >> 16)) |
                                marked(static_cast<std::uint32_t>(v >> 24)) |
                                marked(static_cast<std::uint32_t>(v >> 32));
      if (any == 0) [[likely]]
        continue;
      for (std::size_t j = 0; j < 5; ++j) {
        if (marked(static_cast<std::uint32_t>(v >> (8 * j))) == 0) continue;
        best = Confirm<kShortWords>(i + j, size, best);
        if (best == 0) return 0;
      }
    }
  }
  for (; i < places; ++i) {
    std::uint32_t key;
    std::memcpy(&key, text + i, 4);
    if (marked(key) == 0) continue;
    best = Confirm<kShortWords>(i, size, best);
    if (best == 0) return 0;
  }
  return best;
}

int ShortSearch::FirstInMade(std::size_t size) const {
  std::uint32_t best = kNone;
  if (!single_.empty()) {
    const auto* const text =
        reinterpret_cast<const unsigned char*>(made_.data()) + made_from_;
    for (std::size_t i = 0; i < size; ++i) {
      best = std::min(best, single_[text[i]]);
    }
  }
  if (starts_.empty()) {
    // No word of two bytes or more.
  } else if (short_.heads.empty()) {
    best = Scan<false>(size, best);
  } else {
    best = Scan<true>(size, best);
  }
  return best == kNone ? -1 : static_cast<int>(best);
}

int ShortSearch::FirstIn(std::string_view text) const {
  if (empty_) return -1;
  made_.assign(text.size() + 3, '\0');
  std::memcpy(made_.data(), text.data(), text.size());
  return FirstInMade(text.size());
}

int ShortSearch::FirstInLine(std::string_view line) const {
  if (empty_) return -1;
  made_.resize(line.size() + 5);
  char* const out = made_.data();
  out[0] = ' ';
  dos::Upper(line, out + 1);
  std::memcpy(out + line.size() + 1, " \0\0\0", 4);
  return FirstInMade(line.size() + 2);
}

int ShortSearch::FirstInExtrapolated(std::string_view text,
                                     const std::uint8_t* marks,
                                     std::uint8_t* seen) const {
  // The extrapolated text from made_[1] on, after a zero that no letter equals.
  made_.resize(text.size() + 4);
  char* const out = made_.data();
  out[0] = 0;
  std::size_t kept = 1;
  std::uint8_t marked = 0;
  // A dropped byte (0 here), and a repeat of the letter kept last, leave
  // nothing: each letter is written, and kept by moving on past it.
  if (marks != nullptr) {
    for (unsigned char c : text) {
      marked |= marks[c];
      const char u = static_cast<char>(kExtrapolatedLetter[c]);
      out[kept] = u;
      kept += (u != out[kept - 1]) & (u != 0);
    }
  } else {
    for (unsigned char c : text) {
      const char u = static_cast<char>(kExtrapolatedLetter[c]);
      out[kept] = u;
      kept += (u != out[kept - 1]) & (u != 0);
    }
  }
  if (seen != nullptr) *seen = marked;
  if (empty_) return -1;
  std::memset(out + kept, 0, 3);
  made_from_ = 1;
  const int first = FirstInMade(kept - 1);
  made_from_ = 0;
  return first;
}

std::vector<std::string> ShortSearch::Words() const {
  std::vector<std::string> words;
  words.reserve(entries_.size());
  for (const Entry& e : entries_)
    words.push_back(bytes_.substr(e.start, e.size));
  return words;
}

}  // namespace filter
