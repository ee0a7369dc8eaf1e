// SPDX-License-Identifier: GPL-3.0-or-later
// The sysop's explain mode, "telvanix --explain FILE TYPE FROM TO [RECORD]":
// the verdict a filter run would give on a message and why, from a run that
// writes nothing.
#ifndef FILTER_EXPLAIN_H_
#define FILTER_EXPLAIN_H_

#include <string>
#include <vector>

#include "common/host.h"
#include "dos/process.h"
#include "filter/recording_effects.h"
#include "filter/trace.h"

namespace filter {

// The exit code of an explain run started without the four words it needs.
inline constexpr int kExplainUsage = 255;

// The explanation of one run: what it found and decided, told through the
// run's trace, and what it would have written, which the recording side of
// its effects received.
struct HeldInput;

class Explanation : public Trace {
 public:
  // A held message read in place of the message file and its record.
  // `path` is the held copy's: what a run would write to the message file
  // is told of the message as it came in, never of the held copy.
  void SetHeld(const HeldInput* held, std::string path) {
    held_ = held;
    held_path_ = std::move(path);
  }
  const HeldInput* held() const { return held_; }
  // Beside the BBS on Linux the files are named in host form.
  void SetLayout(common::HostKind kind) { kind_ = kind; }

  Explanation() : Trace(/*watched=*/true) {}

  void NextLine() override { ++line_; }
  void Noted(const Finding& finding) override;
  void Changed(const Change& change) override;

  // Writes everything to the console, the changes `writes` recorded
  // included, and ends with the exit code and what the BBS does with it.
  void Print(int exit_code, const RecordingEffects& writes) const;

 private:
  void NoteAtLine(const std::string& what) override;
  void Note(const std::string& what) override;
  void NoteRule(const std::string& what, int code) override;

  const HeldInput* held_ = nullptr;
  std::string held_path_;
  common::HostKind kind_ = common::HostKind::kDos;
  int line_ = 0;
  std::vector<std::string> found_;
  std::vector<std::string> rules_;
  // Changes the recorded writes cannot show: a white-pages update of a held
  // message's own record, which is not known.
  std::vector<std::string> unrecorded_;
};

// The changes as the explanation lists them: each in the sysop's words, an
// import message with its lines behind "| ", then the files changed. With
// `held_path`, the held copy read in place of the message file: the changes
// to the message file are told of the message as it came in. Beside the
// BBS on Linux (`kind`) every file is named in host form.
std::vector<std::string> ChangeLines(
    const RecordingEffects& writes, const std::string& held_path = "",
    common::HostKind kind = common::HostKind::kDos);

// What the BBS on Linux (xfbbd) does with a filter's exit code.
std::string ExitCodeMeaning(int exit_code);

// args[0] is the program's path, args[1] "--explain", then the filter's own
// arguments. Runs the filter with an Explanation and prints it; returns the
// exit code the filter would have ended with, or kExplainUsage.
int RunExplain(const std::vector<std::string>& args,
               const dos::Environment& env);

// The filter run of the explain mode on the filter's own command line
// (`filter_args`, args[0] the program's path), told to `explanation` with
// its writes recorded, and printed; returns the exit code the filter would
// have ended with.
int ExplainFilterRun(const std::vector<std::string>& filter_args,
                     const dos::Environment& env, Explanation& explanation);

}  // namespace filter

#endif  // FILTER_EXPLAIN_H_
