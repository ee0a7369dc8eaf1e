// SPDX-License-Identifier: GPL-3.0-or-later
// The queue feeder over a fuzzed GESTOLA.CFG. Where the configuration names
// a file, three generations of it are laid out first. After each run: an
// exit code the feeder documents, and every queued text still present
// under the watched name or one of the generation names.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/error.h"
#include "dos/file.h"
#include "dos/testing/temp_tree.h"
#include "feeder/config.h"
#include "feeder/generations.h"
#include "feeder/gestola.h"
#include "fuzz/sandbox.h"

namespace {

constexpr int kGenerations = 3;

[[noreturn]] void Finding(const char* what, int code) {
  std::fprintf(stderr, "finding: %s (exit code %d)\n", what, code);
  std::abort();
}

// The bytes of a file through the platform layer, as the feeder sees it.
std::optional<std::string> ReadDos(const std::string& name) {
  dos::File file;
  if (file.Open(name, dos::Access::kRead) != dos::kOk) return std::nullopt;
  std::string bytes;
  char buffer[256];
  std::size_t got = 0;
  while (file.Read(buffer, sizeof buffer, &got) == dos::kOk && got > 0) {
    bytes.append(buffer, got);
  }
  file.Close();
  return bytes;
}

bool WriteDos(const std::string& name, const std::string& bytes) {
  dos::File file;
  if (file.Create(name) != dos::kOk) return false;
  bool ok = file.Write(bytes) == dos::kOk;
  return file.Close() == dos::kOk && ok;
}

// The watched name and its generations, those that can be formed.
std::vector<std::string> QueueNames(const std::string& watched) {
  std::vector<std::string> names = {watched};
  for (int n = 1; n <= kGenerations; ++n) {
    if (auto name = feeder::GenerationName(feeder::BaseName(watched), n)) {
      names.push_back(*name);
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static dos::testing::TempTree tree;
  const std::string cfg(reinterpret_cast<const char*>(data), size);
  if (fuzz::NamesParent(cfg)) return 0;
  fuzz::EmptyDirectory(tree.root());
  tree.Write(feeder::kConfigFile, cfg);

  feeder::Config config = feeder::ReadConfig(feeder::kConfigFile);
  std::vector<std::string> queued;
  std::vector<std::string> names;
  if (config.status == feeder::ConfigStatus::kOk) {
    names = QueueNames(config.watched_name);
    for (std::size_t i = 1; i < names.size(); ++i) {
      std::string text = "queued text " + std::to_string(i) + "\r\n";
      if (names[i] != config.watched_name && !ReadDos(names[i]) &&
          WriteDos(names[i], text)) {
        queued.push_back(text);
      }
    }
  }

  std::string console;
  dos::SetConsoleForTesting(&console);
  int code = feeder::RunGestola({"gestola"}, {});
  dos::SetConsoleForTesting(nullptr);

  if (code != 0 && code != 1) Finding("undocumented exit code", code);
  if ((code == 1) != (config.status != feeder::ConfigStatus::kOk)) {
    Finding("exit code disagrees with the configuration", code);
  }
  for (const std::string& text : queued) {
    bool found = false;
    for (const std::string& name : names)
      found = found || ReadDos(name) == text;
    if (!found) Finding("a queued text was lost", code);
  }
  return 0;
}
