// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "common/host.h"
#include "dos/console.h"
#include "dos/process.h"
#include "filter/telvanix.h"

int main(int argc, char** argv, char** envp) {
  dos::GuardStandardDescriptors();
  std::vector<std::string> args(argv, argv + argc);
  // The filter starts no program: of its environment it needs only what
  // tells it where the BBS is.
  return filter::RunTelvanix(
      args, dos::HostEnvironment(envp, common::kHostVariables));
}
