// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/counters.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "filter/effects.h"

namespace filter {

namespace {

// The file whose lock gives the runs that count their turns, in the BBS
// home beside the counters.
constexpr char kCountersLockName[] = "TELVANIX.LCK";

// Longer than any whole number the counter files hold: an item this long is
// no count.
constexpr std::size_t kItemLimit = 32;

// The counter file that counts the message; nullptr when none does.
const char* CountingFile(const Settings& settings, char type, bool arrl) {
  for (const CounterFile& file : kCounterFiles) {
    const bool counts = file.type == type && (type != 'B' || file.arrl == arrl);
    if (settings.*file.on && counts) return file.name;
  }
  return nullptr;
}

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first item of the text: the bytes after any blanks and line ends up
// to the next one, the end of the file or a Ctrl-Z. Read errors are thrown
// as dos::Fatal.
std::string FirstItem(common::TextReader& reader) {
  int c = reader.GetByte();
  while (IsBlank(c)) c = reader.GetByte();
  std::string item;
  while (c != -1 && c != common::kCtrlZ && !IsBlank(c)) {
    if (item.size() < kItemLimit) item.push_back(static_cast<char>(c));
    c = reader.GetByte();
  }
  return item;
}

// The count that follows the file's; nothing when the file is there but
// cannot be read.
std::optional<std::int64_t> NextCount(const std::string& path) {
  dos::File file;
  // A counter that is a symbolic link is left alone, as one that cannot be
  // read: its update would put a plain file in the link's place.
  const int opened = file.Open(path, dos::Access::kRead, dos::Links::kRefuse);
  if (opened == dos::kFileNotFound) return 1;
  if (opened != dos::kOk) return std::nullopt;
  std::string item;
  try {
    common::TextReader reader(file);
    item = FirstItem(reader);
  } catch (const dos::Fatal&) {
    return std::nullopt;
  }
  (void)file.Close();  // opened for reading only: nothing to lose
  std::optional<std::int64_t> count =
      item.size() < kItemLimit ? common::ParseInteger(item) : std::nullopt;
  return count ? *count + 1 : 1;
}

// Writes the count into a new file beside the counter file `name` and puts
// it in the counter's place. Called under the counters' lock, so the
// temporary name is this run's alone; one left by a run that was cut short
// goes first, and a link of that name is removed, never written through.
void WriteCount(Effects& effects, const std::string& home,
                std::string_view name, std::int64_t count) {
  const std::string path = common::Cut(home + std::string(name));
  const std::string temporary =
      common::Cut(home + common::WithExtension(name, "$$$"));
  (void)effects.Erase(temporary, "");  // mostly there is none
  std::unique_ptr<Output> out;
  bool written = effects.CreateNew(temporary, "", &out) == dos::kOk &&
                 out->WriteLine(std::to_string(count)) == dos::kOk;
  written = out && out->Close() == dos::kOk && written;
  if (!written ||
      effects.Replace(temporary, path,
                      "add one to the counter " + path + ", making it " +
                          std::to_string(count)) != dos::kOk) {
    // A counter left as it was is no reason to stop the run.
    (void)effects.Erase(temporary, "");
  }
}

}  // namespace

void CountMessage(const Settings& settings, const RunState& state,
                  const ScanResults& results) {
  const char* name =
      CountingFile(settings, state.message_type, results.arrl_bulletin);
  if (name == nullptr) return;
  // Runs that count at the same moment take turns, each reading what the
  // one before it wrote; a run that cannot get its turn leaves the counter
  // as it is rather than write a count that may lag behind.
  dos::LockFile turn;
  if (state.effects->TakeLock(
          turn, common::Cut(state.bbs_home + kCountersLockName)) != dos::kOk) {
    return;
  }
  std::optional<std::int64_t> count =
      NextCount(common::Cut(state.bbs_home + name));
  if (count) WriteCount(*state.effects, state.bbs_home, name, *count);
}

}  // namespace filter
