// The sysop's explain mode, "telvanix --explain FILE TYPE FROM TO [RECORD]":
// the verdict a filter run would give on a message and why, from a run that
// writes nothing.
#ifndef FILTER_EXPLAIN_H_
#define FILTER_EXPLAIN_H_

#include <string>
#include <vector>

#include "dos/process.h"

namespace filter {

// The exit code of an explain run started without the four words it needs.
inline constexpr int kExplainUsage = 255;

// What a run found, decided and would have written. A run whose RunState
// carries one writes nothing: no rewrite, no part copy, no counter, no
// report, no record change, no alarm; each of those concerns tells it what
// it would have done instead.
struct HeldInput;

class Explanation {
 public:
  // A held message read in place of the message file and its record.
  void SetHeld(const HeldInput* held) { held_ = held; }
  const HeldInput* held() const { return held_; }

  // Called by the scan before each line it reads.
  void NextLine() { ++line_; }
  // A finding of the scan in the current line.
  void AtLine(const std::string& what);
  // A finding that belongs to no line (the title, the record).
  void Found(const std::string& what);
  // A rung of the verdict that decided: the rule and the exit code it set.
  void Rule(const std::string& what, int code);
  // A change a real run would make to a file.
  void Would(const std::string& what);
  // A report a real run would send: to whom, where, and its lines.
  void Report(const std::string& recipients, const std::string& destination,
              const std::vector<std::string>& lines);

  // Writes everything to the console and ends with the exit code and what
  // the BBS does with it.
  void Print(int exit_code) const;

 private:
  const HeldInput* held_ = nullptr;
  int line_ = 0;
  std::vector<std::string> found_;
  std::vector<std::string> rules_;
  std::vector<std::string> writes_;
};

// What the BBS on Linux (xfbbd) does with a filter's exit code.
std::string ExitCodeMeaning(int exit_code);

// args[0] is the program's path, args[1] "--explain", then the filter's own
// arguments. Runs the filter with an Explanation and prints it; returns the
// exit code the filter would have ended with, or kExplainUsage.
int RunExplain(const std::vector<std::string>& args,
               const dos::Environment& env);

// The filter run of the explain mode on the filter's own command line
// (`filter_args`, args[0] the program's path), told to `explanation` and
// printed; returns the exit code the filter would have ended with.
int ExplainFilterRun(const std::vector<std::string>& filter_args,
                     const dos::Environment& env, Explanation& explanation);

}  // namespace filter

#endif  // FILTER_EXPLAIN_H_
