// SPDX-License-Identifier: GPL-3.0-or-later
// One step of the release command, in-process, over fuzzed arguments,
// finished files, two held messages and an import file already there. After
// each step: an exit code the BBS knows, every line of standard output a line
// of its own, after exit code 3 no line but "FI <bid> -" and "PG KIVO" (the
// BBS runs them as the sysop's commands), the import file its old bytes
// followed by whole messages only, and a held message gone only with its
// re-import written (a kill deletes without one, and writes none). A release
// that ends with any other exit code than 3 has imported and deleted
// nothing, and after exit code 3 no more "FI" lines were written than
// messages imported.
//
// Input sections (see sections.h): the arguments separated by '|', the names
// of the finished files one a line, mail\H1.H7P, mail\H2.H7P and mail.in; a
// section the input does not reach is absent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/usage.h"
#include "dos/console.h"
#include "fuzz/sandbox.h"
#include "fuzz/sections.h"
#include "release/kivo.h"
#include "tests/fixture/bbs_tree.h"
#include "tests/fixture/tree_files.h"

namespace {

constexpr char kFinished[] = "FBB/mail/7plus/finished/";
constexpr char kImport[] = "FBB/mail.in";
constexpr const char* kHeld[] = {"FBB/mail/H1.H7P", "FBB/mail/H2.H7P"};
constexpr std::string_view kEnd = "\r\n";

enum Section { kArgs, kNames, kHeld1, kHeld2, kOldImport, kAll };

[[noreturn]] void Finding(const std::string& what, const std::string& out) {
  std::fprintf(stderr, "finding: %s\nstandard output: %s\n", what.c_str(),
               out.c_str());
  std::abort();
}

std::vector<std::string> Split(std::string_view text, char at) {
  std::vector<std::string> parts;
  for (std::size_t end; (end = text.find(at)) != std::string_view::npos;) {
    parts.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  parts.emplace_back(text);
  return parts;
}

// The lines of CR LF ended text; false when it does not end in CR LF or a
// line holds a CR or LF of its own.
bool CrLfLines(std::string_view text, std::vector<std::string>* lines) {
  while (!text.empty()) {
    const std::size_t end = text.find(kEnd);
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    lines->emplace_back(line);
    text.remove_prefix(end + kEnd.size());
  }
  return true;
}

bool IsFinishedName(const std::string& name) {
  return !name.empty() && name.size() <= 40 && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool IsEndMark(const std::string& line) {
  return line.size() >= 3 && line[0] == '/' && (line[1] | 0x20) == 'e' &&
         (line[2] | 0x20) == 'x';
}

// The number of whole messages in the text appended to the import file:
// each a header line "S...", lines that hold no Ctrl-Z and no end mark,
// then "/EX". -1 when the text is anything else.
int WholeMessages(std::string_view appended) {
  std::vector<std::string> lines;
  if (!CrLfLines(appended, &lines)) return -1;
  int messages = 0;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line.find('\x1a') != std::string::npos) return -1;
    if (!inside) {
      if (line.empty() || line[0] != 'S') return -1;
      inside = true;
    } else if (IsEndMark(line)) {
      if (line != "/EX") return -1;
      inside = false;
      ++messages;
    }
  }
  return inside ? -1 : messages;
}

bool IsKill(const std::vector<std::string>& args) {
  if (args.size() < 5) return false;
  const std::string& reply = args[4];
  const std::size_t end = reply.find_last_not_of("\r\n");
  return end == 0 &&
         std::string_view("KkAa").find(reply[0]) != std::string_view::npos;
}

void CheckOutput(int code, const std::string& out) {
  if (code != 0 && code != 1 && code != 3 && code != 5) {
    Finding("exit code " + std::to_string(code), out);
  }
  std::vector<std::string> lines;
  if (!CrLfLines(out, &lines)) Finding("a line broken in two", out);
  if (code != 3) return;
  for (const std::string& line : lines) {
    const bool forget = line.size() >= 5 && line.compare(0, 3, "FI ") == 0 &&
                        line.compare(line.size() - 2, 2, " -") == 0;
    if (!forget && line != "PG KIVO") Finding("a command line: " + line, out);
  }
}

// What an append keeps of the import file: everything before a Ctrl-Z in
// its last 128 bytes.
std::string KeptImport(const std::string& old) {
  const std::size_t window = old.size() > 128 ? old.size() - 128 : 0;
  return old.substr(0, old.find('\x1a', window));
}

void CheckFiles(const testing_bbs::BbsTree& tree, int code,
                const std::vector<std::string>& args,
                const std::vector<std::optional<std::string>>& s,
                const std::string& out) {
  int deleted = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!s[kHeld1 + i]) continue;
    if (!tree.Exists(kHeld[i])) {
      ++deleted;
    } else if (tree.Read(kHeld[i]) != *s[kHeld1 + i]) {
      Finding("held message changed", out);
    }
  }
  const std::string old = s[kOldImport].value_or("");
  const std::string now = tree.Exists(kImport) ? tree.Read(kImport) : "";
  const std::string kept = KeptImport(old);
  if (now != old && now.compare(0, kept.size(), kept) != 0) {
    Finding("import file cut", out);
  }
  const int messages =
      now == old ? 0 : WholeMessages(std::string_view(now).substr(kept.size()));
  if (messages < 0) Finding("part of a message in the import file", out);
  const int reimported = IsKill(args) ? 0 : deleted;
  if (messages != reimported) {
    Finding(std::to_string(deleted) + " held deleted, " +
                std::to_string(messages) + " imported",
            out);
  }
  if (!IsKill(args) && code != 3 && (messages != 0 || deleted != 0)) {
    Finding("a step that ended with " + std::to_string(code) + " released",
            out);
  }
  int forget_lines = 0;
  for (std::size_t at = 0; (at = out.find("FI ", at)) != std::string::npos;
       at += 3) {
    if (at == 0 || out[at - 1] == '\n') ++forget_lines;
  }
  if (code == 3 && forget_lines > messages) {
    Finding("an FI line without its message", out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static testing_bbs::BbsTree tree;
  std::vector<std::optional<std::string>> s = fuzz::Sections(data, size, kAll);
  std::filesystem::remove_all(tree.Host("FBB"));
  tree.MakeDir("FBB/mail");
  tree.MakeDir(kFinished);
  for (const std::string& name : Split(s[kNames].value_or(""), '\n')) {
    if (IsFinishedName(name)) tree.Write(kFinished + name, "file " + name);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    if (s[kHeld1 + i]) tree.Write(kHeld[i], *s[kHeld1 + i]);
  }
  if (s[kOldImport]) tree.Write(kImport, *s[kOldImport]);

  std::vector<std::string> args = Split(s[kArgs].value_or(""), '|');
  if (args.size() > 5) args.resize(5);
  std::vector<std::string> command_line = {"kivo"};
  command_line.insert(command_line.end(), args.begin(), args.end());
  std::string out;
  dos::SetStandardOutputForTesting(&out);
  const int code = release::RunKivo(command_line, tree.Env());
  dos::SetStandardOutputForTesting(nullptr);
  // A first argument beginning with "-", which the BBS never passes, asks
  // for the usage or the version, or is an option kivo does not know: exit
  // code 0 or 64, and nothing of the BBS touched (CheckFiles).
  if (!args.empty() && args[0].starts_with('-')) {
    if (code != 0 && code != common::kUsageError) {
      Finding("exit code " + std::to_string(code) + " for an option", out);
    }
  } else {
    CheckOutput(code, out);
  }
  CheckFiles(tree, code, args, s, out);
  return 0;
}
