// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/explain.h"

#include <algorithm>
#include <utility>

#include "common/host.h"
#include "dos/console.h"
#include "dos/path.h"
#include "filter/held_explain.h"
#include "filter/reader.h"
#include "filter/telvanix.h"

namespace filter {

namespace {

constexpr const char* kUsage[] = {
    "usage: telvanix --explain FILE TYPE FROM TO [RECORD]",
    "       telvanix --explain HELD-FILE (a held message: *.hld, *.H7P, "
    "*.R7P)"};
constexpr std::size_t kFilterWords = 4;  // FILE TYPE FROM TO

// `none` is printed under the heading when the list is empty, so the sysop can tell "nothing" from
// output cut short.
void Section(const std::string& heading, const std::vector<std::string>& lines,
             const char* none) {
  dos::ConsoleLine(heading);
  if (lines.empty()) dos::ConsoleLine(std::string("  ") + none);
  for (const std::string& line : lines) dos::ConsoleLine("  " + line);
}

}  // namespace

void Explanation::NoteAtLine(const std::string& what) {
  found_.push_back("line " + std::to_string(line_) + ": " + what);
}

void Explanation::Note(const std::string& what) { found_.push_back(what); }

void Explanation::Noted(const Finding& finding) {
  found_.push_back(ToldWords(finding));
}

void Explanation::Changed(const Change& change) {
  if (change.kind == ChangeKind::kWhitePages && change.record < 0) {
    unrecorded_.push_back("the run when it came in wrote " + change.call +
                          " into the @ field of the message's own record, "
                          "which the held copy does not name");
  }
}

void Explanation::NoteRule(const std::string& what, int code) {
  rules_.push_back(what + ": exit code " + std::to_string(code));
}

// The changes a real run would make. For a held copy (`held_path` not
// empty) the run read the held copy in place of the message file: what it
// would do to the message file is told of the message as it came in.
// Beside the BBS on Linux every file a change names is shown in host form.
std::vector<std::string> ChangeLines(const RecordingEffects& writes,
                                     const std::string& held_path,
                                     common::HostKind kind) {
  const std::string message = "the message file as it came in";
  // Each name as the program gives it, and how it is shown; the longest
  // first, so that no name is taken for a part of a longer one.
  std::vector<std::pair<std::string, std::string>> names;
  if (!held_path.empty()) {
    names.emplace_back(WorkingCopyName(held_path), "a working copy");
    names.emplace_back(held_path, message);
  }
  if (kind == common::HostKind::kLinux) {
    for (const RecordedChange& change : writes.changes()) {
      const std::string& path = change.path;
      if (path.empty() || std::ranges::any_of(names, [&](const auto& n) {
            return n.first == path;
          })) {
        continue;
      }
      std::string shown = common::ShownPath(kind, path);
      if (shown != path) names.emplace_back(path, std::move(shown));
    }
  }
  std::ranges::stable_sort(names, [](const auto& a, const auto& b) {
    return a.first.size() > b.first.size();
  });
  const auto told = [&](std::string what) {
    for (const auto& [name, by] : names) {
      for (std::size_t at = what.find(name); at != std::string::npos;
           at = what.find(name, at)) {
        what.replace(at, name.size(), by);
        at += by.size();
      }
    }
    return what;
  };
  std::vector<std::string> lines;
  for (const RecordedChange& change : writes.changes()) {
    // A file opened and closed again without a write (the import file
    // that waits for the BBS) changes nothing.
    if (change.what.empty() || (change.opened && change.lines.empty())) {
      continue;
    }
    lines.push_back(told(change.what));
    if (change.messages) {
      for (const std::string& line : change.lines)
        lines.push_back("  | " + line);
    } else if (!change.path.empty() && change.lines.size() > 1) {
      lines.push_back("  (" + std::to_string(change.lines.size()) + " lines)");
    }
  }
  const std::vector<std::string> files = writes.ChangedFiles();
  if (!files.empty()) lines.push_back("files changed:");
  const std::string held_host =
      held_path.empty() ? "" : dos::Resolve(held_path).path;
  for (const std::string& file : files) {
    lines.push_back(file == held_host
                        ? "  " + message + " (the held copy does not name it)"
                        : "  " + file);
  }
  return lines;
}

void Explanation::Print(int exit_code, const RecordingEffects& writes) const {
  Section("What the scan found:", found_, "nothing that the rules look at");
  Section("How the verdict was reached:", rules_,
          "no rule rejects the message");
  std::vector<std::string> changes = unrecorded_;
  for (std::string& line : ChangeLines(writes, held_path_, kind_)) {
    changes.push_back(std::move(line));
  }
  Section("What a real run would write (nothing was written):", changes,
          "nothing");
  dos::ConsoleLine("Exit code " + std::to_string(exit_code) + ": " +
                   ExitCodeMeaning(exit_code));
}

std::string ExitCodeMeaning(int exit_code) {
  switch (exit_code & 0xFF) {  // a process hands back the low byte only
    case 0:
      return "the BBS accepts the message.";
    case 1:
      return "the BBS kills the message (status K).";
    case 2:
      return "the BBS archives the message (status A).";
    case 3:
      return "the BBS holds the message (a .hld file in its mail directory) "
             "for the sysop.";
    default:
      return "the BBS on Linux (xfbbd) acts only on 1, 2 and 3: it accepts "
             "the message.";
  }
}

int RunExplain(const std::vector<std::string>& args,
               const dos::Environment& env) {
  if (args.size() >= 3 && IsHeldFileName(args[2])) {
    return RunHeldExplain(args, env);
  }
  // Another mode's switch where the message goes ("--explain --log") is
  // no message the BBS would name: the usage, and no other mode is run.
  if (args.size() < 2 + kFilterWords || args[2].starts_with('-')) {
    for (const char* line : kUsage) dos::ConsoleLine(line);
    return kExplainUsage;
  }
  // The filter's own command line: the program and the words after the switch.
  std::vector<std::string> filter_args = {args[0]};
  filter_args.insert(filter_args.end(), args.begin() + 2, args.end());
  dos::ConsoleLine("TELVANIX explains its verdict; no file is changed.");
  std::string line = "Message " + filter_args[1] + ", type \"" +
                     filter_args[2] + "\", from " + filter_args[3] + " to " +
                     filter_args[4];
  if (filter_args.size() > 5) line += ", record " + filter_args[5];
  dos::ConsoleLine(line);

  Explanation explanation;
  return ExplainFilterRun(filter_args, env, explanation);
}

int ExplainFilterRun(const std::vector<std::string>& filter_args,
                     const dos::Environment& env, Explanation& explanation) {
  RecordingEffects writes;
  explanation.SetLayout(common::ResolveHost(env).kind);
  const int code =
      RunFilter(filter_args, env, &explanation, &writes, explanation.held());
  explanation.Print(code, writes);
  return code;
}

}  // namespace filter
