// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one filter run: the command line, the verdict under way and
// what the scan found.
#ifndef FILTER_RUN_STATE_H_
#define FILTER_RUN_STATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "dos/multitasker.h"
#include "filter/changes.h"
#include "filter/effects.h"
#include "filter/findings.h"
#include "filter/trace.h"
#include "filter/verdict_log.h"

namespace filter {

struct HeldInput;

// What decided the verdict and what the run wrote, for the verdict log.
struct RunOutcome {
  const char* rule = nullptr;  // the log's term; nothing decided: a pass
  std::string reason;
  // What the scan found that a rule may decide on, in the order found.
  std::vector<Finding> findings;
  const Finding* First(FindingKind kind) const {
    return FirstFound(findings, kind);
  }
  // What the run changed that the log names, in the order done.
  std::vector<Change> changes;
  std::string config_path;  // where the configuration was found
  LogSettings log;          // its line 35, read once the config is found
  std::string bid;          // of the message's record, when it was read
  std::string title;
};

struct RunState {
  std::string message_file;  // argument 1, 80
  char message_type = 0;     // first character of argument 2, 0 when empty
  std::string sender;        // argument 3, 80; upper case after the config
  std::string recipient;     // argument 4, 80
  std::int16_t dir_record_number = 0;  // argument 5
  bool record_number_given = false;    // argument 5 is not empty
  std::string record_argument;         // argument 5 as given
  std::string bbs_home;
  // The BBS's configuration directory (common::Host::config_dir), the last
  // place the files a sysop edits are looked for; empty under DOS.
  std::string config_dir;
  // Beside the BBS on Linux the verdict log's lines end in LF alone, as the
  // tools there (cut, awk) expect; CR LF under the DOS layout.
  bool lf_line_ends = false;
  std::string config_name;
  // A replay's candidate configuration: the directory (ending in a
  // separator) whose configuration and lists are taken where it has them;
  // empty in a run for the BBS.
  std::string candidate_dir;
  dos::Multitaskers multitaskers;
  // Where the run tells what it finds and decides, and through which every
  // change to a file goes.
  Trace* trace = &NoTrace();
  Effects* effects = &RealEffects();
  // A held message read in place of the message file and its record.
  const HeldInput* held = nullptr;

  std::int16_t verdict = 0;
  bool clean = true;
  std::string report_text;  // 255
  bool wp_kill = false;
  bool swap_ok = true;
  bool few_lines_report = false;  // a too-few-lines report is under way
  bool duplicate_report = false;  // a duplicate report is under way
  // Also noted by the writers, which otherwise only read the run state.
  mutable RunOutcome outcome;

  // The message is addressed to WP, the white-pages server, as written.
  bool ToWhitePages() const { return recipient == "WP"; }
};

struct ScanResults {
  std::int16_t text_lines = 0;
  bool bid_mismatch = false;
  bool early_header = false;
  std::string swap_at_field;  // 255
  bool seven_plus_seen = false;
  std::int32_t seven_plus_bytes = 0;
  std::int16_t seven_plus_parts = 0;
  bool arrl_bulletin = false;
  bool release_marker = false;
};

}  // namespace filter

#endif  // FILTER_RUN_STATE_H_
