// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/dialogue.h"

#include <optional>
#include <vector>

#include "common/hold_area.h"
#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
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
constexpr char kBusy[] =
    "*** The hold area is busy (TANSIK or another KIVO step): answer again "
    "in a moment.";
constexpr char kWithoutBid[] =
    "A message that carries it has no BID: it comes back under a new one";
constexpr char kSysFirst[] =
    "SYS must come first: without it the BBS drops released messages (kept "
    "as *.R7P)";

enum class Disposal { kRelease, kKill };

bool IsOneOf(const std::string& reply, std::string_view letters) {
  return reply.size() == 1 && letters.find(reply[0]) != std::string_view::npos;
}

// The level of the first reply: the BBS on Linux ends a PG program that asks
// to be called again at level 0, so there the first question asks for the
// next level, where the replies about the first file arrive.
int FirstReplyLevel(const common::Host& host) {
  return host.kind == common::HostKind::kLinux ? 1 : 0;
}

// "No files to release!", after a line that names the finished directory
// when it is not there at all: a wrong home or layout shows, not only an
// empty list.
void WriteNoFiles(const common::Host& host) {
  if (!dos::IsDirectory(host.finished_dir)) {
    std::string dir = host.finished_dir;
    dir.pop_back();  // its '\\'
    WriteLine(common::Cut("The finished directory " +
                          common::HostFormPath(host.kind, dir) +
                          " does not exist."));
  }
  WriteLine(kNoFilesToRelease);
}

// Whether the question opens a dialogue ("PG KIVO"), or follows an answer.
enum class Question { kFirst, kNext };

int AskAbout(const common::Host& host, const std::optional<std::string>& name,
             int asked_code, Question question) {
  if (!name) {
    WriteNoFiles(host);
    return kEndCommand;
  }
  if (host.kind == common::HostKind::kLinux) {
    // The BBS on Linux runs the "FI" lines of a release only after SYS, and
    // passes the same flags before and after it: said once a dialogue.
    if (question == Question::kFirst) WriteLine(kSysFirst);
    if (CarriedWithoutBid(host, *name)) WriteLine(kWithoutBid);
  }
  WriteLine("Release the file \"" + *name + "\"?  (Y/N/K/Q)");
  return asked_code;
}

int AskAbout(const common::Host& host, int position, int asked_code,
             Question question) {
  return AskAbout(host, FinishedFileAt(host, position), asked_code, question);
}

// Everything that can be checked before the first held message is touched:
// the finished file and every carrying held message can be deleted, and
// every held message can be read. A failure here stops the step with its line
// and changes nothing; without it, the messages would be re-imported while
// the "FI" lines that let the BBS take them in again are only shown, not
// run. Gives the carrying held messages in the order of the search.
std::vector<std::string> CheckedCarriers(const common::Host& host,
                                         const std::vector<std::string>& held,
                                         const std::string& chosen) {
  CheckStep(dos::CheckErasable(common::Cut(host.finished_dir + chosen)),
            "delete", chosen);
  std::vector<std::string> carriers;
  for (const std::string& name : held) {
    if (CarriesChosen(host, name, chosen)) carriers.push_back(name);
  }
  return carriers;
}

// Releases the carrying held messages, writing the "FI" line of each. A
// failure after a message was imported (the checks passed, and then a file
// failed all the same) ends the step with exit code 3 all the same, so that
// the BBS runs the "FI" lines of what was imported; the message that failed
// is not in the import file, and the finished file stays and is offered
// again, with the held messages that were not released. Returns false when
// the step ended so.
bool ReleaseCarriers(const common::Host& host,
                     const std::vector<std::string>& carriers,
                     const std::string& chosen) {
  const std::string routing_line = RoutingLine(dos::Now());
  std::size_t released = 0;
  try {
    // Each "FI" line reaches the BBS before the held copy goes; a BID the
    // re-import leaves out needs none (ReimportsField).
    const auto announce = [&host](const std::string& bid) {
      if (std::optional<std::string> forget = ForgetBidLine(bid);
          forget && ReimportsField(host, bid)) {
        return WriteLine(*forget);
      }
      return !OutputFailed();
    };
    for (const std::string& name : carriers) {
      if (ReleaseHeld(host, name, chosen, routing_line, announce)) ++released;
    }
  } catch (const Failure&) {
    if (released == 0) throw;
    WriteLine(kStartAgain);
    return false;
  }
  return true;
}

// Takes the hold area's lock for the step: the hold processor, or another
// sysop's step, may be at work on the same files. Gives false, with the line
// said, when another keeps it past the wait; throws Failure when it cannot be
// taken at all.
bool TakeHoldArea(const common::Host& host, dos::LockFile& lock) {
  const int rc = common::LockHoldArea(host.part_dir, lock);
  if (rc == dos::kLockViolation) {
    WriteLine(kBusy);
    return false;
  }
  CheckStep(rc, "lock", common::HoldAreaLockPath(host.part_dir));
  return true;
}

int Dispose(const common::Host& host, int level, Disposal what) {
  if (!FinishedFileAt(host, level)) {
    WriteNoFiles(host);
    return kEndCommand;
  }
  dos::LockFile turn;
  if (!TakeHoldArea(host, turn)) return kSameLevel;
  // Looked up again under the lock: a step that ran meanwhile may have
  // taken the file.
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
  const std::vector<std::string> carriers =
      CheckedCarriers(host, held, *chosen);
  if (what == Disposal::kKill) {
    for (const std::string& name : carriers) KillHeld(host, name, *chosen);
  } else if (!ReleaseCarriers(host, carriers, *chosen)) {
    return kRunCommands;
  }
  CheckStep(dos::Erase(common::Cut(host.finished_dir + *chosen)), "delete",
            *chosen);
  WriteLine(kStartAgain);
  return kRunCommands;
}

}  // namespace

int Answer(const common::Host& host, int level, const std::string& reply) {
  // Where the first reply comes at level 1, the file position is the level
  // less one.
  const int first_reply_level = FirstReplyLevel(host);
  if (first_reply_level > 0 && level == 0) {
    return AskAbout(host, 0, kNextLevel, Question::kFirst);
  }
  const int position = level - first_reply_level;
  if (reply.empty()) {
    return AskAbout(host, position, kSameLevel, Question::kNext);
  }
  if (IsOneOf(reply, "Nn")) {
    return AskAbout(host, position + 1, kNextLevel, Question::kNext);
  }
  if (IsOneOf(reply, "YyUu"))
    return Dispose(host, position, Disposal::kRelease);
  if (IsOneOf(reply, "KkAa")) return Dispose(host, position, Disposal::kKill);
  WriteLine(kTryAgain);
  return kSameLevel;
}

int AskFirst(const common::Host& host,
             const std::vector<std::string>& finished) {
  std::optional<std::string> first;
  if (!finished.empty()) first = finished.front();
  return AskAbout(host, first,
                  FirstReplyLevel(host) > 0 ? kNextLevel : kSameLevel,
                  Question::kFirst);
}

}  // namespace release
