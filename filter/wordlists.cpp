// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/wordlists.h"

#include <string_view>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/upper_case.h"
#include "filter/extrapolate.h"
#include "filter/word_search.h"

namespace filter {

namespace {

// Turns three plain text files into bounded vectors of normalized entries. Each loader takes its
// file line by line, passes over lines that leave nothing to search for, cuts what is too long and
// closes the file. Two of them keep the first entries up to their limit, while the quoted-word
// reader always goes to the end of the file and lets late words replace the last one kept. A notes
// list changes none of the entries kept: it collects messages and makes the first two loaders read
// on for a full count.
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A line that a sysop may mean as a comment, as in the BBS's own lists: the
// file format has none, so the line is read as an entry.
std::string CommentNote(std::string_view line, const std::string& read_as) {
  return Quoted(line) +
         " begins with \"#\": the list has no comments, so it is read as " +
         read_as;
}

}  // namespace

void LoadRealbad(const std::string& bbs_home, Settings& settings,
                 WordLists& lists, ListNotes* notes) {
  // Emptied before the setting is looked at, so a run with the test off holds no words from an
  // earlier load.
  lists.realbad.clear();
  if (!settings.use_realbad) return;
  dos::File file;
  // The name is appended as it is, so bbs_home must end with its backslash, as in "\FBB\".
  if (file.Open(common::Cut(bbs_home + kRealbadFile), dos::Access::kRead) !=
      dos::kOk) {
    settings.use_realbad = false;
    return;
  }
  lists.realbad.reserve(kRealbadEntries);
  common::TextReader reader(file);
  std::string scratch;
  std::string_view line;
  std::size_t words = 0;
  // The size is tested before the read: without notes no line is read once 40 words are kept.
  while ((notes != nullptr || lists.realbad.size() < kRealbadEntries) &&
         reader.ReadLine(&line, &scratch, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    std::string word = Extrapolate(line);
    if (word.empty()) continue;
    // Counted but not kept, so the list stays at 40 while the count goes on. Lines that squeeze to
    // nothing were passed over above and use up no place.
    if (++words > kRealbadEntries) continue;
    if (notes != nullptr && line.starts_with('#')) {
      notes->push_back(CommentNote(line, "the word " + Quoted(word)));
    }
    if (word.size() > kRealbadWidth) {
      // The width applies to squeezed letters, not to the line: "abcdefghijklmn" becomes 14
      // letters and is kept as "ABCDEFGHIJ". The cut goes into a second string because the note
      // quotes both forms.
      const std::string kept = common::Cut(word, kRealbadWidth);
      if (notes != nullptr) {
        notes->push_back(Quoted(word) + " is longer than " +
                         std::to_string(kRealbadWidth) + " letters: only " +
                         Quoted(kept) + " is looked for");
      }
      word = kept;
    }
    lists.realbad.push_back(std::move(word));
  }
  dos::Check(file.Close());
  if (notes != nullptr && words > kRealbadEntries) {
    notes->push_back(std::to_string(words) + " words: only the first " +
                     std::to_string(kRealbadEntries) + " are read");
  }
}

void LoadStripList(const std::string& bbs_home, WordLists& lists,
                   ListNotes* notes) {
  lists.strip.clear();
  // Cleared up front, so the early return for a file that cannot be opened leaves the list marked
  // as not loaded.
  lists.strip_loaded = false;
  dos::File file;
  if (file.Open(common::Cut(bbs_home + kStripFile), dos::Access::kRead) !=
      dos::kOk) {
    return;
  }
  common::TextReader reader(file);
  std::string line;
  std::size_t entries = 0;
  // One character more than is kept tells a line that was longer.
  while ((notes != nullptr || lists.strip.size() < kStripEntries) &&
         reader.ReadLine(&line, kListLineWidth + 1, common::LongLine::kDrop)) {
    // The order matters: an empty line ends the test before the count is raised, so it takes none
    // of the 100 places.
    if (line.empty() || ++entries > kStripEntries) continue;
    if (notes != nullptr && line.starts_with('#')) {
      notes->push_back(CommentNote(line, "a line beginning"));
    }
    // A line of 95 characters arrives here as 81, is cut to 80 and then, below, to 40. With notes
    // it gets two messages, one for each cut.
    if (line.size() > kListLineWidth) {
      line.resize(kListLineWidth);
      if (notes != nullptr) {
        notes->push_back(Quoted(line) + "... is longer than " +
                         std::to_string(kListLineWidth) +
                         " characters: the rest is not read");
      }
    }
    const std::string upper = dos::Upper(line);
    std::string entry = common::Cut(upper, kStripWidth);
    if (notes != nullptr && entry.size() < upper.size()) {
      notes->push_back(Quoted(upper) + " is longer than " +
                       std::to_string(kStripWidth) + " characters: only " +
                       Quoted(entry) + " is compared");
    }
    lists.strip.push_back(std::move(entry));
  }
  dos::Check(file.Close());
  // A file that opens but holds only empty lines counts as not loaded.
  lists.strip_loaded = !lists.strip.empty();
  if (notes != nullptr && entries > kStripEntries) {
    notes->push_back(std::to_string(entries) +
                     " line beginnings: only the first " +
                     std::to_string(kStripEntries) + " are read");
  }
}

namespace {

// The text of a word line without the quotes around it, in its letter case.
std::string_view Unquoted(std::string_view line) {
  // Only one pair is removed, and only when both ends have it. A lone quote is its own front and
  // back, so the size check turns it into an empty text instead of taking 1 - 2 as a length.
  if (!line.empty() && line.front() == '"' && line.back() == '"') {
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : "";
  }
  return line;
}

}  // namespace

std::string WordEntry(std::string_view line) {
  std::string entry(Unquoted(line));
  dos::Upper(entry.data(), entry.size());
  return entry;
}

std::vector<std::string> ReadWordFile(const std::string& path,
                                      ListNotes* notes) {
  dos::File file;
  if (file.Open(path, dos::Access::kRead) != dos::kOk) return {};
  return ReadWordFile(file, notes);
}

// Takes over an open file and closes it at the end, so the caller must not go on reading from it.
std::vector<std::string> ReadWordFile(dos::File& file, ListNotes* notes) {
  std::vector<std::string> words;
  words.reserve(kWordEntries);
  common::TextReader reader(file);
  std::string scratch;
  std::string_view line;
  std::size_t entries = 0;
  // No limit stops this loop, since the last word of the file must be found. From 252 words the
  // result is words 1 to 249 and then word 252, after 250 and 251 have each held the last place.
  while (reader.ReadLine(&line, &scratch, common::kShortStringMax,
                         common::LongLine::kDrop)) {
    std::string_view text = Unquoted(line);
    // An empty line is given up; it never takes the place of a word.
    if (text.empty()) continue;
    ++entries;
    if (notes != nullptr && text.starts_with('#')) {
      notes->push_back(CommentNote(
          text, "the word " + Quoted(WordEntry(line).substr(0, kWordWidth))));
    }
    if (text.size() > kWordWidth) {
      if (notes != nullptr) {
        // Built again from the line, because the text is still in its own letter case and the
        // message shows upper case.
        const std::string entry = WordEntry(line);
        notes->push_back("\"" + entry + "\" is longer than " +
                         std::to_string(kWordWidth) + " characters: only \"" +
                         entry.substr(0, kWordWidth) + "\" is looked for");
      }
      text = text.substr(0, kWordWidth);
    }
    // Made where it is kept, then upper-cased there: no copy of its own.
    std::string& entry = words.size() < kWordEntries
                             ? words.emplace_back(text)
                             : words.back().assign(text);
    dos::Upper(entry.data(), entry.size());
  }
  dos::Check(file.Close());
  // More than 250 entries means the vector is full, so its last element exists and is already cut
  // and upper-cased.
  if (notes != nullptr && entries > kWordEntries) {
    notes->push_back(std::to_string(entries) + " words: only " +
                     std::to_string(kWordEntries) + " are kept, and word " +
                     std::to_string(kWordEntries) +
                     " is the last of the file, \"" + words.back() + "\"");
  }
  return words;
}

}  // namespace filter
