// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>
#include <string>
#include <vector>

#include "dos/process.h"
#include "tools/fbbrec.h"

// Passes the arguments after the program name, the host's environment and the standard streams to
// RunFbbrec, whose result becomes the exit code.
int main(int argc, char** argv, char** envp) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tools::RunFbbrec(args, dos::HostEnvironment(envp), std::cin, std::cout,
                          std::cerr);
}
