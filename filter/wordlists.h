// The two further lists in the BBS home: realbad.wrd (squeezed words) and
// strip.lst (line beginnings left out of the rewritten message).
#ifndef FILTER_WORDLISTS_H_
#define FILTER_WORDLISTS_H_

#include <string>

#include "filter/settings.h"

namespace filter {

// Loads realbad.wrd when `settings.use_realbad` is on: at most 40 squeezed
// words of at most 10 characters. A file that cannot be opened switches
// use_realbad off for the run.
void LoadRealbad(const std::string& bbs_home, Settings& settings,
                 WordLists& lists);

// Loads strip.lst: at most 100 upper-case beginnings of at most 40 characters.
void LoadStripList(const std::string& bbs_home, WordLists& lists);

}  // namespace filter

#endif  // FILTER_WORDLISTS_H_
