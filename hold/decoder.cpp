// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/decoder.h"

#include <cstdint>

#include "common/host.h"
#include "common/short_string.h"
#include "dos/console.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/process.h"

namespace hold {

namespace {

constexpr std::size_t kTailMax = 126;
constexpr std::size_t kProgramMax = 79;

}  // namespace

std::string DecoderTail(const std::string& working_name,
                        const std::string& result_file) {
  return common::Cut("-k -y " + working_name + " >> " + result_file, kTailMax);
}

std::string WorkingName(const std::string& found_name) {
  return common::Cut("..\\" + std::string(common::Before(found_name, '.')));
}

void DecodeFile(const HoldArea& area, const std::string& decoder,
                const std::string& found_name) {
  const std::string program = common::Cut(decoder, kProgramMax);
  const std::string tail =
      DecoderTail(WorkingName(found_name), area.result_file);
  // The program is started directly, never through a shell, so nothing in
  // the tail redirects; the decoder gets " >> " and the result file as
  // arguments of its own.
  std::uint16_t status = 0;
  const int rc = dos::Exec(program, tail, ".", &status);
  if (rc != dos::kOk) {
    // The decoder as configured, and the host path that was tried.
    dos::ConsoleLine("Cannot start " + common::ShownPath(area.kind, program) +
                     ": error " + std::to_string(rc));
    return;
  }
  dos::ConsoleLine(std::to_string(status));
  if (status != 0) return;
  // An assembled file's parts go; one that cannot be erased is named, as it
  // is decoded again on the next run.
  const std::string part = common::Cut(area.part_dir + found_name);
  if (const int erased = dos::Erase(part); erased != dos::kOk) {
    dos::ConsoleLine(common::Cut("Cannot erase " + part + ": error " +
                                 std::to_string(erased)));
  }
}

}  // namespace hold
