// SPDX-License-Identifier: GPL-3.0-or-later
#include "hold/tansik.h"

#include <cstdint>
#include <optional>

#include "common/arguments.h"
#include "common/host.h"
#include "common/usage.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/process.h"
#include "hold/age_clock.h"
#include "hold/age_limit.h"
#include "hold/directories.h"
#include "hold/old_files.h"
#include "hold/passes.h"
#include "hold/status.h"

namespace hold {

namespace {

constexpr int kDone = 0;
constexpr char kVersion[] = "1.1";

}  // namespace

int RunTansik(const std::vector<std::string>& command_line,
              const dos::Environment& env) {
  dos::EnvironmentScope environment(env);
  const std::string name = common::StartedName(command_line, "tansik");
  const std::vector<std::string> args = common::AfterProgram(command_line);
  // --help, --version, an option it does not know: answered touching
  // nothing. CRON.SYS starts it with the decoder's path, never with "-".
  if (const common::Asked asked =
          common::AskedOf(common::Argument(args, 0), {"--status"});
      asked != common::Asked::kNothing) {
    return common::AnswerAsked(
        asked,
        {"usage: " + name +
             " DECODER DAYS   collect, assemble and age the held 7plus parts "
             "(from CRON.SYS)",
         "       " + name +
             " --status [DAYS]   show the hold area, changing nothing",
         "       " + name + " --help | --version",
         "The BBS's files are found from FBB, or beside the BBS on Linux from "
         "its fbb.conf. See tansik(1)."},
        name, kVersion);
  }
  // The sysop's look at the hold area; CRON.SYS never starts it so.
  if (!args.empty() && args[0] == "--status") return RunStatus(args, env);
  if (args.size() < 2 || args[1].empty()) {
    WriteUsage();
    return kDone;
  }
  try {
    const std::int16_t limit_days = AgeLimit(args[1]);
    std::string saved_dir;
    dos::Check(dos::GetCurrentDirectory(&saved_dir));
    const HoldArea area = MakeHoldArea(common::ResolveHost(env), saved_dir);
    if (!PrepareHoldArea(area)) return kDone;
    dos::Check(dos::ChangeDirectory(saved_dir));
    // One run at a time: CRON.SYS may start this run while the one before
    // still waits for a long decode, and a release step may be at work.
    dos::LockFile turn;
    if (!TakeHoldArea(area, turn)) return kDone;

    // The clock is read once: pass 1 gives up on a message whose part has
    // waited past the limit, passes 3 and 4 erase what is older.
    const std::optional<AgeRule> age =
        limit_days > 0 ? std::optional<AgeRule>({CurrentAgeClock(), limit_days})
                       : std::nullopt;
    MendTornParts(area);
    CollectParts(area, age);
    AssembleFiles(area, args[0], saved_dir);
    if (age) EraseOldFiles(area, *age);
    return kDone;
  } catch (const dos::Fatal& e) {
    return dos::RuntimeErrorExit(e.code());
  }
}

}  // namespace hold
