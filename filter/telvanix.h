// The message filter: run once per incoming message; the exit code is the
// verdict.
#ifndef FILTER_TELVANIX_H_
#define FILTER_TELVANIX_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/process.h"

namespace filter {

class Explanation;

// args[0] is the program's own path; then the message file, the message
// type, the sender, the addressee and the record number. The BBS's files are
// where common::ResolveHost finds them in `env`, which is also the
// environment paths are resolved in (its DOSROOT). With `explain` the run
// writes nothing and tells `explain` what it found, decided and would have
// written.
int RunTelvanix(const std::vector<std::string>& args,
                const dos::Environment& env, Explanation* explain = nullptr);

// The record number argument: a decimal number with an optional sign, of
// any length; 0 for anything else, a number outside the 16-bit range
// included.
std::int16_t RecordNumber(std::string_view argument);

}  // namespace filter

#endif  // FILTER_TELVANIX_H_
