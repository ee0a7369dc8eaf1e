// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/rewrite.h"

#include <gtest/gtest.h>

#include "common/short_string.h"
#include "dos/upper_case.h"
#include "filter/telvanix.h"
#include "tests/fixture/bbs_tree.h"

namespace filter {
namespace {

TEST(ConvertOldRoutingLine, Cases) {
  // The input is 23 characters plus these 65, so 88. Moving the number behind the address as
  // "#:123456" makes 92, and the cut at kRoutingLineWidth takes the last two "w" off.
  const std::string long_tail(65, 'w');
  struct Case {
    const char* what;
    // The rows probe where the first space may stand, counted from 1: position 14 after
    // "R:970603/1234" and 15 with the "Z" are converted. At 13 or 16 the line stays untouched,
    // without even the colon after "@".
    std::string line;
    // The number goes in behind the address, before the next word. A line that already holds
    // "#:77" keeps that field, and its 1234 in front of the "@" is dropped instead of making a
    // second "#:".
    std::string want;
  } cases[] = {
      {"number before @, further words after the address",
       "R:970603/1234 1234@DB0ABC.#BAY.DEU.EU [Munich] FBB7.00",
       "R:970603/1234 @:DB0ABC.#BAY.DEU.EU #:1234 [Munich] FBB7.00"},
      {"time with a trailing Z", "R:970603/1234Z 88@DB0ABC.DEU.EU BBS",
       "R:970603/1234Z @:DB0ABC.DEU.EU #:88 BBS"},
      {"nothing after the address: the number is appended",
       "R:970603/1234 1234@DB0ABC.DEU.EU",
       "R:970603/1234 @:DB0ABC.DEU.EU #:1234"},
      {"already holds #:: only the colon after @",
       "R:970603/1234 1234@DB0ABC.DEU.EU #:77",
       "R:970603/1234 @:DB0ABC.DEU.EU #:77"},
      {"no number before @: only the colon", "R:970603/1234 @DB0ABC.DEU.EU x",
       "R:970603/1234 @:DB0ABC.DEU.EU x"},
      {"new form with @: stays", "R:970603/1234 @:DB0ABC.DEU.EU #:1234 x",
       "R:970603/1234 @:DB0ABC.DEU.EU #:1234 x"},
      {"first space at position 13 (one digit short): not converted",
       "R:970603/123 1234@DB0ABC", "R:970603/123 1234@DB0ABC"},
      {"first space at position 16: not converted",
       "R:970603/1234ZZ 1234@DB0ABC", "R:970603/1234ZZ 1234@DB0ABC"},
      {"an @ before the first space: only the colon", "R:970603/12@4 77@X y",
       "R:970603/12@:4 77@X y"},
      {"no @ at all", "R:970603/1234 DB0ABC 1234", "R:970603/1234 DB0ABC 1234"},
      {"the line grows to 90 characters and no further",
       "R:970603/1234 123456@X " + long_tail,
       ("R:970603/1234 @:X #:123456 " + long_tail).substr(0, 90)},
  };
  for (const Case& c : cases) {
    // The conversion edits its argument in place, so it works on a copy and the table row stays
    // const.
    std::string line = c.line;
    ConvertOldRoutingLine(&line);
    EXPECT_EQ(line, c.want) << c.what;
  }
}

TEST(Rewrite, CorrectRoutingLine) {
  struct Case {
    const char* what;
    // '1' turns the check on with neither table, '2' adds the full table (NOAM becomes NA) and '4'
    // the short one (NA becomes NOAM). The old-form conversion goes with the check, so ' ' leaves
    // "1234@" standing and corrects just the "r:".
    char mode;  // the designator line of the configuration; ' ' for off
    std::string line;
    std::string want;
  } cases[] = {
      {"lower-case r: becomes R: with the designator check off", ' ',
       "r:970603/1234 1234@DB0ABC.NOAM", "R:970603/1234 1234@DB0ABC.NOAM"},
      {"mode 1: converted, designators kept", '1',
       "R:970603/1234 1234@DB0ABC.NOAM", "R:970603/1234 @:DB0ABC.NOAM #:1234"},
      {"mode 2: designator first, then the conversion", '2',
       "r:970603/1234 1234@W1XYZ.#WMA.MA.USA.NOAM x",
       "R:970603/1234 @:W1XYZ.#WMA.MA.USA.NA #:1234 x"},
      {"mode 4: short form made long", '4',
       "R:970603/1234 @:W1XYZ.#WMA.MA.USA.NA",
       "R:970603/1234 @:W1XYZ.#WMA.MA.USA.NOAM"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.rewrite_message = true;
    settings.designator_check = c.mode != ' ';
    settings.full_designator_table = c.mode == '2';
    settings.short_designator_table = c.mode == '4';
    WordLists lists;
    // Rewrite keeps references to the settings, lists and reader, so all three are declared before
    // it and outlive it. The reader is never opened in this test: the result is read from the
    // string itself.
    MessageReader reader("\\M.MES", {});
    Rewrite rewrite(settings, lists, reader);
    std::string line = c.line;
    rewrite.CorrectRoutingLine(&line);
    EXPECT_EQ(line, c.want) << c.what;
  }
}

TEST(Rewrite, StripTest) {
  struct Case {
    const char* what;
    // The comparison is by whole prefix, spaces included: "SENT " fails on "Sent:x" at the fifth
    // character, and "SENT VIA" with its 8 characters cannot match the 4 of "Sent".
    std::vector<std::string> prefixes;  // upper case, as loaded
    std::string line;
    // This decides the two "R:" rows: the same line and prefix give no strip while the header
    // block lasts, and a strip once the body has started.
    bool body_started;
    bool stripped;
    // The flag can change without a strip: "Hello" matches no prefix but is no routing line, so it
    // turns false into true. A routing line in the header block leaves it false.
    bool body_after;
  } cases[] = {
      {"lower-case beginning spelling the prefix",
       {"73 "},
       "73 de xy",
       true,
       true,
       true},
      {"line shorter than the prefix", {"SENT VIA"}, "Sent", true, false, true},
      {"the trailing space of a prefix must be there",
       {"SENT "},
       "Sent:x",
       true,
       false,
       true},
      {"routing line in the header block is never stripped",
       {"R:"},
       "R:970603/1234 @:X",
       false,
       false,
       false},
      {"routing line after the body started may be",
       {"R:"},
       "R:970603/1234 @:X",
       true,
       true,
       true},
      {"the first body line starts the body",
       {"ZZ"},
       "Hello",
       false,
       false,
       true},
      {"an empty prefix never matches", {""}, "Hello", true, false, true},
      {"second prefix matches", {"AA", "HEL"}, "Hello", true, true, true},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.rewrite_message = true;
    WordLists lists;
    lists.strip = c.prefixes;
    // The flag is separate from the entries and has to be set by hand here, as the list is filled
    // without a file. Scan takes the strip list as active only when it is set.
    lists.strip_loaded = true;
    MessageReader reader("\\M.MES", {});
    Rewrite rewrite(settings, lists, reader);
    // The caller supplies the upper-case form, as Scan does with upper_; that is how "73 de xy"
    // can meet the entry "73 ".
    std::string upper = dos::Upper(c.line);
    bool body = c.body_started;
    EXPECT_EQ(rewrite.StripTest(c.line, upper, &body), c.stripped) << c.what;
    EXPECT_EQ(body, c.body_after) << c.what;
  }
}

TEST(Rewrite, StripTestNeedsTheRewrite) {
  Settings settings;  // rewrite off
  WordLists lists;
  // "HEL" does begin "HELLO", and the table above expects a strip for that pair with the rewrite
  // on. The false result below can therefore come from the setting alone.
  lists.strip = {"HEL"};
  lists.strip_loaded = true;
  MessageReader reader("\\M.MES", {});
  Rewrite rewrite(settings, lists, reader);
  bool body = true;
  EXPECT_FALSE(rewrite.StripTest("Hello", "HELLO", &body));
}

// A forwarded bulletin as it arrives, with every rewrite option on: a stray
// line before the routing lines, old- and new-form routing lines, header
// lines, a bell, an over-long line, a signature and a 7plus part.
TEST(RewrittenMessage, ForwardedBulletinWithEveryOption) {
  // The "SB ALL" line is there to be held back and then dropped by the routing line after it. The
  // fourth routing line has 81 characters, one more than the 80 a line may have when it reaches
  // the scan.
  const std::string received = testing_bbs::CrLf({
      "SB ALL @ WW < N0CALL $BID0001",
      "r:970603/1234Z 4711@DB0AAA.#BAY.DEU.EURO BBS Munich",
      "R:970603/1200Z @:DB0BBB.#HES.DEU.EU #:2222 $:BID0001",
      "R:970603/1100 333@W1AAA.#WMA.MA.USA.NOAM [Boston]",
      "R:970603/1000Z @:W1BBB.#EMA.MA.USA.NOAM #:1111 $:BID0001 "
      "[Cambridge MA] LinFBB7.0",
      "From: n0call@w1bbb.#ema.ma.usa.noam",
      "To  : ALL@WW",
      "Subject: Contest results",
      "",
      "Hello all,\a",
      "The results of the VHF contest are in: 1st place W1AAA with 1234 "
      "points, 2nd place N0CALL with 999 points.",
      "73 de N0CALL",
      "--- sent with PacketMail",
      "go_7+. 001 of 001 RESULTS.TXT 0000123 4F21 (7PLUS v2.1)",
      " 5#Qz0m8Wq!x9aT3kPf2Lr7uY4nB6cD1eG0hJ8iK5lM2oN7pR3sS9tU4vV6wX1yZ",
      "stop_7+. (RESULTS.TXT/01)",
      "John, N0CALL @ W1BBB, Anytown MA",
  });
  // Over-long lines end in two ways. The text line breaks after "2nd" at 76 characters, since "
  // place" would make 82, and goes on in a new line; the 81-character routing line just loses its
  // last word, "LinFBB7.0". The 7plus lines must come through unchanged, as a changed character
  // would spoil the part.
  const std::string rewritten = testing_bbs::CrLf({
      "R:970603/1234Z @:DB0AAA.#BAY.DEU.EU #:4711 BBS Munich",
      "R:970603/1200Z @:DB0BBB.#HES.DEU.EU #:2222 $:BID0001",
      "R:970603/1100 @:W1AAA.#WMA.MA.USA.NA #:333 [Boston]",
      "R:970603/1000Z @:W1BBB.#EMA.MA.USA.NA #:1111 $:BID0001 [Cambridge MA]",
      "From: n0call@w1bbb.#ema.ma.usa.na",
      "To  : ALL@WW",
      "Subject: Contest results",
      "",
      "Hello all,",
      "The results of the VHF contest are in: 1st place W1AAA with 1234 "
      "points, 2nd",
      "place N0CALL with 999 points.",
      "go_7+. 001 of 001 RESULTS.TXT 0000123 4F21 (7PLUS v2.1)",
      " 5#Qz0m8Wq!x9aT3kPf2Lr7uY4nB6cD1eG0hJ8iK5lM2oN7pR3sS9tU4vV6wX1yZ",
      "stop_7+. (RESULTS.TXT/01)",
      "John, N0CALL @ W1BBB, Anytown MA",
  });
  struct Case {
    const char* what;
    const char* rewrite_line;  // line 29
    std::string want;
  } cases[] = {
      {"rewrite on", "1", rewritten},
      {"rewrite off: the file stays as received", "0", received},
  };
  for (const Case& c : cases) {
    // A new tree for each case, because the run rewrites the message file in place.
    testing_bbs::BbsTree tree;
    tree.Config({{1, "11"},
                 {2, "12"},
                 {3, "13"},
                 {4, "14"},
                 {10, "N0BBS"},
                 {19, "2"},
                 {20, "1"},
                 {21, "1"},
                 {22, "1"},
                 {24, "1"},
                 {25, "3"},
                 {26, "1"},
                 {28, "1"},
                 {29, c.rewrite_line}});
    tree.Lines("TELVANIX.WRD", {"VIAGRA", "CASINO"});
    tree.Lines("realbad.wrd", {"porno"});
    // The entries are in lower case on purpose: they must still strip the "73 de" and "--- sent"
    // lines, although the test compares in upper case.
    tree.Lines("strip.lst", {"73 de", "--- sent"});
    // Record 0 is the one the last argument names. Its BID equals the "$:BID0001" of the routing
    // lines, so the comparison with the record gives no duplicate finding.
    tree.Record(0, {"WW", "N0CALL", "ALL", "BID0001", "Contest results"});
    tree.Message("m_000101.mes", received);
    EXPECT_EQ(RunTelvanix({"C:\\FBB\\TELVANIX.EXE", "\\FBB\\MAIL\\M_000101.MES",
                           "B", "N0CALL", "ALL", "0"},
                          tree.Env()),
              0)
        << c.what;
    // The argument names the file in upper case, the disk has it in lower case; the result must
    // stand under the name already on disk.
    EXPECT_EQ(tree.Read("FBB/mail/m_000101.mes"), c.want) << c.what;
    // No .TEL file may be there after the run, with the rewrite on or off. Both spellings are
    // checked because the name is given in one case and stored in another.
    EXPECT_FALSE(tree.Exists("FBB/mail/m_000101.TEL")) << c.what;
    EXPECT_FALSE(tree.Exists("FBB/mail/M_000101.TEL")) << c.what;
  }
}

// The rewrite steps through whole runs, each row one message.
TEST(RewrittenMessage, Steps) {
  using V = std::vector<std::string>;
  // Counted from 0, "KIVO " fills bytes 17 to 21 of this line, the place where the scan expects
  // the release marker.
  const std::string released = "R:980214/0905Z @:KIVO [KIVO 1.0]";
  struct Case {
    const char* what;
    std::map<int, std::string> config;  // beyond lines 1 to 4, 10 and 29
    // "ZZZ" matches no line, yet its presence matters: for a released message Scan::Run notes
    // whether a strip list was loaded, and then leaves out the first line before it empties the
    // list.
    V strip;                            // strip.lst; empty: no file
    // In the row with "title", "73 de x" and a routing line, "title" is held. The stripped line
    // never reaches Output, so the hold stays pending until the routing line drops it. With
    // "only", no later line releases it, so Finish writes it.
    V lines;
    V want;
    int exit_code = 0;
  } cases[] = {
      {"released message: first line left out with the strip list active",
       {},
       {"ZZZ"},
       {released, "text"},
       {"text"}},
      {"released message: first line written without a strip list",
       {},
       {},
       {released, "text"},
       {released, "text"}},
      {"held line stays pending over a stripped line",
       {{28, "1"}},
       {"73 DE"},
       {"one", "73 de x", "two"},
       {"one", "two"}},
      {"a stripped first line is never held, so never written",
       {{28, "1"}},
       {"73 DE"},
       {"73 de x", "two", "three"},
       {"two", "three"}},
      {"held line dropped by the routing line after a stripped line",
       {{28, "1"}},
       {"73 DE"},
       {"title", "73 de x", "R:970603/1234Z @:N0BBS", "body"},
       {"R:970603/1234Z @:N0BBS", "body"}},
      {"the body starts anew after a dropped line and is held again",
       {{28, "1"}},
       {},
       {"title", "R:970603/1234Z @:N0BBS", "R:970603/1200Z @:N1BBS", "body",
        "more"},
       {"R:970603/1234Z @:N0BBS", "R:970603/1200Z @:N1BBS", "body", "more"}},
      {"a held line at the end is written last",
       {{28, "1"}},
       {},
       {"only"},
       {"only"}},
      {"r: made R: with the designator check off",
       {},
       {},
       {"r:970603/1234Z 12@N0BBS.NOAM", "x"},
       {"R:970603/1234Z 12@N0BBS.NOAM", "x"}},
      {"a From: line deep in the text gets its designators",
       {{19, "2"}},
       {},
       {"R:970603/1234Z @:N0BBS.NOAM", "text", "From: a@b.#c.euro"},
       {"R:970603/1234Z @:N0BBS.NA", "text", "From: a@b.#c.eu"}},
      {"a body line that is not an address line keeps its designators",
       {{19, "2"}},
       {},
       {"R:970603/1234Z @:N0BBS", "via .NOAM"},
       {"R:970603/1234Z @:N0BBS", "via .NOAM"}},
      {"stripped lines do not count as text lines",
       {{25, "2"}},
       {"73 DE"},
       {"R:970603/1234Z @:N0BBS", "text", "73 de N0CALL"},
       {"R:970603/1234Z @:N0BBS", "text"},
       13},
  };
  for (const Case& c : cases) {
    testing_bbs::BbsTree tree;
    std::map<int, std::string> config = {{1, "11"}, {2, "12"},     {3, "13"},
                                         {4, "14"}, {10, "N0BBS"}, {29, "1"}};
    // Assigning after the base values lets a row replace one of them as well as add lines.
    for (const auto& [line, text] : c.config) config[line] = text;
    tree.Config(config);
    // No entries means no file at all rather than an empty one, which the released message without
    // a strip list depends on.
    if (!c.strip.empty()) tree.Lines("strip.lst", c.strip);
    tree.Message("M.MES", testing_bbs::CrLf(c.lines));
    // With "ALL" as recipient, not "WP", designators are changed in address and routing lines
    // only: "From: a@b.#c.euro" ends in ".eu", while "via .NOAM" stays.
    EXPECT_EQ(RunTelvanix({"C:\\FBB\\TELVANIX.EXE", "\\FBB\\MAIL\\M.MES", "B",
                           "N0CALL", "ALL", "0"},
                          tree.Env()),
              c.exit_code)
        << c.what;
    EXPECT_EQ(tree.Read("FBB/mail/M.MES"), testing_bbs::CrLf(c.want)) << c.what;
  }
}

}  // namespace
}  // namespace filter
