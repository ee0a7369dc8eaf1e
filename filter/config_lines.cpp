// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/config_lines.h"

#include <optional>

#include "common/short_string.h"
#include "filter/config.h"

namespace filter {

namespace {

using S = Settings;

ConfigLine ExitCode(int n, const char* name, std::int16_t S::*setting) {
  return {.number = n,
          .name = name,
          .form = LineForm::kExitCode,
          .fallback = 3,
          .number16 = setting};
}

// A flag needs neither width nor fallback: whatever does not begin with "1" is simply off.
ConfigLine Flag(int n, const char* name, bool S::*setting) {
  return {.number = n, .name = name, .form = LineForm::kFlag, .flag = setting};
}

// `width` has to be given, because its default of 0 would leave nothing of the text when ApplyLine
// cuts it.
ConfigLine Text(int n, const char* name, std::size_t width,
                std::string S::*setting) {
  return {.number = n,
          .name = name,
          .form = LineForm::kText,
          .width = width,
          .text = setting};
}

// An empty line gives '\0', which is none of the characters ApplyLine asks for, so it reads as
// off.
char First(const std::string& text) { return text.empty() ? '\0' : text[0]; }

}  // namespace

// The position counts, since users index with the line number minus one. One entry too many does
// not compile, but one too few does, and leaves a last entry with number 0 and a null name.
const std::array<ConfigLine, kConfigLines> kConfigTable = {{
    ExitCode(1, "WordExitCode", &S::word_exit_code),
    ExitCode(2, "ExtrapolatedExitCode", &S::extrapolated_exit_code),
    ExitCode(3, "FewLinesExitCode", &S::few_lines_exit_code),
    ExitCode(4, "DuplicateExitCode", &S::duplicate_exit_code),
    ExitCode(5, "SwapExitCode", &S::swap_exit_code),
    ExitCode(6, "SevenPlusLimitExitCode", &S::seven_plus_limit_exit_code),
    {.number = 7,
     .name = "SevenPlusMaxBytes",
     .form = LineForm::kByteLimit,
     .number32 = &S::seven_plus_max_bytes},
    {.number = 8,
     .name = "SevenPlusMaxParts",
     .form = LineForm::kNumber,
     .number16 = &S::seven_plus_max_parts},
    Text(9, "ReportTo", 255, &S::report_to),
    Text(10, "OwnCall", 80, &S::own_call),
    Text(11, "ImportFile", 80, &S::import_file),
    {.number = 12, .name = "(not used)", .form = LineForm::kUnused},
    Flag(13, "CheckOwnMessages", &S::check_own_messages),
    Flag(14, "CountArrlBulletins", &S::count_arrl_bulletins),
    Flag(15, "CountPersonal", &S::count_personal),
    Flag(16, "CountTraffic", &S::count_traffic),
    Flag(17, "CountBulletins", &S::count_bulletins),
    Flag(18, "CountAcks", &S::count_acks),
    {.number = 19, .name = "DesignatorMode", .form = LineForm::kDesignator},
    Flag(20, "CheckRLines", &S::check_r_lines),
    Flag(21, "RemoveBells", &S::remove_bells),
    Flag(22, "CheckTitle", &S::check_title),
    Flag(23, "ReportAltFile", &S::report_alt_file),
    Flag(24, "UseRealbad", &S::use_realbad),
    {.number = 25,
     .name = "MinTextLines",
     .form = LineForm::kNumber,
     .number16 = &S::min_text_lines},
    Flag(26, "DuplicateCheck", &S::duplicate_check),
    {.number = 27,
     .name = "ReportLevel",
     .form = LineForm::kReportLevel,
     .number16 = &S::report_level},
    Flag(28, "DropLeadingLine", &S::drop_leading_line),
    Flag(29, "RewriteMessage", &S::rewrite_message),
    Flag(30, "BulletinsOnly", &S::bulletins_only),
    {.number = 31,
     .name = "SevenPlusDest",
     .form = LineForm::kSevenPlusDest,
     .width = 255,
     .text = &S::seven_plus_dest},
    Flag(32, "SwapCheck", &S::swap_check),
    Flag(33, "BidchkCheck", &S::bidchk_check),
    {.number = 34,
     .name = "SevenPlusExitCode",
     .form = LineForm::kSevenPlusCode,
     .number16 = &S::seven_plus_exit_code},
}};

// Forms other than the byte limit get the 16-bit range. 64-bit results let callers compare without
// overflow at either end.
std::int64_t FormMin(LineForm form) {
  return form == LineForm::kByteLimit ? INT32_MIN : INT16_MIN;
}

std::int64_t FormMax(LineForm form) {
  return form == LineForm::kByteLimit ? INT32_MAX : INT16_MAX;
}

// Only the member pointer that belongs to the form is followed, without a null test, so a table
// entry must carry the pointer its form needs. Except for the unused line, the setting is
// overwritten even when the text is empty, so an earlier value does not survive.
void ApplyLine(const ConfigLine& line, const std::string& text, Settings& s) {
  switch (line.form) {
    case LineForm::kExitCode:
    case LineForm::kNumber:
    case LineForm::kReportLevel:
      // The range is tested before the cast, so narrowing to 16 bits cannot change an accepted
      // number.
      s.*line.number16 = static_cast<std::int16_t>(
          ParseNumber(text, FormMin(line.form), FormMax(line.form))
              .value_or(line.fallback));
      break;
    case LineForm::kByteLimit:
      s.*line.number32 =
          ParseNumber(text, FormMin(line.form), FormMax(line.form))
              .value_or(line.fallback);
      break;
    case LineForm::kText:
      s.*line.text = common::Cut(text, line.width);
      break;
    case LineForm::kFlag:
      // Only the first character counts: "1 yes" and "10" are on, "2" is off.
      s.*line.flag = First(text) == '1';
      break;
    case LineForm::kUnused:
      break;
    case LineForm::kDesignator: {
      const char mode = First(text);
      // All three flags are set each time, so no earlier mode lingers: "1" gives the check alone,
      // "2" adds the full table, "4" the short one, and "3" turns everything off.
      s.designator_check = mode == '1' || mode == '2' || mode == '4';
      s.full_designator_table = mode == '2';
      s.short_designator_table = mode == '4';
      break;
    }
    case LineForm::kSevenPlusDest:
      // Cut at the space first, so that a remark after the path does not use up the width.
      s.*line.text = common::Cut(common::Before(text, ' '), line.width);
      break;
    case LineForm::kSevenPlusCode: {
      const char seven = First(text);
      // Subtracting '0' turns the digit into its number, '2' into 2; "4" or an empty line gives 0.
      s.*line.number16 = (seven >= '1' && seven <= '3')
                             ? static_cast<std::int16_t>(seven - '0')
                             : 0;
      break;
    }
  }
}

// Kinds are only switched on in the loop, so the caller passes settings in which they are still
// off.
void SetReportKinds(Settings& s) {
  struct Kind {
    int value;
    bool Settings::*on;
  };
  // The order matters. From the smallest up, a level of 4 would be taken as 2 with 2 left over,
  // and the duplicate reports would be lost.
  constexpr Kind kKinds[] = {{16, &Settings::report_seven_plus},
                             {8, &Settings::report_swap},
                             {4, &Settings::report_duplicate},
                             {2, &Settings::report_few_lines}};
  int level = s.report_level;
  for (const Kind& kind : kKinds) {
    if (level >= kind.value) {
      s.*kind.on = true;
      level -= kind.value;
    }
  }
  // Exactly 1 must remain: 21 is 16 + 4 + 1 and reports words, while 40 leaves 10 after all four
  // kinds and does not.
  s.report_words = level == 1;
}

}  // namespace filter
