// SPDX-License-Identifier: GPL-3.0-or-later
// What a filter run finds and decides, told as it goes: to nobody in a run
// for the BBS, to the sysop's explanation with --explain. Nothing is put in
// words for a trace that nobody watches: a note is given as a function that
// makes its words, called only when the trace is watched, and the findings
// and changes the rules and the log read are handed over as data.
#ifndef FILTER_TRACE_H_
#define FILTER_TRACE_H_

#include <concepts>
#include <string>

#include "filter/changes.h"
#include "filter/findings.h"

namespace filter {

class Trace {
 public:
  Trace() = default;
  virtual ~Trace() = default;

  // Before each line the scan reads.
  virtual void NextLine() {}
  // A note of the scan on the current line, and one that belongs to no line
  // (the title, the record, the run): `words()` makes its text.
  template <std::invocable Words>
  void AtLine(Words&& words) {
    if (watched_) NoteAtLine(words());
  }
  template <std::invocable Words>
  void Found(Words&& words) {
    if (watched_) Note(words());
  }
  // A finding that a rule decides on, as the run's outcome holds it
  // (filter::Find).
  virtual void Noted(const Finding& finding) { (void)finding; }
  // A change the verdict log names, as the run's outcome holds it
  // (filter::Wrote).
  virtual void Changed(const Change& change) { (void)change; }
  // A rung of the verdict that decided: the rule and the exit code it set,
  // `words()` its text.
  template <std::invocable Words>
  void Rule(Words&& words, int code) {
    if (watched_) NoteRule(words(), code);
  }

 protected:
  explicit Trace(bool watched) : watched_(watched) {}
  virtual void NoteAtLine(const std::string& what) { (void)what; }
  virtual void Note(const std::string& what) { (void)what; }
  virtual void NoteRule(const std::string& what, int code) {
    (void)what;
    (void)code;
  }

 private:
  const bool watched_ = false;
};

// The trace of a run nobody watches.
inline Trace& NoTrace() {
  static Trace none;
  return none;
}

}  // namespace filter

#endif  // FILTER_TRACE_H_
