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

// Judges a set of messages again and tells which verdicts differ: between the live configuration
// and a candidate one, or, without a candidate, between the verdict log and the live configuration
// now. RunReplay reads the command line, Replay::Prepare loads the configurations and finds the
// messages, and Replay::Run starts the workers. Each worker judges its blocks with JudgeOne, whose
// changes go to a RecordingEffects, and sends every message back as one packed Result. The calling
// side takes the results in message order, keeps the counts in Take and prints them in TellTotals.
// Prepare must succeed before Run, as the workers use the configurations and input it set up.
constexpr char kUsage[] = "usage: telvanix --replay [--config DIR] [PATH ...]";
// Messages a worker judges one after another before the next worker's turn:
// the results come back in message order, a block at a time.
constexpr std::size_t kBlock = 64;
using V = std::vector<std::string>;

// One verdict: the exit code, the log's term for the rule, the reason.
struct Judged {
  int code = 0;
  std::string rule;
  std::string reason;
  // All three members count, so two verdicts with the same rule and exit code but another reason
  // are reported as different.
  bool operator==(const Judged&) const = default;
};

// Rule "R" with code 3 and reason "x" gives "R (exit 3): x"; an empty reason drops the colon too.
std::string Told(const Judged& j) {
  std::string told = j.rule + " (exit " + std::to_string(j.code) + ")";
  if (!j.reason.empty()) told += ": " + j.reason;
  return told;
}

// The strings of a result record, each after its length and a colon.
std::string Pack(const std::vector<std::string>& fields) {
  // With its length in front a field may hold any character, colons included, and nothing needs
  // escaping: {"ab", "", "c:d"} becomes "2:ab0:3:c:d".
  std::string out;
  for (const std::string& f : fields) {
    out += std::to_string(f.size());
    out += ':';
    out += f;
  }
  return out;
}

// The reverse of Pack. In "2:ab0:" the first colon is at 1 and the length is 2, so "ab" is taken
// and four characters are dropped; the remaining "0:" gives an empty string. The lengths are used
// as they stand, so the input has to be a whole result of Pack.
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
  // Goes in as the first word of the command line that JudgeOne builds.
  std::string program;  // the program's path, which names the configuration
  // JudgeOne works on a copy, so what one message sets in its state does not reach the next.
  RunState base;
  FilterSetup setup;
};

// The message judged with `c` as the BBS would have it judged, every change
// recorded only.
Judged JudgeOne(const ReplayMessage& m, Configuration& c,
                const common::Host& host) {
  // A new recorder for each verdict: a file that one message would have made or erased must not
  // look made or erased to the next message, nor to the candidate's turn at the same one.
  RecordingEffects writes;
  RunState state = c.base;
  state.effects = &writes;
  // The command line the BBS would start the filter with.
  V args = {c.program, m.file, std::string(m.type ? 1 : 0, m.type), m.sender,
            m.recipient};
  // A message without a record number gets a command line of five words, not an empty sixth one. A
  // missing type, in contrast, stays as an empty word, because the words after it go by position.
  if (!m.record.empty()) args.push_back(m.record);
  TakeArguments(args, state);
  // Points into `m`, which outlives this state; null when the message has no held copy.
  state.held = m.held ? &*m.held : nullptr;
  Judged j;
  // Such a message passes without JudgeMessage being called.
  if (PassesAsOwnReport(state)) {
    j.code = kPass;
  } else {
    try {
      j.code = JudgeMessage(state, host, c.setup, SetupUse::kAgain);
    } catch (const dos::Fatal& error) {
      // A fatal error becomes the verdict of this one message, with the error's code as its exit
      // code, and the worker goes on to the next message.
      Decide(state, kRuleRuntimeError, dos::RuntimeErrorLine(error.code()),
             error.code());
      j.code = error.code();
    }
  }
  // An outcome that names no rule is told as a pass, so it can be compared with other verdicts by
  // its term.
  j.rule = state.outcome.rule ? state.outcome.rule : kRulePass;
  j.reason = state.outcome.reason;
  return j;
}

// What the verdict log recorded, by BID and by record number: the last
// line for each.
class LoggedVerdicts {
 public:
  void Read(const LogSettings& log) {
    // The older log is read first, so that for the same key a line of the current log replaces
    // what the older one said.
    for (const std::string& path : {OlderLogName(log.path), log.path}) {
      dos::File file;
      // Either log may be missing; the other is still read.
      if (file.Open(path, dos::Access::kRead) != dos::kOk) continue;
      common::TextReader reader(file);
      std::string line;
      while (reader.ReadLine(&line, kLogReadLimit, common::LongLine::kDrop)) {
        const std::vector<std::string> c = SplitLogLine(line);
        // Lines with another number of columns, or without a number in the exit code column, are
        // passed over and not counted.
        if (c.size() != kLogColumnCount) continue;
        const std::optional<std::int64_t> code = common::ParseInteger(c[8]);
        if (!code) continue;
        const Judged j{static_cast<int>(*code), c[9], c[10]};
        if (!c[6].empty()) by_bid_[c[6]] = j;
        // A record number of "0" counts as none, here and in Find; otherwise unrelated messages
        // would share one entry.
        if (!c[2].empty() && c[2] != "0") by_record_[c[2]] = j;
        ++lines_;
      }
      (void)file.Close();  // opened for reading only
    }
  }
  // The BID decides when the log has it; the record number is tried only after that. The result
  // points into the maps and is null when the log has no line for the message.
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
  // `what`: what the replay goes through, "records" or "files".
  Progress(std::size_t total, const char* what)
      : total_(total),
        what_(what),
        on_(dos::ConsoleIsTerminal()),
        start_(std::chrono::steady_clock::now()) {}
  // Redraws the line at most four times a second, however fast the results come. With 200 of 1000
  // done after 4 seconds the rate is 50 a second, and the 800 left make "about 16 s left".
  void Done(std::size_t done) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - shown_at_ < std::chrono::milliseconds(250)) return;
    shown_at_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // A rate of 0 also leaves out the time left, which is divided by it.
    const double rate = seconds > 0 ? done / seconds : 0;
    std::string line = "\r" + std::to_string(done) + " of " +
                       std::to_string(total_) + " " + what_ + ", " +
                       std::to_string(static_cast<long>(rate)) + " a second";
    if (rate > 0) {
      line += ", about " +
              std::to_string(static_cast<long>((total_ - done) / rate)) +
              " s left";
    }
    // The line is written over the one before it; the blanks cover what a slightly longer one left
    // at its end.
    line += "   ";
    width_ = line.size();
    dos::ConsoleWrite(line);
  }
  // Writes blanks over the line and returns to its start. A width of 0 means that no progress is
  // showing, so calling it again does nothing.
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
  const char* what_;
  bool on_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_at_{};
  std::size_t width_ = 0;
};

// A word of a command line as one would type it: quoted when it holds more
// than letters, digits and the path's own characters.
std::string Typed(const std::string& word) {
  // An empty word fails this test as well and comes out as '', so that it still counts as a word
  // on the command line.
  if (!word.empty() &&
      word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvw"
                             "xyz0123456789._-/\\:") == std::string::npos) {
    return word;
  }
  std::string quoted = "'";
  // A quote cannot stand inside single quotes: it closes them, follows escaped, and opens them
  // again, so it's becomes 'it'\''s'.
  for (const char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What a worker sends back for one message.
struct Result {
  ReplayMessage message;         // without its held copy
  std::vector<Judged> verdicts;  // live, then the candidate's

  // Ten fields for the message, then three for each verdict. Unpacked reads them by position, so
  // the order and the number must be changed in both together.
  std::string Packed() const {
    const ReplayMessage& m = message;
    std::vector<std::string> fields = {m.none ? "-" : "+",
                                       m.shown,
                                       m.error,
                                       m.file,
                                       std::string(m.type ? 1 : 0, m.type),
                                       m.sender,
                                       m.recipient,
                                       m.record,
                                       m.bid,
                                       m.title};
    for (const Judged& j : verdicts) {
      fields.insert(fields.end(), {std::to_string(j.code), j.rule, j.reason});
    }
    return Pack(fields);
  }

  // Ten fields mean no verdict, 13 the live one, 16 the candidate's as well; a number such as 14
  // is refused. Run takes an empty result as the end of what the worker can deliver.
  static std::optional<Result> Unpacked(std::string_view record) {
    const std::vector<std::string> f = Unpack(record);
    if (f.size() < 10 || (f.size() - 10) % 3 != 0) return std::nullopt;
    Result r;
    ReplayMessage& m = r.message;
    m.none = f[0] == "-";
    m.shown = f[1];
    m.error = f[2];
    m.file = f[3];
    // An empty field stands for a message without a type, as Packed writes it.
    m.type = f[4].empty() ? '\0' : f[4][0];
    m.sender = f[5];
    m.recipient = f[6];
    m.record = f[7];
    m.bid = f[8];
    m.title = f[9];
    for (std::size_t i = 10; i + 2 < f.size(); i += 3) {
      const std::optional<std::int64_t> code = common::ParseInteger(f[i]);
      if (!code) return std::nullopt;
      r.verdicts.push_back({static_cast<int>(*code), f[i + 1], f[i + 2]});
    }
    return r;
  }
};

// One replay: its configurations, its messages, and what it has found so
// far.
class Replay {
 public:
  Replay(const common::Host& host, std::string program)
      : host_(host), program_(std::move(program)) {}

  // Reads the live configuration and the candidate's, and finds the
  // messages. False, with the console told why, when the replay cannot run.
  bool Prepare(const std::string& program_path,
               const std::optional<std::string>& candidate_dir,
               const std::vector<std::string>& paths);
  // Judges the messages in worker processes and tells each result as it
  // comes, in message order; then the totals. Returns the exit code.
  int Run();

 private:
  // An empty `dir` reads the live configuration. The program and the base state are copied from
  // `live_`, which must be filled in before the first call.
  std::optional<Configuration> ReadConfiguration(const std::string& dir);
  void TellHeading(const std::string& what) const;
  // Worker `k` of `n`: every kBlock-th block of messages from block k.
  void Work(int k, int n, const dos::Workers::Send& send);
  // Counts one result and prints it if it failed or differs. It writes through `progress_`, which
  // Run must have created by then.
  void Take(const Result& r);
  void TellTotals(bool interrupted, bool cut_short) const;

  const common::Host& host_;
  // The program's name without its directory, used for the command shown at the end; the full path
  // is in `live_.program`.
  const std::string program_;
  Configuration live_;
  // Its presence decides what is compared: live against candidate when set, log against live when
  // not.
  std::optional<Configuration> candidate_;
  ReplayInput input_;
  LoggedVerdicts logged_;
  std::optional<Progress> progress_;
  // Index 0 is the live configuration, index 1 the candidate, here and in `codes_`.
  DecisionTally tallies_[2];
  std::map<int, std::size_t> codes_[2];
  // `done_` counts every result received, also the entries that hold no message; `replayed_` only
  // those with a verdict, `failed_` those with an error.
  std::size_t done_ = 0, replayed_ = 0, failed_ = 0, differ_ = 0, unlogged_ = 0;
  // Taken from the first message whose verdict differs; empty as long as none does.
  std::string explain_hint_;
};

std::optional<Configuration> Replay::ReadConfiguration(const std::string& dir) {
  Configuration c;
  c.program = live_.program;
  c.base = live_.base;
  c.base.candidate_dir = dir;
  std::optional<FilterSetup> setup = ReadFilterSetup(c.base, host_);
  if (!setup) {
    dos::ConsoleLine(c.base.config_name +
                     " found nowhere: there is no configuration to replay.");
    return std::nullopt;
  }
  c.setup = std::move(*setup);
  return c;
}

bool Replay::Prepare(const std::string& program_path,
                     const std::optional<std::string>& candidate_dir,
                     const std::vector<std::string>& paths) {
  // ReadConfiguration starts from these values, so they are set first; its result, with the setup
  // added, then replaces `live_` as a whole.
  live_.program = program_path;
  live_.base.config_name = ConfigurationName(program_path);
  live_.base.bbs_home = host_.home;
  live_.base.config_dir = host_.config_dir;
  live_.base.lf_line_ends = host_.kind == common::HostKind::kLinux;
  std::optional<Configuration> live = ReadConfiguration("");
  if (!live) return false;
  live_ = std::move(*live);
  if (candidate_dir) {
    std::string dir = *candidate_dir;
    if (!dos::IsDirectory(dir)) {
      dos::ConsoleLine("The candidate directory " + dir + " does not exist.");
      return false;
    }
    // TellHeading compares this directory with the homes of the lists, separator included.
    // `back()` needs a string that is not empty, which RunReplay ensures by refusing an empty
    // directory.
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    candidate_ = ReadConfiguration(dir);
    if (!candidate_) return false;
  }
  // Paths on the command line take the place of the message directory, which is then not read.
  if (!paths.empty()) {
    input_.FromPaths(host_, paths);
    TellHeading("the files named");
    return true;
  }
  std::string why;
  if (!input_.FromMessageDirectory(host_, &why)) {
    dos::ConsoleLine("TELVANIX replay: " + why + ".");
    return false;
  }
  TellHeading("the messages of " + common::ShownPath(host_.kind, host_.dirmes));
  return true;
}

void Replay::TellHeading(const std::string& what) const {
  dos::ConsoleLine("TELVANIX replay of " + what + "; nothing is changed.");
  dos::ConsoleLine("Configuration: " +
                   common::ShownPath(host_.kind, live_.setup.config_path));
  if (candidate_) {
    const std::string& dir = candidate_->base.candidate_dir;
    std::string from =
        "Candidate " + common::ShownPath(host_.kind, dir) + ": " +
        common::ShownPath(host_.kind, candidate_->setup.config_path);
    for (const char* list : {kWordFile, kRealbadFile, kStripFile, kWpKillFile,
                             kNoSwapFile, kPermitFile}) {
      // Only the lists that come from the candidate's own directory are named.
      if (ListHome(dir, host_.home, list) == dir) {
        from += std::string(", ") + list;
      }
    }
    dos::ConsoleLine(from + " (the other lists are the live ones)");
  }
}

void Replay::Work(int k, int n, const dos::Workers::Send& send) {
  const std::size_t total = input_.size();
  // With 200 messages and three workers, worker 0 judges blocks 0 and 3 (messages 0 to 63 and 192
  // to 199), worker 1 messages 64 to 127 and worker 2 messages 128 to 191. Run works out the same
  // division to know whom to ask for a message.
  for (std::size_t b = k; b * kBlock < total; b += n) {
    for (std::size_t i = b * kBlock; i < std::min(total, (b + 1) * kBlock);
         ++i) {
      Result r;
      r.message = input_.At(i);
      // An entry without a message, or with an error, is sent all the same, only without verdicts:
      // Run expects exactly one record for each entry.
      if (!r.message.none && r.message.error.empty()) {
        r.verdicts.push_back(JudgeOne(r.message, live_, host_));
        if (candidate_) {
          r.verdicts.push_back(JudgeOne(r.message, *candidate_, host_));
        }
      }
      // Packed leaves the held copy out, and both verdicts needed it, so it is released only now.
      r.message.held.reset();
      // When a result can no longer be sent, the worker gives up the rest of its blocks.
      if (!send(r.Packed())) return;
    }
  }
}

int Replay::Run() {
  // The log is compared only when there is no candidate, so otherwise it is not even read.
  if (!candidate_) {
    if (!live_.setup.log.path.empty()) {
      logged_.Read(live_.setup.log);
      dos::ConsoleLine("Compared with the verdict log " +
                       common::ShownPath(host_.kind, live_.setup.log.path) +
                       " (" + std::to_string(logged_.lines()) + " lines)");
    } else {
      dos::ConsoleLine(
          "No verdict log (line 35) to compare with: the totals only.");
    }
  }
  const std::size_t total = input_.size();
  // Rounded up, so that a last block that is not full counts: 200 messages make (200 + 63) / 64 =
  // 4 blocks.
  const std::size_t blocks = (total + kBlock - 1) / kBlock;
  // No more workers than blocks, as the others would have nothing to do, and at least one even
  // without messages.
  const int count = static_cast<int>(std::max<std::size_t>(
      1, std::min<std::size_t>(dos::UsableCores(), blocks)));
  dos::Workers workers;
  const int started = workers.Start(
      count, [this](int k, int n, const dos::Workers::Send& send) {
        Work(k, n, send);
      });
  if (started != dos::kOk) {
    dos::ConsoleLine("TELVANIX replay: the workers cannot be started: " +
                     dos::RuntimeErrorLine(started));
    return kReplayCannotRun;
  }
  progress_.emplace(total, input_.from_records() ? "records" : "files");
  bool cut_short = false;
  std::string record;
  for (std::size_t i = 0; i < total && !cut_short; ++i) {
    // Message i comes from the worker that judged its block.
    const int k = static_cast<int>((i / kBlock) % count);
    std::optional<Result> r;
    // A worker that has nothing more to give and a record that cannot be read end the replay
    // alike: results are taken strictly in order, so none is skipped.
    if (workers.Next(k, &record)) r = Result::Unpacked(record);
    if (!r) {
      cut_short = true;
      break;
    }
    ++done_;
    Take(*r);
    progress_->Done(done_);
  }
  progress_->Clear();
  const bool interrupted = dos::Workers::Interrupted();
  workers.Stop();
  // Ctrl-C can also leave the results incomplete; that is then told as an interruption, not as a
  // worker that stopped.
  TellTotals(interrupted, cut_short && !interrupted);
  // Only verdicts that differ count here; messages that failed or are not in the log do not change
  // the exit code.
  return differ_ > 0 ? kReplayDiffers : kReplaySame;
}

void Replay::Take(const Result& r) {
  const ReplayMessage& m = r.message;
  // Such an entry counts in `done_` alone.
  if (m.none) return;
  if (!m.error.empty()) {
    ++failed_;
    progress_->Line("  " + m.shown + ": not replayed: " + m.error);
    return;
  }
  if (r.verdicts.empty()) return;
  ++replayed_;
  for (std::size_t c = 0; c < r.verdicts.size() && c < 2; ++c) {
    const Judged& j = r.verdicts[c];
    tallies_[c].Add(j.rule, std::to_string(j.code), j.reason);
    ++codes_[c][j.code];
  }
  // The two verdicts held against each other: live and candidate, or what
  // the log recorded and the live one now.
  const Judged* before = nullptr;
  // Both stay null unless there is a difference to tell.
  const Judged* after = nullptr;
  if (candidate_) {
    if (r.verdicts.size() > 1 && !(r.verdicts[1] == r.verdicts[0])) {
      before = &r.verdicts[0];
      after = &r.verdicts[1];
    }
  } else if (!live_.setup.log.path.empty()) {
    const Judged* logged = logged_.Find(m.bid, m.record);
    // Without a logged verdict there is nothing to compare, so the message counts as not in the
    // log and not as different.
    if (logged == nullptr) {
      ++unlogged_;
    } else if (!(*logged == r.verdicts[0])) {
      before = logged;
      after = &r.verdicts[0];
    }
  }
  if (before == nullptr) return;
  // The heading appears only before the first difference, so a replay without any prints none.
  if (differ_++ == 0) {
    progress_->Line(candidate_ ? "Verdicts that differ (live -> candidate):"
                               : "Verdicts that differ (logged -> now):");
  }
  std::string line = "  " + m.shown;
  if (!m.bid.empty()) line += " BID " + m.bid;
  line += " from " + m.sender + " \"" + m.title + "\": " + Told(*before) +
          " -> " + Told(*after);
  progress_->Line(line);
  // Built from the same words, in the same order, that JudgeOne passes on, again with the record
  // number left out when there is none.
  if (explain_hint_.empty()) {
    explain_hint_ = program_ + " --explain " + Typed(m.file) + " " +
                    Typed(std::string(m.type ? 1 : 0, m.type)) + " " +
                    Typed(m.sender) + " " + Typed(m.recipient) +
                    (m.record.empty() ? "" : " " + m.record);
  }
}

void Replay::TellTotals(bool interrupted, bool cut_short) const {
  // The lines are collected first, as the tallies add theirs to the same list, and are written in
  // one go at the end.
  std::vector<std::string> out;
  const std::string of = std::to_string(done_) + " of " +
                         std::to_string(input_.size()) + " entries";
  if (interrupted) {
    out.push_back("Stopped by Ctrl-C after " + of +
                  ": the totals are of those.");
  } else if (cut_short) {
    out.push_back("The replay ended early after " + of + ": a worker stopped.");
  }
  std::string counts = std::to_string(replayed_) +
                       (replayed_ == 1 ? " message" : " messages") +
                       " replayed";
  if (failed_ > 0) {
    counts += ", " + std::to_string(failed_) + " not (named above)";
  }
  counts += "; " + std::to_string(differ_) +
            (differ_ == 1 ? " verdict differs" : " verdicts differ");
  if (!candidate_ && !live_.setup.log.path.empty()) {
    counts += ", " + std::to_string(unlogged_) + " not in the log";
  }
  out.push_back(counts + ".");
  // Without a candidate the first name is empty and the line says just "Messages per exit code:".
  const char* names[2] = {candidate_ ? "live configuration" : "", "candidate"};
  for (std::size_t c = 0; c < (candidate_ ? 2u : 1u); ++c) {
    std::string line = std::string("Messages per exit code") +
                       (*names[c] ? std::string(", ") + names[c] : "") + ":";
    for (const auto& [code, n] : codes_[c]) {
      line += " " + std::to_string(code) + ": " + std::to_string(n) + ",";
    }
    // Drops the comma after the last count: 12 messages with code 0 and 2 with code 3 give " 0:
    // 12, 3: 2". Without any counts the line ends in its colon and stays as it is.
    if (line.back() == ',') line.pop_back();
    out.push_back(line);
  }
  out.push_back("");
  tallies_[0].WhatDecided(
      candidate_ ? "What decided, live configuration" : "What decided", out);
  if (candidate_) {
    out.push_back("");
    tallies_[1].WhatDecided("What decided, candidate configuration", out);
  }
  out.push_back("");
  // The candidate's entries when there is one, the live ones otherwise.
  tallies_[candidate_ ? 1 : 0].TopEntries(out);
  if (!explain_hint_.empty()) {
    out.push_back("");
    out.push_back(
        "Why one message got its verdict, with the live configuration:");
    out.push_back("  " + explain_hint_);
  }
  for (const std::string& line : out) dos::ConsoleLine(line);
}

}  // namespace

int RunReplay(const std::vector<std::string>& args,
              const dos::Environment& env) {
  std::optional<std::string> candidate_dir;
  std::vector<std::string> paths;
  // Starts after the program and the word that asked for the replay.
  for (std::size_t i = 2; i < args.size(); ++i) {
    // A second --config, or one with its directory missing or empty, falls through to the next
    // branch, where its dash makes it a usage error.
    if (args[i] == "--config" && i + 1 < args.size() && !args[i + 1].empty() &&
        !candidate_dir) {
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
    const std::string program_path(common::Argument(args, 0));
    Replay replay(host, std::string(dos::LastComponent(program_path)));
    if (!replay.Prepare(program_path, candidate_dir, paths)) {
      return kReplayCannotRun;
    }
    return replay.Run();
  } catch (const dos::Fatal& error) {
    return dos::RuntimeErrorExit(error.code());
  }
}

}  // namespace filter
