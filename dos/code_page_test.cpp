// SPDX-License-Identifier: GPL-3.0-or-later
#include "dos/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "dos/console.h"

namespace dos {
namespace {

// Every byte from 0x80 up as the C library's own conversion from code page
// 437 gives it.
TEST(Cp437ToUtf8, AgreesWithTheCLibraryForEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  // iconv_open reports failure as -1 cast to its handle type, not as a null pointer. A system
  // without this conversion skips the whole test, the mixed string at its end included.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 here";
  for (int byte = 0; byte < 256; ++byte) {
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* from = in;
    char* to = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof out;
    // iconv moves the pointers and lowers the counts as it goes, so they are set afresh for each
    // byte. A failure ends the test here, since out_left would then say nothing useful.
    ASSERT_NE(iconv(cd, &from, &in_left, &to, &out_left),
              static_cast<std::size_t>(-1))
        << byte;
    // What iconv used of the buffer is its result: for 0xB0, 5 of 8 bytes are left, so 3 are
    // compared.
    EXPECT_EQ(Cp437ToUtf8(std::string(1, in[0])),
              std::string(out, sizeof out - out_left))
        << std::hex << byte;
  }
  iconv_close(cd);
  // The literal is split because "b" is a hex digit and would otherwise be read as part of \xFA.
  EXPECT_EQ(Cp437ToUtf8("a\xFA"
                        "b\xB0\xB1"),
            "a\u00B7b\u2591\u2592");
}

// Clears the three locale variables before each test and puts them back afterwards, so that
// neither the environment of the test run nor an earlier test decides a result.
class Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = getenv(name);
      // An unset variable is kept apart from an empty one, and the value is copied because the
      // pointer from getenv may not outlive the unsetenv below.
      saved_.push_back(value ? std::optional<std::string>(value)
                             : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    // saved_ was filled in the order of kNames, so one index serves both.
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(Locale, UtfEightAsTheLocaleVariablesNameIt) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {nullptr, nullptr, "C", false},
      {"C", nullptr, "C.UTF-8", false},  // LC_ALL first
      {"", "C.UTF-8", "C", true},        // an empty one is not set
      {nullptr, "POSIX", "en_US.UTF-8", false},
  };
  for (const Case& c : cases) {
    // Each case sets or unsets all three variables, so nothing is left over from the case before.
    for (std::size_t i = 0; i < 3; ++i) {
      const char* value = i == 0 ? c.lc_all : i == 1 ? c.lc_ctype : c.lang;
      if (value) {
        setenv(kNames[i], value, 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    EXPECT_EQ(LocaleIsUtf8(), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
        << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(Locale, OtherCharacterSetsAsTheNearestCharacters) {
  struct Case {
    const char* lang;
    std::string charset;
  };
  for (const Case& c :
       {Case{nullptr, "ANSI_X3.4-1968"}, Case{"C", "ANSI_X3.4-1968"},
        Case{"POSIX", "ANSI_X3.4-1968"}, Case{"de_DE.ISO-8859-1", "ISO-8859-1"},
        Case{"de_DE.ISO-8859-15@euro", "ISO-8859-15"}}) {
    // SetUp has unset LC_ALL and LC_CTYPE, so LANG alone decides here.
    if (c.lang) {
      setenv("LANG", c.lang, 1);
    } else {
      unsetenv("LANG");
    }
    EXPECT_EQ(LocaleCharset(), c.charset) << (c.lang ? c.lang : "-");
    EXPECT_FALSE(LocaleIsUtf8());
  }
  EXPECT_EQ(Cp437ToCharset("plain", "ANSI_X3.4-1968"), "plain");
  EXPECT_EQ(Cp437ToCharset("a\xFA"
                           "b\xC4\x82\xB0",
                           "ANSI_X3.4-1968"),
            "a.b-e#");
  EXPECT_EQ(Cp437ToCharset("\x82\xFA\xC4", "ISO-8859-1"), "\xE9\xB7-");
  // Guards the whole ASCII table against an empty or unprintable entry. The space is allowed, as
  // 0xFF maps to it.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const std::string ascii =
        Cp437ToCharset(std::string(1, static_cast<char>(byte)), "C");
    EXPECT_TRUE(!ascii.empty() &&
                std::all_of(ascii.begin(), ascii.end(),
                            [](char ch) { return ch >= 0x20 && ch < 0x7F; }))
        << byte;
  }
}

// The console shows the programs' code page 437 text in UTF-8 where the
// locale says so, and as it is otherwise; control bytes stay in caret form.
TEST_F(Locale, ConsoleLinesInTheTerminalsCharacterSet) {
  std::string console;
  // With a sink set ConsoleIsTerminal is false, so the second line below keeps its bytes even when
  // the test runs on a terminal.
  SetConsoleForTesting(&console);
  setenv("LANG", "C.UTF-8", 1);
  ConsoleLine(
      "\xFA"
      "C\xFA\x1B[2J\xB0");
  unsetenv("LANG");
  ConsoleLine(
      "\xFA"
      "C\xFA");
  // The sink is a local string, so the console must let go of it before the test returns.
  SetConsoleForTesting(nullptr);
  EXPECT_EQ(console,
            "\u00B7C\u00B7^[[2J\u2591\n\xFA"
            "C\xFA\n");
}

}  // namespace
}  // namespace dos
