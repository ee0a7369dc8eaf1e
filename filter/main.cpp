#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/process.h"
#include "filter/telvanix.h"

int main(int argc, char** argv, char** envp) {
  dos::GuardStandardDescriptors();
  std::vector<std::string> args(argv, argv + argc);
  return filter::RunTelvanix(args, dos::HostEnvironment(envp));
}
