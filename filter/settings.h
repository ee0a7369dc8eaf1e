// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's settings, read by line number from its configuration file,
// and the word lists that go with them.
#ifndef FILTER_SETTINGS_H_
#define FILTER_SETTINGS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace filter {

// Filled from the configuration file by the table of its lines
// (config_lines.h), which gives each line's form, width and fallback.
struct Settings {
  std::int16_t word_exit_code = 3;
  std::int16_t extrapolated_exit_code = 3;
  std::int16_t few_lines_exit_code = 3;
  std::int16_t duplicate_exit_code = 3;
  std::int16_t swap_exit_code = 3;
  std::int16_t seven_plus_limit_exit_code = 3;
  std::int32_t seven_plus_max_bytes = 0;
  std::int16_t seven_plus_max_parts = 0;
  std::string report_to;
  std::string own_call;  // upper case once read
  std::string import_file = "\\FBB\\MAIL.IN";
  bool check_own_messages = false;
  bool count_arrl_bulletins = false;
  bool count_personal = false;
  bool count_traffic = false;
  bool count_bulletins = false;
  bool count_acks = false;
  bool designator_check = false;
  bool full_designator_table = false;
  bool short_designator_table = false;
  bool check_r_lines = false;
  bool remove_bells = false;
  bool check_title = false;
  bool report_alt_file = false;
  bool use_realbad = false;
  std::int16_t min_text_lines = 0;
  bool duplicate_check = false;
  std::int16_t report_level = 0;
  bool report_seven_plus = false;  // the kinds of report_level
  bool report_swap = false;
  bool report_duplicate = false;
  bool report_few_lines = false;
  bool report_words = false;
  bool drop_leading_line = false;
  bool rewrite_message = false;
  bool bulletins_only = false;
  std::string seven_plus_dest;
  bool swap_check = false;
  bool bidchk_check = false;
  std::int16_t seven_plus_exit_code = 0;

  // The 7plus destination turns the copy of parts on when it holds more than
  // two characters; ending in a backslash it names a directory, else a file.
  bool PartCopyOn() const { return seven_plus_dest.size() > 2; }
  bool PartCopyToDirectory() const { return seven_plus_dest.ends_with('\\'); }
};

// What a list's loader cut or dropped, one warning each, in the sysop's
// words; the configuration check shows them.
using ListNotes = std::vector<std::string>;

// The three word lists of a run. A list "counts as empty" for a run by
// clearing it: nothing later tests an emptied list.
struct WordLists {
  std::vector<std::string> words;    // TELVANIX.WRD: upper case, <= 15 each
  std::vector<std::string> realbad;  // realbad.wrd: extrapolated, <= 10 each
  std::vector<std::string> strip;    // strip.lst: upper case, <= 40 each
  bool strip_loaded = false;         // strip.lst opened and gave an entry
};

}  // namespace filter

#endif  // FILTER_SETTINGS_H_
