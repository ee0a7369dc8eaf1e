// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/designators.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace filter {
namespace {

// Tests the designator tables and both forms of ApplyDesignators. The rows are pinned first, then
// fixed lines are checked against written results, and last the form that edits in place serves as
// the reference for the copying form on random lines. Mode '2' selects the full table, '4' the
// short one and '1' neither. Lower changes the letters A to Z alone, which gives the expected
// lower-case rows from the upper-case ones.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

TEST(DesignatorTables, RowByRow) {
  struct Row {
    const char* from;
    const char* to;
  };
  const Row full[] = {{".AUNZ", ".OC"}, {".EPAC", ".OC"}, {".WPAC", ".OC"},
                      {".NPAC", ".OC"}, {".SPAC", ".OC"}, {".EURO", ".EU"},
                      {".MEDR", ".EU"}, {".SOAM", ".SA"}, {".NOAM", ".NA"},
                      {".CEAM", ".NA"}, {".CARB", ".NA"}, {".AFRC", ".AF"},
                      {".NAFR", ".AF"}, {".CAFR", ".AF"}, {".SAFR", ".AF"},
                      {".ASIA", ".AS"}, {".SEAS", ".AS"}, {".MDLE", ".AS"}};
  auto table = FullDesignatorTable();
  // ASSERT rather than EXPECT, because the loop below indexes up to table[35].
  ASSERT_EQ(table.size(), 36u);
  for (std::size_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(full[i].from);
    EXPECT_EQ(table[i].from, full[i].from);
    EXPECT_EQ(table[i].to, full[i].to);
    EXPECT_FALSE(table[i].once);
    // The lower-case half repeats the rows in the same order.
    EXPECT_EQ(table[i + 18].from, Lower(full[i].from));
    EXPECT_EQ(table[i + 18].to, Lower(full[i].to));
  }
  // The ".AS" rows need `once`: ".ASIA" itself holds ".AS", so replacing to completion would go on
  // without end, from ".ASIA" to ".ASIAIA" and further.
  const DesignatorRow short_rows[] = {
      {".SA", ".SOAM"}, {".NA", ".NOAM"}, {".AS", ".ASIA", true},
      {".na", ".noam"}, {".sa", ".soam"}, {".as", ".asia", true}};
  auto short_table = ShortDesignatorTable();
  ASSERT_EQ(short_table.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(short_rows[i].from);
    EXPECT_EQ(short_table[i].from, short_rows[i].from);
    EXPECT_EQ(short_table[i].to, short_rows[i].to);
    EXPECT_EQ(short_table[i].once, short_rows[i].once);
  }
}

TEST(DesignatorTables, AppliedToLines) {
  // With a three-character designator the line is exactly 80 long. ".SOAM" makes it 82, and the
  // cut leaves ".SO"; ".ASIA" is cut back to ".AS", which ends well because that row is applied
  // once.
  const std::string pad77(77, 'x');
  struct Case {
    const char* what;
    char mode;  // '1', '2' or '4' of the configuration line
    std::string line;
    std::string want;
  } cases[] = {
      {"full: every long form, lower and upper case", '2',
       "From: A@B.#NY.NY.USA.NOAM and b@c.#se.swe.euro",
       "From: A@B.#NY.NY.USA.NA and b@c.#se.swe.eu"},
      {"full: both cases in one line", '2', "To: x.noam y.NOAM",
       "To: x.na y.NA"},
      {"full: a mixed-case form stays", '2', "To: x.Euro", "To: x.Euro"},
      {"full: repeated forms all go", '2', "R: .ASIA .ASIA .MDLE",
       "R: .AS .AS .AS"},
      {"full: a line without designators", '2', "To: user@example.com",
       "To: user@example.com"},
      {"short: every .NA", '4', "To: a.NA b.NA", "To: a.NOAM b.NOAM"},
      {"short: only the first .AS", '4', "To: a.AS b.AS", "To: a.ASIA b.AS"},
      {"short: .ASIA already there keeps every .AS", '4', "To: a.ASIA b.AS",
       "To: a.ASIA b.AS"},
      {"short: plain substring search hits .SAFR and .NAFR", '4',
       "To: a.SAFR b.NAFR", "To: a.SOAMFR b.NOAMFR"},
      {"short: lower case rows", '4', "To: a.na b.sa c.as d.as",
       "To: a.noam b.soam c.asia d.as"},
      {"short: an insertion is cut at 80 characters", '4', pad77 + ".SA",
       pad77 + ".SO"},
      {"short: no .ASIA fits at the end of 80 characters", '4', pad77 + ".AS",
       pad77 + ".AS"},
      {"mode 1: designators never change", '1', "To: x.NOAM y.NA",
       "To: x.NOAM y.NA"},
  };
  for (const Case& c : cases) {
    Settings settings;
    // ApplyDesignators looks at the two table flags alone, so this setting has no effect on the
    // results, not even in mode '1'.
    settings.designator_check = true;
    settings.full_designator_table = c.mode == '2';
    settings.short_designator_table = c.mode == '4';
    std::string line = c.line;
    ApplyDesignators(settings, &line);
    EXPECT_EQ(line, c.want) << c.what;
    // The form that copies only a line it changes gives the same line.
    std::string changed = "untouched";
    if (ApplyDesignators(settings, std::string_view(c.line), &changed)) {
      // True does not promise a different text: 77 characters and ".AS" are copied, lengthened and
      // cut back to what they were.
      EXPECT_EQ(changed, c.want) << c.what;
    } else {
      // False claims that the line needs no change, so the input must already be the expected
      // text.
      EXPECT_EQ(c.line, c.want) << c.what;
      EXPECT_EQ(changed, "untouched") << c.what;
    }
  }
}

// On random lines made of designators, their pieces and look-alikes, of
// any length, the form that copies only a changed line gives what the
// table applied to a copy of every line gives, in each mode; also when the
// line views the very string the change goes to.
TEST(DesignatorTables, ChangedOnlyWhereTheTableChangesTheLine) {
  // Pieces also join into designators across their borders: "." and "NOAM" give ".NOAM", ".A" and
  // "S" give ".AS".
  const std::vector<std::string> pieces = {
      ".NOAM", ".noam", ".NA",   ".na",   ".SA",   ".sa",   ".AS", ".as",
      ".ASIA", ".asia", ".SOAM", ".EURO", ".mdle", ".SAFR", ".",   "NOAM",
      ".NoAm", "x",     " ",     "@",     "#",     ".A",    "S"};
  // The fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(1936);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    // Lines range from empty to 150 characters. Those past 80 matter because the cut happens only
    // when a row replaces something; a long line that no row touches keeps its length in both
    // forms.
    const int count = std::uniform_int_distribution<int>(0, 30)(random);
    for (int i = 0; i < count; ++i) {
      line += pieces[std::uniform_int_distribution<std::size_t>(
          0, pieces.size() - 1)(random)];
    }
    for (char mode : {'1', '2', '4'}) {
      Settings settings;
      settings.designator_check = true;
      settings.full_designator_table = mode == '2';
      settings.short_designator_table = mode == '4';
      std::string want = line;
      ApplyDesignators(settings, &want);
      std::string changed = "untouched";
      const bool copied =
          ApplyDesignators(settings, std::string_view(line), &changed);
      // When nothing was copied, the line itself is compared, which shows that no row able to
      // change it was passed over.
      EXPECT_EQ(copied ? changed : line, want)
          << "mode " << mode << ": " << line;
      if (!copied) {
        EXPECT_EQ(changed, "untouched") << line;
      }
      std::string same = line;
      // The view looks into the string that receives the result. This works because
      // ApplyDesignatorsFrom finishes its own copy before it assigns to `changed`; writing there
      // earlier would alter the text still being read.
      if (ApplyDesignators(settings, std::string_view(same), &same)) {
        EXPECT_EQ(same, want) << "in place, mode " << mode << ": " << line;
      } else {
        EXPECT_EQ(same, line) << "in place, mode " << mode << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace filter
