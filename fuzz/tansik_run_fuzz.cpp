// SPDX-License-Identifier: GPL-3.0-or-later
// The whole hold processor run, in-process, over two fuzzed held messages,
// run twice. After each run: no run-time error, each held message still
// there with its bytes unchanged, under its own name or renamed processed
// (.H7P), one without a start line under its own name, and every file the
// run made inside the part store (the decoder's output inside the finished
// directory). The second run copies no part again: the part store holds what
// the first left, unless a message that waited was taken.
//
// Input sections (see sections.h): the arguments "DECODER AGE", then the held
// messages mail\M1.hld and mail\M2.hld; a held message the input does not
// reach is absent. DECODER "D" runs the stand-in decoder, which succeeds and
// leaves an assembled file; any other word names a program that is missing.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/console.h"
#include "fuzz/sandbox.h"
#include "fuzz/sections.h"
#include "hold/tansik.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/tree_files.h"

namespace {

constexpr char kDecoder[] = "\\BIN\\7PLUS.EXE";
constexpr char kDecoderHost[] = "BIN/7PLUS.EXE";
constexpr char kPartStore[] = "FBB/MAIL/7PLUS/";
constexpr char kFinished[] = "FBB/MAIL/7PLUS/FINISHED/";

enum Section { kArgs, kHeld1, kHeld2, kAll };

struct Held {
  const char* host;       // as laid
  const char* processed;  // the name after pass 1, upper case
};
constexpr Held kHeld[] = {{"FBB/mail/M1.hld", "FBB/MAIL/M1.H7P"},
                          {"FBB/mail/M2.hld", "FBB/MAIL/M2.H7P"}};

[[noreturn]] void Finding(const std::string& what, const std::string& console) {
  std::fprintf(stderr, "finding: %s\nconsole: %s\n", what.c_str(),
               console.c_str());
  std::abort();
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> Arguments(const std::string& line) {
  std::istringstream in(line);
  std::string decoder = "\\BIN\\NONE.EXE", age = "30";
  if (in >> decoder && decoder == "D") decoder = kDecoder;
  in >> age;
  return {"tansik", decoder, age};
}

// Every file below the tree, its path in upper case (the DOS names fold).
std::map<std::string, std::string> FilesNow(const testing_bbs::BbsTree& tree) {
  std::map<std::string, std::string> files;
  for (auto& [name, bytes] : testing_bbs::TreeFiles(tree, "")) {
    files[Upper(name)] = bytes;
  }
  return files;
}

bool HoldsStartText(const std::string& bytes) {
  return bytes.find("go_7+.") != std::string::npos ||
         bytes.find("go_text.") != std::string::npos;
}

// The part files below the part store, not in the finished directory.
std::map<std::string, std::string> PartFiles(
    const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> parts;
  for (const auto& [name, bytes] : files) {
    if (StartsWith(name, kPartStore) && !StartsWith(name, kFinished)) {
      parts[name] = bytes;
    }
  }
  return parts;
}

void CheckRun(const testing_bbs::BbsTree& tree,
              const std::vector<std::optional<std::string>>& s,
              const std::string& console) {
  if (console.find("Runtime error ") != std::string::npos) {
    Finding("run-time error", console);
  }
  std::map<std::string, std::string> files = FilesNow(tree);
  for (std::size_t i = 0; i < 2; ++i) {
    const std::optional<std::string>& bytes = s[kHeld1 + i];
    if (!bytes) continue;
    const std::string name = Upper(kHeld[i].host);
    auto held = files.find(name);
    if (held == files.end()) held = files.find(kHeld[i].processed);
    if (held == files.end()) Finding("held message lost: " + name, console);
    if (held->second != *bytes) Finding("held message changed", console);
    // A message the filter held for the sysop stays in the BBS's hold list.
    if (held->first != name && !HoldsStartText(*bytes)) {
      Finding("a message without a start line taken: " + name, console);
    }
    files.erase(held);
  }
  files.erase(Upper(kDecoderHost));
  for (const auto& [name, bytes] : files) {
    const bool in_store =
        StartsWith(name, kPartStore) &&
        name.find('/', sizeof kPartStore - 1) == std::string::npos;
    if (!in_store && !StartsWith(name, kFinished)) {
      Finding("file outside the part store: " + name, console);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static testing_bbs::BbsTree tree;
  static const std::string decoder =
      testing_bbs::InstallProgram(tree, STAND_IN_DECODER, "7PLUS.EXE");
  static const bool environment_set = [] {
    setenv("STAND_IN_EXIT", "*=0", 1);
    setenv("STAND_IN_OUTPUT", "OUT", 1);
    return true;
  }();
  (void)decoder;
  (void)environment_set;
  std::vector<std::optional<std::string>> s = fuzz::Sections(data, size, kAll);
  std::filesystem::remove_all(tree.Host("FBB"));
  tree.MakeDir("FBB/mail");
  for (std::size_t i = 0; i < 2; ++i) {
    if (s[kHeld1 + i]) tree.Write(kHeld[i].host, *s[kHeld1 + i]);
  }

  std::map<std::string, std::string> parts;
  std::size_t waiting = 0;
  for (int run = 0; run < 2; ++run) {
    std::string console;
    dos::SetConsoleForTesting(&console);
    hold::RunTansik(Arguments(s[kArgs].value_or("")), tree.Env());
    dos::SetConsoleForTesting(nullptr);
    CheckRun(tree, s, console);
    const std::map<std::string, std::string> files = FilesNow(tree);
    std::size_t still_waiting = 0;
    for (const Held& held : kHeld) {
      still_waiting += files.count(Upper(held.host));
    }
    if (run == 1 && still_waiting == waiting && PartFiles(files) != parts) {
      Finding("the second run changed the part store", console);
    }
    parts = PartFiles(files);
    waiting = still_waiting;
  }
  return 0;
}
