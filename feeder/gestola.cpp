// SPDX-License-Identifier: GPL-3.0-or-later
#include "feeder/gestola.h"

#include "common/arguments.h"
#include "common/host.h"
#include "common/short_string.h"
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

int RunGestola(const std::vector<std::string>& command_line,
               const dos::Environment& env) {
  const std::string name = common::StartedName(command_line, "gestola");
  const std::vector<std::string> args = common::AfterProgram(command_line);
  // --help, --version, an option it does not know: answered before the
  // queue is touched. CRON.SYS starts it without arguments.
  if (const common::Asked asked =
          common::AskedOf(common::Argument(args, 0), {});
      asked != common::Asked::kNothing) {
    return common::AnswerAsked(
        asked,
        {"usage: " + name +
             "   keep the file GESTOLA.CFG names supplied from its numbered "
             "successors (from CRON.SYS)",
         "       " + name + " --help | --version",
         "GESTOLA.CFG is read in the current directory. See gestola(1)."},
        name, kVersion);
  }
  dos::EnvironmentScope environment(env);
  try {
    Config config = ReadConfig(kConfigFile);
    // Not in the current directory: in the BBS's configuration directory,
    // where the BBS on Linux keeps the files a sysop edits.
    if (config.status == ConfigStatus::kCannotOpen) {
      const std::string config_dir = common::ResolveHost(env).config_dir;
      if (!config_dir.empty()) {
        config = ReadConfig(common::Cut(config_dir + kConfigFile));
      }
    }
    if (config.status != ConfigStatus::kOk) return kNoConfig;
    if (Exists(config.watched_name)) return kDone;
    MoveGenerationsDown(config.watched_name);
    return kDone;
  } catch (const dos::Fatal& e) {
    return dos::RuntimeErrorExit(e.code());
  }
}

}  // namespace feeder
