#include "hold/tansik.h"

#include <cstdint>

#include "common/host.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/process.h"
#include "hold/age_clock.h"
#include "hold/age_limit.h"
#include "hold/hold_area.h"
#include "hold/passes.h"
#include "hold/status.h"

namespace hold {

namespace {

constexpr int kDone = 0;

}  // namespace

int RunTansik(const std::vector<std::string>& args,
              const dos::Environment& env) {
  dos::EnvironmentScope environment(env);
  // The sysop's look at the hold area; CRON.SYS never starts it so.
  if (!args.empty() && args[0] == "--status") return RunStatus(args, env);
  if (args.size() < 2 || args[1].empty()) {
    WriteUsage();
    return kDone;
  }
  try {
    const HoldArea area = MakeHoldArea(common::ResolveHost(env));
    const std::int16_t limit_days = AgeLimit(args[1]);
    std::string saved_dir;
    dos::Check(dos::GetCurrentDirectory(&saved_dir));
    if (!PrepareHoldArea(area)) return kDone;
    dos::Check(dos::ChangeDirectory(saved_dir));

    CollectParts(area);
    AssembleFiles(area, args[0], saved_dir);
    if (limit_days > 0) EraseOldFiles(area, CurrentAgeClock(), limit_days);
    return kDone;
  } catch (const dos::Fatal& e) {
    return dos::RuntimeErrorExit(e.code());
  }
}

}  // namespace hold
