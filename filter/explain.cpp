#include "filter/explain.h"

#include <optional>

#include "common/host.h"
#include "common/short_string.h"
#include "dos/console.h"
#include "dos/error.h"
#include "filter/config.h"
#include "filter/exit_codes.h"
#include "filter/held_explain.h"
#include "filter/report.h"
#include "filter/telvanix.h"

namespace filter {

namespace {

constexpr char kUsage[] =
    "usage: telvanix --explain FILE TYPE FROM TO [RECORD]\n"
    "       telvanix --explain HELD-FILE (a held message: *.hld, *.H7P, "
    "*.R7P)";
constexpr std::size_t kFilterWords = 4;  // FILE TYPE FROM TO

void Section(const std::string& heading, const std::vector<std::string>& lines,
             const char* none) {
  dos::ConsoleLine(heading);
  if (lines.empty()) dos::ConsoleLine(std::string("  ") + none);
  for (const std::string& line : lines) dos::ConsoleLine("  " + line);
}

}  // namespace

void Explanation::AtLine(const std::string& what) {
  found_.push_back("line " + std::to_string(line_) + ": " + what);
}

void Explanation::Found(const std::string& what) { found_.push_back(what); }

void Explanation::Rule(const std::string& what, int code) {
  rules_.push_back(what + ": exit code " + std::to_string(code));
}

void Explanation::Would(const std::string& what) { writes_.push_back(what); }

void Explanation::Report(const std::string& recipients,
                         const std::string& destination,
                         const std::vector<std::string>& lines) {
  writes_.push_back("send a report to " + recipients + ", appended to " +
                    destination + ":");
  for (const std::string& line : lines) writes_.push_back("  | " + line);
}

void Explanation::Print(int exit_code) const {
  Section("What the scan found:", found_, "nothing that the rules look at");
  Section("How the verdict was reached:", rules_,
          "no rule rejects the message");
  Section("What a real run would write (nothing was written):", writes_,
          "nothing");
  dos::ConsoleLine("Exit code " + std::to_string(exit_code) + ": " +
                   ExitCodeMeaning(exit_code));
}

std::string ExitCodeMeaning(int exit_code) {
  switch (exit_code & 0xFF) {  // a process hands back the low byte only
    case 0:
      return "the BBS accepts the message.";
    case 1:
      return "the BBS kills the message (status K).";
    case 2:
      return "the BBS archives the message (status A).";
    case 3:
      return "the BBS holds the message (mail\\*.hld) for the sysop.";
    default:
      return "the BBS on Linux (xfbbd) acts only on 1, 2 and 3: it accepts "
             "the message.";
  }
}

int RunExplain(const std::vector<std::string>& args,
               const dos::Environment& env) {
  if (args.size() >= 3 && IsHeldFileName(args[2])) {
    return RunHeldExplain(args, env);
  }
  if (args.size() < 2 + kFilterWords) {
    dos::ConsoleLine(kUsage);
    return kExplainUsage;
  }
  // The filter's own command line: the program and the words after the switch.
  std::vector<std::string> filter_args = {args[0]};
  filter_args.insert(filter_args.end(), args.begin() + 2, args.end());
  dos::ConsoleLine("TELVANIX explains its verdict; no file is changed.");
  std::string line = "Message " + filter_args[1] + ", type \"" +
                     filter_args[2] + "\", from " + filter_args[3] + " to " +
                     filter_args[4];
  if (filter_args.size() > 5) line += ", record " + filter_args[5];
  dos::ConsoleLine(line);
  Explanation explanation;
  return ExplainFilterRun(filter_args, env, explanation);
}

int ExplainFilterRun(const std::vector<std::string>& filter_args,
                     const dos::Environment& env, Explanation& explanation) {
  if (filter_args[3] == kReportSender) {
    explanation.Rule("the sender is " + std::string(kReportSender) +
                         ": the filter's own report passes untouched",
                     kPass);
  } else {
    dos::EnvironmentScope environment(env);
    std::optional<std::string> config;
    common::Host host;
    const std::string name = ConfigurationName(filter_args[0]);
    try {
      host = common::ResolveHost(env);
      config = FindFile(host.home, name);
    } catch (const dos::Fatal& error) {
      return dos::RuntimeErrorExit(error.code());
    }
    if (!config) {
      explanation.Rule(name + " found nowhere (the current directory, " +
                           host.home + ", \\TPK\\, \\)",
                       kNoConfiguration);
      explanation.Would(
          "sound two tones and send the sysop the alarm "
          "\"FATAL ERROR!  CORRECT IMMEDIATELY!\", appended to " +
          host.import_file);
      explanation.Print(kNoConfiguration);
      return kNoConfiguration;
    }
    dos::ConsoleLine("Configuration: " + *config);
  }
  const int code = RunTelvanix(filter_args, env, &explanation);
  explanation.Print(code);
  return code;
}

}  // namespace filter
