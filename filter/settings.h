// The filter's settings, read by line number from its configuration file,
// and the word lists that go with them.
#ifndef FILTER_SETTINGS_H_
#define FILTER_SETTINGS_H_

#include <cstdint>
#include <string>
#include <vector>

namespace filter {

struct Settings {
  std::int16_t word_exit_code = 3;              // line 1
  std::int16_t extrapolated_exit_code = 3;      // line 2
  std::int16_t few_lines_exit_code = 3;         // line 3
  std::int16_t duplicate_exit_code = 3;         // line 4
  std::int16_t swap_exit_code = 3;              // line 5
  std::int16_t seven_plus_limit_exit_code = 3;  // line 6
  std::int32_t seven_plus_max_bytes = 0;        // line 7
  std::int16_t seven_plus_max_parts = 0;        // line 8
  std::string report_to;                        // line 9, 255
  std::string own_call;                         // line 10, 80, upper case
  std::string import_file = "\\FBB\\MAIL.IN";   // line 11, 80
  bool check_own_messages = false;              // line 13
  bool count_arrl_bulletins = false;            // line 14
  bool count_personal = false;                  // line 15
  bool count_traffic = false;                   // line 16
  bool count_bulletins = false;                 // line 17
  bool count_acks = false;                      // line 18
  bool designator_check = false;                // line 19: "1", "2" or "4"
  bool full_designator_table = false;           // line 19: "2"
  bool short_designator_table = false;          // line 19: "4"
  bool check_r_lines = false;                   // line 20
  bool remove_bells = false;                    // line 21
  bool check_title = false;                     // line 22
  bool report_alt_file = false;                 // line 23
  bool use_realbad = false;                     // line 24
  std::int16_t min_text_lines = 0;              // line 25
  bool duplicate_check = false;                 // line 26
  std::int16_t report_level = 0;                // line 27
  bool report_seven_plus = false;               // derived from line 27
  bool report_swap = false;
  bool report_duplicate = false;
  bool report_few_lines = false;
  bool report_words = false;
  bool drop_leading_line = false;  // line 28
  bool rewrite_message = false;    // line 29
  bool bulletins_only = false;     // line 30
  std::string seven_plus_dest;     // line 31, 255, cut at its first space
  bool swap_check = false;         // line 32
  bool bidchk_check = false;       // line 33
  std::int16_t seven_plus_exit_code = 0;  // line 34: 1 to 3, else 0

  // Line 31 turns the copy of 7plus parts on when it holds more than two
  // characters; ending in a backslash it names a directory, else a file.
  bool PartCopyOn() const { return seven_plus_dest.size() > 2; }
  bool PartCopyToDirectory() const { return seven_plus_dest.ends_with('\\'); }
};

// The three word lists of a run. A list "counts as empty" for a run by
// clearing it: nothing later tests an emptied list.
struct WordLists {
  std::vector<std::string> words;    // TELVANIX.WRD: upper case, <= 15 each
  std::vector<std::string> realbad;  // realbad.wrd: squeezed, <= 10 each
  std::vector<std::string> strip;    // strip.lst: upper case, <= 40 each
  bool strip_loaded = false;         // strip.lst opened and gave an entry
};

}  // namespace filter

#endif  // FILTER_SETTINGS_H_
