// SPDX-License-Identifier: GPL-3.0-or-later
// The whole filter run, in-process, over a fuzzed message, configuration,
// word lists and message directory. After each run: no run-time error but
// the one a short or missing directory record gives, the message still
// under its own name (unchanged unless the rewrite is on) and no working
// copy left behind.
//
// Input sections (see sections.h): the arguments "TYPE FROM TO RECORD",
// TELVANIX.CFG, TELVANIX.WRD, realbad.wrd, strip.lst, system/dirmes.sys and
// the message; a section the input does not reach is a file that is absent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/host.h"
#include "dos/console.h"
#include "filter/config.h"
#include "filter/reader.h"
#include "filter/telvanix.h"
#include "fuzz/sandbox.h"
#include "fuzz/sections.h"
#include "tests/fixture/bbs_tree.h"

namespace {

constexpr char kMessage[] = "\\FBB\\MAIL\\M_000001.MES";
constexpr char kMessageHost[] = "FBB/mail/M_000001.MES";
constexpr char kWorkingCopyHost[] = "FBB/mail/M_000001.TEL";
constexpr char kDirmesHost[] = "FBB/system/dirmes.sys";

enum Section { kArgs, kConfig, kWords, kRealbad, kStrip, kDirmes, kText, kAll };

[[noreturn]] void Finding(const std::string& what, const std::string& console) {
  std::fprintf(stderr, "finding: %s\nconsole: %s\n", what.c_str(),
               console.c_str());
  std::abort();
}

std::vector<std::string> Arguments(const std::string& line) {
  std::vector<std::string> args = {"C:\\FBB\\TELVANIX.EXE", kMessage};
  std::istringstream in(line);
  std::string word;
  while (args.size() < 6 && in >> word) args.push_back(word);
  return args;
}

// True when a run that ended with this run-time error had a directory record
// it could not read whole: a negative number, or one past the file's end.
// Without a record argument the record read (the white-pages test, the
// swap check, the part copy's import form) is record 0.
bool RecordUnreadable(const std::vector<std::string>& args,
                      const std::optional<std::string>& dirmes) {
  if (!dirmes) return false;
  const long number = args.size() < 6 ? 0 : filter::RecordNumber(args[5]);
  return number < 0 || static_cast<std::size_t>(number + 1) *
                               common::RecordLayout().record_size >
                           dirmes->size();
}

void CheckRun(const testing_bbs::BbsTree& tree,
              const std::vector<std::string>& args,
              const std::vector<std::optional<std::string>>& s,
              const std::string& console) {
  std::size_t at = console.find("Runtime error ");
  if (at != std::string::npos) {
    int code = std::atoi(console.c_str() + at + 14);
    if (code != 100 || !RecordUnreadable(args, s[kDirmes])) {
      Finding("unexpected run-time error", console);
    }
  }
  if (tree.Exists(kWorkingCopyHost)) Finding("working copy left", console);
  if (!tree.Exists(kMessageHost)) Finding("message gone", console);
  bool rewrite = false;
  if (s[kConfig]) {
    rewrite = filter::ReadSettings("\\FBB\\TELVANIX.CFG").rewrite_message;
  }
  if (!rewrite && tree.Read(kMessageHost) != s[kText].value_or("")) {
    Finding("message changed without the rewrite", console);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static testing_bbs::BbsTree tree;
  std::vector<std::optional<std::string>> s = fuzz::Sections(data, size, kAll);
  if (s[kConfig] && fuzz::NamesParent(*s[kConfig])) return 0;
  fuzz::EmptyDirectory(tree.root());
  tree.MakeDir("FBB/mail");
  tree.MakeDir("FBB/system");
  const std::pair<Section, const char*> files[] = {
      {kConfig, "FBB/TELVANIX.CFG"}, {kWords, "FBB/TELVANIX.WRD"},
      {kRealbad, "FBB/realbad.wrd"}, {kStrip, "FBB/strip.lst"},
      {kDirmes, kDirmesHost},
  };
  for (const auto& [section, name] : files) {
    if (s[section]) tree.Write(name, *s[section]);
  }
  tree.Write(kMessageHost, s[kText].value_or(""));

  std::vector<std::string> args = Arguments(s[kArgs].value_or(""));
  std::string console;
  dos::SetConsoleForTesting(&console);
  filter::RunTelvanix(args, tree.Env());
  dos::SetConsoleForTesting(nullptr);
  CheckRun(tree, args, s, console);
  return 0;
}
