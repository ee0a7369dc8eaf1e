// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/process.h"
#include "release/kivo.h"

// Hands the arguments, program path included, to RunKivo and exits with its result, once the
// standard descriptors are guarded.
int main(int argc, char** argv, char** envp) {
  dos::GuardStandardDescriptors();
  std::vector<std::string> args(argv, argv + argc);
  return release::RunKivo(args, dos::HostEnvironment(envp));
}
