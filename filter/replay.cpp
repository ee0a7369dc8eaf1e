// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/replay.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "common/arguments.h"
#include "common/host.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "common/usage.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/path.h"
#include "dos/workers.h"
#include "filter/config.h"
#include "filter/decision_tally.h"
#include "filter/exit_codes.h"
#include "filter/judge.h"
#include "filter/recording_effects.h"
#include "filter/replay_input.h"
#include "filter/swapcheck.h"
#include "filter/telvanix.h"
#include "filter/verdict_log.h"
#include "filter/verdict_rules.h"
#include "filter/whitepages.h"
#include "filter/wordlists.h"

namespace filter {

namespace {

constexpr char kUsage[] = "usage: telvanix --replay [--config DIR] [PATH ...]";
// Messages a worker judges one after another before the next worker's turn:
// the results come back in message order, a block at a time.
constexpr std::size_t kBlock = 64;
constexpr std::size_t kArgumentWidth = 80;

// One verdict: the exit code, the log's term for the rule, the reason.
struct Judged {
  int code = 0;
  std::string rule;
  std::string reason;
  bool operator==(const Judged&) const = default;
};

std::string Told(const Judged& j) {
  std::string told = j.rule + " (exit " + std::to_string(j.code) + ")";
  if (!j.reason.empty()) told += ": " + j.reason;
  return told;
}

// The strings of a result record, each after its length and a colon.
std::string Pack(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) {
    out += std::to_string(f.size());
    out += ':';
    out += f;
  }
  return out;
}

std::vector<std::string> Unpack(std::string_view in) {
  std::vector<std::string> fields;
  while (!in.empty()) {
    const std::size_t colon = in.find(':');
    if (colon == std::string_view::npos) break;
    const std::size_t size = std::stoul(std::string(in.substr(0, colon)));
    fields.emplace_back(in.substr(colon + 1, size));
    in.remove_prefix(colon + 1 + size);
  }
  return fields;
}

// One configuration to replay with: what a run reads first, and the run
// state every message starts from.
struct Configuration {
  RunState base;
  FilterSetup setup;
};

// The message judged with `c` as the BBS would have it judged, every change
// recorded only.
Judged JudgeOne(const ReplayMessage& m, Configuration& c,
                const common::Host& host) {
  RecordingEffects writes;
  RunState state;
  state.effects = &writes;
  state.message_file = common::Cut(m.file, kArgumentWidth);
  state.message_type = m.type;
  state.sender = common::Cut(m.sender, kArgumentWidth);
  state.recipient = common::Cut(m.recipient, kArgumentWidth);
  state.record_argument = m.record;
  state.record_number_given = !m.record.empty();
  state.dir_record_number = RecordNumber(m.record);
  state.config_name = c.base.config_name;
  state.bbs_home = c.base.bbs_home;
  state.config_dir = c.base.config_dir;
  state.lf_line_ends = c.base.lf_line_ends;
  state.candidate_dir = c.base.candidate_dir;
  state.held = m.held ? &*m.held : nullptr;
  Judged j;
  if (PassesAsOwnReport(state)) {
    j.code = kPass;
  } else {
    try {
      j.code = JudgeMessage(state, host, c.setup);
    } catch (const dos::Fatal& error) {
      Decide(state, kRuleRuntimeError, dos::RuntimeErrorLine(error.code()),
             error.code());
      j.code = error.code();
    }
  }
  j.rule = state.outcome.rule ? state.outcome.rule : kRulePass;
  j.reason = state.outcome.reason;
  return j;
}

// What the verdict log recorded, by BID and by record number: the last
// line for each.
class LoggedVerdicts {
 public:
  void Read(const LogSettings& log) {
    for (const std::string& path : {OlderLogName(log.path), log.path}) {
      dos::File file;
      if (file.Open(path, dos::Access::kRead) != dos::kOk) continue;
      common::TextReader reader(file);
      std::string line;
      while (reader.ReadLine(&line, kLogReadLimit, common::LongLine::kDrop)) {
        const std::vector<std::string> c = SplitLogLine(line);
        if (c.size() != kLogColumnCount) continue;
        const std::optional<std::int64_t> code = common::ParseInteger(c[8]);
        if (!code) continue;
        const Judged j{static_cast<int>(*code), c[9], c[10]};
        if (!c[6].empty()) by_bid_[c[6]] = j;
        if (!c[2].empty() && c[2] != "0") by_record_[c[2]] = j;
        ++lines_;
      }
      (void)file.Close();  // opened for reading only
    }
  }
  const Judged* Find(const std::string& bid, const std::string& record) const {
    if (!bid.empty()) {
      const auto it = by_bid_.find(bid);
      if (it != by_bid_.end()) return &it->second;
    }
    if (!record.empty() && record != "0") {
      const auto it = by_record_.find(record);
      if (it != by_record_.end()) return &it->second;
    }
    return nullptr;
  }
  int lines() const { return lines_; }

 private:
  std::map<std::string, Judged> by_bid_;
  std::map<std::string, Judged> by_record_;
  int lines_ = 0;
};

// The progress of a long replay on a terminal, on one line that each
// console line of the replay first clears.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total),
        on_(dos::ConsoleIsTerminal()),
        start_(std::chrono::steady_clock::now()) {}
  void Done(std::size_t done) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - shown_at_ < std::chrono::milliseconds(250)) return;
    shown_at_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    std::string line = "\r" + std::to_string(done) + " of " +
                       std::to_string(total_) + " messages, " +
                       std::to_string(static_cast<long>(rate)) + " a second";
    if (rate > 0) {
      line += ", about " +
              std::to_string(static_cast<long>((total_ - done) / rate)) +
              " s left";
    }
    line += "   ";
    width_ = line.size();
    dos::ConsoleWrite(line);
  }
  void Clear() {
    if (!on_ || width_ == 0) return;
    dos::ConsoleWrite("\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
  }
  void Line(const std::string& text) {
    Clear();
    dos::ConsoleLine(text);
  }

 private:
  std::size_t total_;
  bool on_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_at_{};
  std::size_t width_ = 0;
};

std::string ShownFile(const common::Host& host, const std::string& path) {
  return common::ShownPath(host.kind, path);
}

}  // namespace

int RunReplay(const std::vector<std::string>& args,
              const dos::Environment& env) {
  std::optional<std::string> candidate_dir;
  std::vector<std::string> paths;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--config" && i + 1 < args.size() && !args[i + 1].empty()) {
      if (candidate_dir) {
        dos::ConsoleLine(kUsage);
        return common::kUsageError;
      }
      candidate_dir = args[++i];
    } else if (args[i].starts_with('-') || args[i].empty()) {
      dos::ConsoleLine(kUsage);
      return common::kUsageError;
    } else {
      paths.push_back(args[i]);
    }
  }
  dos::EnvironmentScope environment(env);
  try {
    const common::Host host = common::ResolveHost(env);
    const std::string program(dos::LastComponent(common::Argument(args, 0)));

    Configuration live;
    live.base.config_name = ConfigurationName(common::Argument(args, 0));
    live.base.bbs_home = host.home;
    live.base.config_dir = host.config_dir;
    live.base.lf_line_ends = host.kind == common::HostKind::kLinux;
    std::optional<FilterSetup> live_setup = ReadFilterSetup(live.base, host);
    if (!live_setup) {
      dos::ConsoleLine(live.base.config_name +
                       " found nowhere: there is no configuration to replay.");
      return kReplayCannotRun;
    }
    live.setup = std::move(*live_setup);

    std::optional<Configuration> candidate;
    if (candidate_dir) {
      std::string dir = *candidate_dir;
      if (!dos::IsDirectory(dir)) {
        dos::ConsoleLine("The candidate directory " + dir + " does not exist.");
        return kReplayCannotRun;
      }
      if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
      candidate.emplace();
      candidate->base = live.base;
      candidate->base.candidate_dir = dir;
      std::optional<FilterSetup> setup = ReadFilterSetup(candidate->base, host);
      if (!setup) {
        dos::ConsoleLine(live.base.config_name +
                         " found nowhere: there is no configuration to "
                         "replay.");
        return kReplayCannotRun;
      }
      candidate->setup = std::move(*setup);
    }

    ReplayInput input;
    std::string heading;
    if (paths.empty()) {
      std::string why;
      if (!input.FromMessageDirectory(host, &why)) {
        dos::ConsoleLine("TELVANIX replay: " + why + ".");
        return kReplayCannotRun;
      }
      heading = "the messages of " + ShownFile(host, host.dirmes);
    } else {
      input.FromPaths(paths);
      heading = "the files named";
    }

    dos::ConsoleLine("TELVANIX replay of " + heading + "; nothing is changed.");
    dos::ConsoleLine("Configuration: " +
                     ShownFile(host, live.setup.config_path));
    LoggedVerdicts logged;
    if (candidate) {
      std::string from = "Candidate " +
                         ShownFile(host, candidate->base.candidate_dir) + ": " +
                         ShownFile(host, candidate->setup.config_path);
      for (const char* list : {kWordFile, kRealbadFile, kStripFile, kWpKillFile,
                               kNoSwapFile, kPermitFile}) {
        if (ListHome(candidate->base.candidate_dir, host.home, list) ==
            candidate->base.candidate_dir) {
          from += std::string(", ") + list;
        }
      }
      dos::ConsoleLine(from + " (the other lists are the live ones)");
    } else if (!live.setup.log.path.empty()) {
      logged.Read(live.setup.log);
      dos::ConsoleLine("Compared with the verdict log " +
                       ShownFile(host, live.setup.log.path) + " (" +
                       std::to_string(logged.lines()) + " lines)");
    } else {
      dos::ConsoleLine(
          "No verdict log (line 35) to compare with: the totals only.");
    }

    const std::size_t total = input.size();
    const std::size_t blocks = (total + kBlock - 1) / kBlock;
    const int count = static_cast<int>(std::max<std::size_t>(
        1, std::min<std::size_t>(dos::UsableCores(), blocks)));
    dos::Workers workers;
    const int started =
        workers.Start(count, [&](int k, int n, const dos::Workers::Send& send) {
          for (std::size_t b = k; b < blocks; b += n) {
            for (std::size_t i = b * kBlock;
                 i < std::min(total, (b + 1) * kBlock); ++i) {
              const ReplayMessage m = input.At(i);
              std::vector<std::string> r = {m.none            ? "-"
                                            : m.error.empty() ? "+"
                                                              : "!",
                                            m.shown,
                                            m.error,
                                            m.file,
                                            std::string(m.type ? 1 : 0, m.type),
                                            m.sender,
                                            m.recipient,
                                            m.record,
                                            m.bid,
                                            m.title};
              if (!m.none && m.error.empty()) {
                for (Configuration* c :
                     {&live, candidate ? &*candidate : nullptr}) {
                  if (c == nullptr) continue;
                  const Judged j = JudgeOne(m, *c, host);
                  r.insert(r.end(), {std::to_string(j.code), j.rule, j.reason});
                }
              }
              if (!send(Pack(r))) return;
            }
          }
        });
    if (started != dos::kOk) {
      dos::ConsoleLine("TELVANIX replay: the workers cannot be started: " +
                       dos::RuntimeErrorLine(started));
      return kReplayCannotRun;
    }

    Progress progress(total);
    DecisionTally live_tally, candidate_tally;
    std::size_t done = 0, replayed = 0, failed = 0, differ = 0, unlogged = 0;
    std::string explain_hint;
    bool cut_short = false;
    std::string record;
    for (std::size_t b = 0; b < blocks && !cut_short; ++b) {
      const int k = static_cast<int>(b % count);
      for (std::size_t i = b * kBlock; i < std::min(total, (b + 1) * kBlock);
           ++i) {
        if (!workers.Next(k, &record)) {
          cut_short = true;
          break;
        }
        ++done;
        const std::vector<std::string> r = Unpack(record);
        if (r.size() < 10 || r[0] == "-") continue;
        const std::string& shown = r[1];
        if (r[0] == "!") {
          ++failed;
          progress.Line("  " + shown + ": not replayed: " + r[2]);
          continue;
        }
        if (r.size() < 13) continue;
        ++replayed;
        const Judged now{std::stoi(r[10]), r[11], r[12]};
        live_tally.Add(now.rule, r[10], now.reason);
        std::optional<Judged> before;
        std::optional<Judged> after;
        if (candidate && r.size() >= 16) {
          const Judged then{std::stoi(r[13]), r[14], r[15]};
          candidate_tally.Add(then.rule, r[13], then.reason);
          if (!(then == now)) {
            before = now;
            after = then;
          }
        } else if (!candidate) {
          const Judged* log = logged.Find(r[8], r[7]);
          if (log == nullptr) {
            ++unlogged;
          } else if (!(*log == now)) {
            before = *log;
            after = now;
          }
        }
        if (before) {
          if (differ == 0) {
            progress.Line(candidate
                              ? "Verdicts that differ (live -> candidate):"
                              : "Verdicts that differ (logged -> now):");
          }
          ++differ;
          std::string line = "  " + shown;
          if (!r[8].empty()) line += " BID " + r[8];
          line += " from " + r[5] + " \"" + r[9] + "\": " + Told(*before) +
                  " -> " + Told(*after);
          progress.Line(line);
          if (explain_hint.empty()) {
            explain_hint = program + " --explain " + r[3] + " " + r[4] + " " +
                           r[5] + " " + r[6] + (r[7].empty() ? "" : " " + r[7]);
          }
        }
        progress.Done(done);
      }
    }
    progress.Clear();
    const bool interrupted = dos::Workers::Interrupted();
    workers.Stop();

    std::vector<std::string> out;
    if (interrupted) {
      out.push_back("Stopped by Ctrl-C after " + std::to_string(done) + " of " +
                    std::to_string(total) +
                    " entries: the totals are of those.");
    } else if (cut_short) {
      out.push_back("The replay ended early after " + std::to_string(done) +
                    " of " + std::to_string(total) +
                    " entries: a worker stopped.");
    }
    std::string counts = std::to_string(replayed) + " messages replayed";
    if (failed > 0) {
      counts += ", " + std::to_string(failed) + " not (named above)";
    }
    counts += "; " + std::to_string(differ) +
              (differ == 1 ? " verdict differs" : " verdicts differ");
    if (!candidate && !live.setup.log.path.empty()) {
      counts += ", " + std::to_string(unlogged) + " not in the log";
    }
    out.push_back(counts + ".");
    out.push_back("");
    live_tally.WhatDecided(
        candidate ? "What decided, live configuration" : "What decided", out);
    if (candidate) {
      out.push_back("");
      candidate_tally.WhatDecided("What decided, candidate configuration", out);
    }
    out.push_back("");
    (candidate ? candidate_tally : live_tally).TopEntries(out);
    if (!explain_hint.empty()) {
      out.push_back("");
      out.push_back(
          "Why one message got its verdict, with the live configuration:");
      out.push_back("  " + explain_hint);
    }
    for (const std::string& line : out) dos::ConsoleLine(line);
    return differ > 0 ? kReplayDiffers : kReplaySame;
  } catch (const dos::Fatal& error) {
    return dos::RuntimeErrorExit(error.code());
  }
}

}  // namespace filter
