#include "filter/short_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "common/short_string.h"
#include "filter/word_search.h"

namespace filter {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// What each byte gives the squeeze: its letter upper-cased (A to Z, or code
// 128 to 166), or 0 when it is no letter and goes.
const std::array<unsigned char, 256> kSqueezeLetter = [] {
  std::array<unsigned char, 256> letters{};
  for (int c = 0; c < 256; ++c) {
    const auto u =
        static_cast<unsigned char>(common::UpperChar(static_cast<char>(c)));
    letters[c] = (u >= 'A' && u <= 'Z') || (u >= 128 && u <= 166) ? u : 0;
  }
  return letters;
}();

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
  starts_.assign(longs + shorts != 0 ? 65536 / 64 : 0, 0);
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
  std::uint32_t two_bytes;
  const unsigned char two[4] = {0xFF, 0xFF, 0, 0};
  std::memcpy(&two_bytes, two, 4);
  for (std::size_t i = words.size(); i-- > 0;) {
    Entry& e = entries_[i];
    if (e.size < 2) continue;
    std::uint16_t pair;
    std::memcpy(&pair, bytes_.data() + e.start, 2);
    starts_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    std::uint32_t& head = e.size >= 4
                              ? long_.heads[long_.Bucket(e.key)]
                              : short_.heads[short_.Bucket(e.key & two_bytes)];
    e.next = head;
    head = static_cast<std::uint32_t>(i + 1);
  }
  two_bytes_ = two_bytes;
  empty_ = total == 0;
}

template <bool kShortWords>
std::uint32_t ShortSearch::Scan(std::size_t size, std::uint32_t best) const {
  const auto* const text = reinterpret_cast<const unsigned char*>(made_.data());
  const auto* const bytes =
      reinterpret_cast<const unsigned char*>(bytes_.data());
  const Entry* const entries = entries_.data();
  const std::uint32_t* const long_heads = long_.heads.data();
  const std::uint32_t* const short_heads = short_.heads.data();
  const std::uint32_t long_shift = long_.shift;
  const std::uint32_t short_shift = short_.shift;
  const std::uint32_t two_bytes = two_bytes_;
  // Each chain is in list order: past the best word found, nothing is
  // better. k - 1 < best also ends it at 0, as best is at most UINT32_MAX.
  // A word is compared only where it fits in the text: the zeros after it
  // make no match.
  const std::uint64_t* const starts = starts_.data();
  for (std::size_t i = 0; i + 2 <= size; ++i) {
    std::uint16_t pair;
    std::memcpy(&pair, text + i, 2);
    if ((starts[pair >> 6] >> (pair & 63) & 1) == 0) continue;
    // The four bytes from here on, zeros past the end of the text.
    std::uint32_t key;
    std::memcpy(&key, text + i, 4);
    const std::size_t left = size - i;
    for (std::uint32_t k = long_heads[(key * 0x9E3779B1u) >> long_shift];
         k - 1 < best;) {
      const Entry& e = entries[k - 1];
      if (e.key == key && e.size <= left &&
          (e.size == 4 ||
           std::memcmp(text + i + 4, bytes + e.start + 4, e.size - 4) == 0)) {
        best = k - 1;
        if (best == 0) return 0;
        break;
      }
      k = e.next;
    }
    if constexpr (kShortWords) {
      for (std::uint32_t k =
               short_heads[((key & two_bytes) * 0x9E3779B1u) >> short_shift];
           k - 1 < best;) {
        const Entry& e = entries[k - 1];
        if ((key & e.mask) == e.key && e.size <= left) {
          best = k - 1;
          if (best == 0) return 0;
          break;
        }
        k = e.next;
      }
    }
  }
  return best;
}

int ShortSearch::FirstInMade(std::size_t size) const {
  std::uint32_t best = kNone;
  if (!single_.empty()) {
    const auto* const text =
        reinterpret_cast<const unsigned char*>(made_.data());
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
  UpperInto(line, out + 1);
  std::memcpy(out + line.size() + 1, " \0\0\0", 4);
  return FirstInMade(line.size() + 2);
}

int ShortSearch::FirstInSqueezed(std::string_view text,
                                 const std::uint8_t* marks,
                                 std::uint8_t* seen) const {
  made_.resize(text.size() + 3);
  char* const out = made_.data();
  std::size_t kept = 0;
  unsigned char last = 0;
  std::uint8_t marked = 0;
  // A dropped byte, and a repeat of the letter kept last, leave nothing:
  // each letter is written, and kept by moving on past it.
  for (unsigned char c : text) {
    if (marks != nullptr) marked |= marks[c];
    const unsigned char u = kSqueezeLetter[c];
    out[kept] = static_cast<char>(u);
    kept += u != last && u != 0;
    last = u == 0 ? last : u;
  }
  if (seen != nullptr) *seen = marked;
  if (empty_) return -1;
  std::memset(out + kept, 0, 3);
  return FirstInMade(kept);
}

std::vector<std::string> ShortSearch::Words() const {
  std::vector<std::string> words;
  words.reserve(entries_.size());
  for (const Entry& e : entries_)
    words.push_back(bytes_.substr(e.start, e.size));
  return words;
}

}  // namespace filter
