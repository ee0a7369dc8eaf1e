#include "release/dialogue.h"

#include <optional>
#include <vector>

#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/time.h"
#include "release/failure.h"
#include "release/finished_files.h"
#include "release/held_message.h"
#include "release/output.h"
#include "release/routing_line.h"

namespace release {

namespace {

constexpr char kNoFilesToRelease[] = "No files to release!";
constexpr char kNoFilesToKill[] = "No files to kill!";
constexpr char kTryAgain[] = "*** Error!  Try again.";
constexpr char kStartAgain[] = "PG KIVO";
constexpr char kSysFirst[] =
    "SYS must come first: without it the BBS drops released messages (kept "
    "as *.R7P)";

enum class Disposal { kRelease, kKill };

bool IsOneOf(const std::string& reply, std::string_view letters) {
  return reply.size() == 1 && letters.find(reply[0]) != std::string_view::npos;
}

int AskAbout(const common::Host& host, int position, int asked_code) {
  std::optional<std::string> name = FinishedFileAt(host, position);
  if (!name) {
    WriteLine(kNoFilesToRelease);
    return kEndCommand;
  }
  // The BBS on Linux runs the "FI" lines of a release only after SYS.
  if (host.kind == common::HostKind::kLinux) WriteLine(kSysFirst);
  WriteLine("Release the file \"" + *name + "\"?  (Y/N/K/Q)");
  return asked_code;
}

// A finished file that cannot be deleted stops the step before any held
// message is touched: its messages would otherwise be re-imported while the
// "FI" lines that let the BBS take them in again are only shown, not run.
void CheckDeletable(const std::string& path, const std::string& name) {
  std::uint8_t attributes = 0;
  CheckStep(dos::GetAttributes(path, &attributes), "delete", name);
  if (attributes & dos::kAttrReadOnly) {
    throw Failure("delete", name, dos::kAccessDenied);
  }
}

void DisposeHeld(const common::Host& host, Disposal what,
                 const std::vector<std::string>& held,
                 const std::string& chosen) {
  const std::string routing_line = RoutingLine(dos::Now());
  for (const std::string& name : held) {
    if (what == Disposal::kKill) {
      KillHeld(host, name, chosen);
      continue;
    }
    std::optional<std::string> bid =
        ReleaseHeld(host, name, chosen, routing_line);
    if (!bid) continue;
    if (std::optional<std::string> forget = ForgetBidLine(*bid)) {
      WriteLine(*forget);
    }
  }
}

int Dispose(const common::Host& host, int level, Disposal what) {
  std::optional<std::string> chosen = FinishedFileAt(host, level);
  if (!chosen) {
    WriteLine(kNoFilesToRelease);
    return kEndCommand;
  }
  const std::vector<std::string> held = TakenHeldMessages(host);
  if (held.empty()) {
    WriteLine(what == Disposal::kRelease ? kNoFilesToRelease : kNoFilesToKill);
    return kEndCommand;
  }
  const std::string path = common::Cut(host.finished_dir + *chosen);
  CheckDeletable(path, *chosen);
  DisposeHeld(host, what, held, *chosen);
  CheckStep(dos::Erase(path), "delete", *chosen);
  WriteLine(kStartAgain);
  return kRunCommands;
}

}  // namespace

int Answer(const common::Host& host, int level, const std::string& reply) {
  // The BBS on Linux ends a PG program that asks to be called again at level
  // 0, so there the first question asks for the next level, where the replies
  // about the first file arrive: the file position is the level less one.
  const int first_reply_level = host.kind == common::HostKind::kLinux ? 1 : 0;
  if (first_reply_level > 0 && level == 0) {
    return AskAbout(host, 0, kNextLevel);
  }
  const int position = level - first_reply_level;
  if (reply.empty()) return AskAbout(host, position, kSameLevel);
  if (IsOneOf(reply, "Nn")) return AskAbout(host, position + 1, kNextLevel);
  if (IsOneOf(reply, "YyUu"))
    return Dispose(host, position, Disposal::kRelease);
  if (IsOneOf(reply, "KkAa")) return Dispose(host, position, Disposal::kKill);
  WriteLine(kTryAgain);
  return kSameLevel;
}

}  // namespace release
