// SPDX-License-Identifier: GPL-3.0-or-later
// What a filter run finds and decides, told as it goes: to nobody in a run
// for the BBS, to the sysop's explanation with --explain.
#ifndef FILTER_TRACE_H_
#define FILTER_TRACE_H_

#include <string>

namespace filter {

class Trace {
 public:
  virtual ~Trace() = default;
  // Before each line the scan reads.
  virtual void NextLine() {}
  // A finding of the scan in the current line.
  virtual void AtLine(const std::string& what) { (void)what; }
  // A finding that belongs to no line (the title, the record).
  virtual void Found(const std::string& what) { (void)what; }
  // A rung of the verdict that decided: the rule and the exit code it set.
  virtual void Rule(const std::string& what, int code) {
    (void)what;
    (void)code;
  }
};

// The trace of a run nobody watches.
inline Trace& NoTrace() {
  static Trace none;
  return none;
}

}  // namespace filter

#endif  // FILTER_TRACE_H_
