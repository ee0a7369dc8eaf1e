// SPDX-License-Identifier: GPL-3.0-or-later
#include "feeder/gestola.h"

#include "dos/error.h"
#include "feeder/config.h"
#include "feeder/generations.h"

namespace feeder {

namespace {

constexpr int kDone = 0;
constexpr int kNoConfig = 1;

}  // namespace

int RunGestola(const std::vector<std::string>& /*args*/,
               const dos::Environment& env) {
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
