// SPDX-License-Identifier: GPL-3.0-or-later
// The message filter: run once per incoming message; the exit code is the
// verdict.
#ifndef FILTER_TELVANIX_H_
#define FILTER_TELVANIX_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/process.h"
#include "filter/effects.h"
#include "filter/trace.h"

namespace filter {

struct HeldInput;
struct RunState;

// The program: looks at its arguments once and calls exactly one of its
// modes: the banner, the usage (--help, --version, an unknown option), the
// configuration check (--check), the explanation (--explain), the log
// summary (--log), or the filter run for the BBS. args[0] is the program's
// own path. The BBS's files are where common::ResolveHost finds them in
// `env`, which is also the environment paths are resolved in (its DOSROOT).
int RunTelvanix(const std::vector<std::string>& args,
                const dos::Environment& env);

// The filter run itself, which never dispatches: args[0] is the program's
// own path; then the message file, the message type, the sender, the
// addressee and the record number. The run tells `trace` what it finds and
// decides, and makes every change to a file through `effects` (nobody and
// the real effects when not given). With `held`, the message's text and
// record come from that held message.
int RunFilter(const std::vector<std::string>& args, const dos::Environment& env,
              Trace* trace = nullptr, Effects* effects = nullptr,
              const HeldInput* held = nullptr);

// The filter's command line taken into `state` as a run for the BBS takes
// it: args[0] the program's path (the configuration's name), then the
// message file, type, sender, addressee and record number, each cut to its
// width.
void TakeArguments(const std::vector<std::string>& args, RunState& state);

// The record number argument: a decimal number with an optional sign, of
// any length; 0 for anything else, a number outside the 16-bit range
// included.
std::int16_t RecordNumber(std::string_view argument);

}  // namespace filter

#endif  // FILTER_TELVANIX_H_
