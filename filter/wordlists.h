// SPDX-License-Identifier: GPL-3.0-or-later
// The two further lists in the BBS home: realbad.wrd (squeezed words) and
// strip.lst (line beginnings left out of the rewritten message).
#ifndef FILTER_WORDLISTS_H_
#define FILTER_WORDLISTS_H_

#include <cstddef>
#include <string>

#include "filter/settings.h"

namespace filter {

// The two lists, in the BBS home.
inline constexpr char kRealbadFile[] = "realbad.wrd";
inline constexpr char kStripFile[] = "strip.lst";

// realbad.wrd keeps at most kRealbadEntries squeezed words of at most
// kRealbadWidth characters.
constexpr std::size_t kRealbadEntries = 40;
constexpr std::size_t kRealbadWidth = 10;
// strip.lst keeps at most kStripEntries beginnings of at most kStripWidth
// characters.
constexpr std::size_t kStripEntries = 100;
constexpr std::size_t kStripWidth = 40;
// Lines of strip.lst and wpkill.lst are read up to this many characters; the
// rest of a longer line is not read.
constexpr std::size_t kListLineWidth = 80;

// Loads realbad.wrd when `settings.use_realbad` is on: at most
// kRealbadEntries squeezed words of at most kRealbadWidth characters. A file
// that cannot be opened switches use_realbad off for the run. With `notes`
// the loader tells of every word it cuts and reads on to count the words it
// leaves out.
void LoadRealbad(const std::string& bbs_home, Settings& settings,
                 WordLists& lists, ListNotes* notes = nullptr);

// Loads strip.lst: at most kStripEntries upper-case beginnings of at most
// kStripWidth characters, from lines read up to kListLineWidth. With
// `notes` as for LoadRealbad.
void LoadStripList(const std::string& bbs_home, WordLists& lists,
                   ListNotes* notes = nullptr);

}  // namespace filter

#endif  // FILTER_WORDLISTS_H_
