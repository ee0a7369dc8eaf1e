// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/kivo.h"

#include <optional>
#include <string>
#include <vector>

#include "common/arguments.h"
#include "common/host.h"
#include "common/usage.h"
#include "dos/console.h"
#include "dos/error.h"
#include "dos/process.h"
#include "release/arguments.h"
#include "release/dialogue.h"
#include "release/failure.h"
#include "release/finished_files.h"
#include "release/output.h"
#include "release/waiting.h"

namespace release {

namespace {

constexpr char kVersionNumber[] = "1.1";
constexpr char kBanner[] = "KIVO version 1.1";
constexpr char kRefusal[] =
    "Sorry,  you must have Sysop status to use the KIVO command";

void WriteUsage() {
  WriteLine(kBanner);
  WriteLine("");
  WriteLine("KIVO is a PG program for the FBB BBS, version 7 or above.");
}

void WriteRefusal() {
  WriteLine(kBanner);
  WriteLine("");
  WriteLine(kRefusal);
  WriteLine("");
}

}  // namespace

int RunKivo(const std::vector<std::string>& command_line,
            const dos::Environment& env) {
  dos::EnvironmentScope environment(env);
  const std::string name = common::StartedName(command_line, "kivo");
  const std::vector<std::string> args = common::AfterProgram(command_line);
  ResetOutput();
  // --help, --version, an option it does not know: answered touching
  // nothing. The BBS starts it with the user's callsign, never with "-".
  if (const common::Asked asked =
          common::AskedOf(common::Argument(args, 0), {});
      asked != common::Asked::kNothing) {
    return common::AnswerAsked(
        asked,
        {"usage: " + name +
             " CALL LEVEL FLAGS RECORD [REPLY]   one step of the release "
             "dialogue, as the BBS starts it for PG KIVO",
         "       " + name + " --help | --version",
         "A sysop runs it from the BBS: PG KIVO. See kivo(1)."},
        name, kVersionNumber);
  }
  const PgArguments pg = ReadArguments(args);
  if (!pg.from_bbs) {
    WriteUsage();
    return kEndCommand;
  }
  if (!IsSysop(pg.flags)) {
    WriteRefusal();
    return kEndCommand;
  }
  if (pg.reply.empty()) {
    WriteLine(kBanner);
    WriteLine("");
  }
  if (pg.reply == "Q" || pg.reply == "q") return kEndCommand;
  // Any other code would make the BBS call again or run the lines written
  // as commands; a failed step ends the command with its reason shown.
  try {
    const common::Host host = common::ResolveHost(env);
    // On "PG KIVO" the sysop sees first how many files wait, then the
    // question, both from one search of the finished directory.
    if (pg.reply.empty() && pg.level == 0) {
      const std::vector<std::string> finished = FinishedFiles(host);
      if (std::optional<std::string> waiting = WaitingLine(finished)) {
        WriteLine(*waiting);
      }
      return AskFirst(host, finished);
    }
    return Answer(host, pg.level, pg.reply);
  } catch (const Failure& failure) {
    // Where the BBS cannot read the line, the sysop's console tells it.
    if (!WriteLine(failure.what()) || OutputFailed()) {
      dos::ConsoleLine(failure.what());
    }
  } catch (const dos::Fatal& error) {
    WriteLine("*** " + dos::RuntimeErrorLine(error.code()));
  }
  return kEndCommand;
}

}  // namespace release
