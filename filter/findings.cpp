// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/findings.h"

#include <utility>

#include "common/short_string.h"
#include "filter/run_state.h"
#include "filter/trace.h"

namespace filter {

// The trace is told first because the move below may leave the finding's strings empty.
// state.trace must not be null.
void Find(RunState& state, Finding finding) {
  state.trace->Noted(finding);
  state.outcome.findings.push_back(std::move(finding));
}

// Findings are appended as they are made, so the first match is the earliest. The pointer refers
// into the vector and is valid until that vector is changed or destroyed.
const Finding* FirstFound(const std::vector<Finding>& findings,
                          FindingKind kind) {
  for (const Finding& finding : findings) {
    if (finding.kind == kind) return &finding;
  }
  return nullptr;
}

std::string EntryWords(const Finding& finding) {
  return std::string(finding.list ? finding.list : "") + " entry " +
         std::to_string(finding.entry) + " \"" + finding.word + "\"";
}

std::string ReasonWords(const Finding& finding) {
  const std::string in_line =
      finding.line > 0 ? " in line " + std::to_string(finding.line) : "";
  switch (finding.kind) {
    case FindingKind::kWord:
    case FindingKind::kExtrapolatedWord:
      return EntryWords(finding) +
             (in_line.empty() ? " in the title" : in_line);
    case FindingKind::kDuplicate:
      return finding.why + in_line;
    case FindingKind::kBidCheckRequest:
      return "a BID check request" + in_line;
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so
  // compilers can warn about a kind left out.
  return "";
}

std::string ToldWords(const Finding& finding) {
  const bool in_line = finding.line > 0;
  const std::string where =
      in_line ? "line " + std::to_string(finding.line) + ": " : "";
  switch (finding.kind) {
    case FindingKind::kWord:
      // The place comes first here, whereas ReasonWords puts it last.
      return (in_line ? where : "the title: ") + EntryWords(finding);
    case FindingKind::kExtrapolatedWord:
      return (in_line ? where : "the title: ") + EntryWords(finding) +
             (in_line ? " in the squeezed line" : " in the squeezed title");
    case FindingKind::kDuplicate:
      return where + finding.why + ": a possible duplicate";
    case FindingKind::kBidCheckRequest:
      return where + "a BID check request";
  }
  return "";
}

std::string ReportWords(const Finding& finding) {
  // Other kinds return their quote as stored; the cut applies to the prefixed text.
  if (finding.kind != FindingKind::kExtrapolatedWord) return finding.quoted;
  // A text line is quoted after two blanks, the squeezed title after one.
  return common::Cut(std::string("Extrapolated violation from:") +
                     (finding.line > 0 ? "  " : " ") + finding.quoted);
}

}  // namespace filter
