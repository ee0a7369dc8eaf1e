// SPDX-License-Identifier: GPL-3.0-or-later
#include "feeder/gestola.h"

#include "common/arguments.h"
#include "common/usage.h"
#include "dos/error.h"
#include "feeder/config.h"
#include "feeder/generations.h"

namespace feeder {

namespace {

constexpr int kDone = 0;
constexpr int kNoConfig = 1;
constexpr char kVersion[] = "1.0";

}  // namespace

int RunGestola(const std::vector<std::string>& args,
               const dos::Environment& env) {
  // --help, --version, an option it does not know: answered before the
  // queue is touched. CRON.SYS starts it without arguments.
  if (const common::Asked asked =
          common::AskedOf(common::Argument(args, 0), {});
      asked != common::Asked::kNothing) {
    return common::AnswerAsked(
        asked,
        {"usage: gestola   keep the file GESTOLA.CFG names supplied from its "
         "numbered successors (from CRON.SYS)",
         "       gestola --help | --version",
         "GESTOLA.CFG is read in the current directory. See gestola(1)."},
        "gestola", kVersion);
  }
  dos::EnvironmentScope environment(env);
  try {
    Config config = ReadConfig(kConfigFile);
    if (config.status != ConfigStatus::kOk) return kNoConfig;
    if (Exists(config.watched_name)) return kDone;
    MoveGenerationsDown(config.watched_name);
    return kDone;
  } catch (const dos::Fatal& e) {
    return dos::RuntimeErrorExit(e.code());
  }
}

}  // namespace feeder
