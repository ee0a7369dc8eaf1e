#include "filter/rewrite.h"

#include <gtest/gtest.h>

#include "common/short_string.h"

namespace filter {
namespace {

TEST(ConvertOldRoutingLine, Cases) {
  const std::string long_tail(65, 'w');
  struct Case {
    const char* what;
    std::string line;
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
      {"no @ at all", "R:970603/1234 DB0ABC 1234", "R:970603/1234 DB0ABC 1234"},
      {"the line grows to 90 characters and no further",
       "R:970603/1234 123456@X " + long_tail,
       ("R:970603/1234 @:X #:123456 " + long_tail).substr(0, 90)},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    ConvertOldRoutingLine(&line);
    EXPECT_EQ(line, c.want) << c.what;
  }
}

TEST(Rewrite, CorrectRoutingLine) {
  struct Case {
    const char* what;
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
    std::vector<std::string> prefixes;  // upper case, as loaded
    std::string line;
    bool body_started;
    bool stripped;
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
    lists.strip_loaded = true;
    MessageReader reader("\\M.MES", {});
    Rewrite rewrite(settings, lists, reader);
    std::string upper = common::Upper(c.line);
    bool body = c.body_started;
    EXPECT_EQ(rewrite.StripTest(c.line, upper, &body), c.stripped) << c.what;
    EXPECT_EQ(body, c.body_after) << c.what;
  }
}

TEST(Rewrite, StripTestNeedsTheRewrite) {
  Settings settings;  // rewrite off
  WordLists lists;
  lists.strip = {"HEL"};
  lists.strip_loaded = true;
  MessageReader reader("\\M.MES", {});
  Rewrite rewrite(settings, lists, reader);
  bool body = true;
  EXPECT_FALSE(rewrite.StripTest("Hello", "HELLO", &body));
}

}  // namespace
}  // namespace filter
