// SPDX-License-Identifier: GPL-3.0-or-later
// The word lists in the BBS home: TELVANIX.WRD (listed words), realbad.wrd
// (extrapolated words) and strip.lst (line beginnings left out of the
// rewritten message).
#ifndef FILTER_WORDLISTS_H_
#define FILTER_WORDLISTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file.h"
#include "filter/settings.h"

namespace filter {

// TELVANIX.WRD keeps at most kWordEntries words of at most kWordWidth
// characters.
constexpr std::size_t kWordEntries = 250;
constexpr std::size_t kWordWidth = 15;
// The word list, looked for as FindFile looks for the configuration.
inline constexpr char kWordFile[] = "TELVANIX.WRD";

// The two lists, in the BBS home.
inline constexpr char kRealbadFile[] = "realbad.wrd";
inline constexpr char kStripFile[] = "strip.lst";

// realbad.wrd keeps at most kRealbadEntries extrapolated words of at most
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
// kRealbadEntries extrapolated words of at most kRealbadWidth characters. A file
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

// A TELVANIX.WRD line as the filter takes it, before the cut to kWordWidth:
// the quotes around it removed (they let an entry begin or end with spaces),
// upper case.
std::string WordEntry(std::string_view line);

// Reads TELVANIX.WRD from `path`: at most kWordEntries entries, each a
// WordEntry cut to kWordWidth; empty entries are given up. Tells `notes`
// of every entry cut and of entries beyond the limit.
std::vector<std::string> ReadWordFile(const std::string& path,
                                      ListNotes* notes = nullptr);
// The same from a file already open (OpenFound), read from its position.
std::vector<std::string> ReadWordFile(dos::File& file,
                                      ListNotes* notes = nullptr);

}  // namespace filter

#endif  // FILTER_WORDLISTS_H_
