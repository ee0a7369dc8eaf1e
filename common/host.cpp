// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/host.h"

#include <algorithm>
#include <optional>

#include "common/fbb_conf.h"
#include "common/short_string.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/path.h"

namespace common {

namespace {

// The BBS's home field behind the record in a held header.
constexpr std::size_t kHeldHomeWidth = 41;

// What the BBS on Linux takes when its configuration leaves a key out.
constexpr char kDefaultData[] = "/var/ax25/fbb";
constexpr char kDefaultMessages[] = "/var/ax25/fbb/mail";
constexpr char kDefaultPg[] = "/usr/lib/x86_64-linux-gnu/fbb/pg";
constexpr char kDefaultTool[] = "/usr/lib/x86_64-linux-gnu/fbb/tool";
constexpr char kDefaultFilter[] = "/usr/lib/x86_64-linux-gnu/fbb/filter";

// A directory of the configuration as a directory path of the suite: any
// trailing slashes replaced by one backslash.
std::string AsDirectory(std::string dir) {
  while (!dir.empty() && dos::IsSeparator(dir.back())) {
    dir.pop_back();
  }
  return Cut(dir + "\\");
}

// The part store and the finished directory below the mail directory, named
// as the hold processor creates them.
void SetHoldArea(Host* host) {
  host->part_dir = Cut(host->mail_dir + "7plus\\");
  host->finished_dir = Cut(host->part_dir + "finished\\");
}

Host LinuxHost(const FbbConf& conf, const RecordLayout& layout) {
  Host host;
  host.kind = HostKind::kLinux;
  host.home = AsDirectory(conf.Value("data").value_or(kDefaultData));
  host.dirmes = Cut(host.home + "dirmes.sys");
  host.mail_dir =
      AsDirectory(conf.Value("messages").value_or(kDefaultMessages));
  SetHoldArea(&host);
  host.import_file =
      Cut(conf.Value("import").value_or(host.mail_dir + "mail.in"));
  host.pg_dir = AsDirectory(conf.Value("pg").value_or(kDefaultPg));
  host.tool_dir = AsDirectory(conf.Value("tdir").value_or(kDefaultTool));
  host.filter_dir = AsDirectory(conf.Value("fdir").value_or(kDefaultFilter));
  // The first word of the value, cut to a callsign's width.
  const std::string sysop = conf.Value("sysop").value_or("");
  const std::size_t start = sysop.find_first_not_of(" \t");
  if (start != std::string::npos) {
    host.sysop =
        Cut(sysop.substr(start, sysop.find_first_of(" \t", start) - start),
            layout.recipient_width - 1);
  }
  host.layout = layout;
  host.held = HeldLayoutFor(layout, false);
  return host;
}

}  // namespace

std::string BbsHome(const dos::Environment& env) {
  std::string home = Cut(dos::GetEnv(env, "FBB"));
  if (home.empty()) return "\\FBB\\";
  if (home.back() != '\\') home = Cut(home + "\\");
  return home;
}

RecordLayout DosRecordLayout() { return RecordLayout(); }

RecordLayout WideRecordLayout() {
  constexpr std::size_t kWider = 3 * 4;  // number, size and date: 8, not 4
  RecordLayout r;
  r.record_size = 222;
  r.number_width = 8;
  r.route_offset += kWider;
  r.sender_offset += kWider;
  r.recipient_offset += kWider;
  r.bid_offset += kWider;
  r.title_offset += kWider;
  return r;
}

HeldLayout HeldLayoutFor(const RecordLayout& record, bool text_fields) {
  HeldLayout held;
  held.record = record;
  held.text_fields = text_fields;
  const std::size_t used = record.record_size + kHeldHomeWidth;
  held.text_overrun = used > held.header_size ? used - held.header_size : 0;
  return held;
}

Host DosHost(const dos::Environment& env) {
  Host host;
  host.home = BbsHome(env);
  host.dirmes = Cut(host.home + "system\\dirmes.sys");
  host.mail_dir = Cut(host.home + "mail\\");
  SetHoldArea(&host);
  host.import_file = Cut(host.home + "mail.in");
  host.held = HeldLayoutFor(host.layout, true);
  return host;
}

RecordLayout MachineRecordLayout(const dos::Environment& env) {
  const std::string chosen = dos::GetEnv(env, "FBBRECORDS");
  if (chosen == "194") return DosRecordLayout();
  if (chosen == "222") return WideRecordLayout();
  return sizeof(long) == 8 ? WideRecordLayout() : DosRecordLayout();
}

bool FbbNamesHome(const dos::Environment& env) {
  const std::string fbb = dos::GetEnv(env, "FBB");
  if (fbb.empty()) return false;
  std::uint8_t attributes = 0;
  if (dos::GetAttributes(fbb, &attributes) != dos::kOk) return true;
  return (attributes & dos::kAttrDirectory) != 0;
}

HostChoice ChooseHost(const dos::Environment& env) {
  HostChoice choice;
  const std::string fbb = dos::GetEnv(env, "FBB");
  if (FbbNamesHome(env)) {
    choice.host = DosHost(env);
    choice.reason = "FBB names the BBS home";
  } else {
    const FbbConfFound found = FindFbbConf(env);
    choice.fbb_conf = found.path;
    const std::string why =
        fbb.empty() ? "FBB is unset"
                    : "FBB names the file " + fbb + ", not a BBS home";
    std::optional<FbbConf> conf = FbbConf::Read(found.path);
    choice.fbb_conf_read = conf.has_value();
    if (conf) {
      choice.host = LinuxHost(*conf, MachineRecordLayout(env));
      const std::size_t slash = found.path.find_last_of("/\\");
      if (slash != std::string::npos) {
        choice.host.config_dir = found.path.substr(0, slash + 1);
      }
      choice.reason = why + "; fbb.conf from " + found.named_by;
    } else {
      // Without the BBS's configuration nothing tells where the BBS on
      // Linux keeps its files: the DOS layout as with FBB unset.
      // DosHost reads FBB alone: without it, the home "\\FBB\\".
      choice.host = DosHost(dos::Environment());
      choice.reason =
          why + "; fbb.conf (from " + found.named_by + ") cannot be read";
    }
  }
  choice.host.env_import_file = Cut(dos::GetEnv(env, "MAILIN"));
  return choice;
}

Host ResolveHost(const dos::Environment& env) { return ChooseHost(env).host; }

std::string ShownPath(HostKind kind, std::string_view path) {
  std::string shown = HostFormPath(kind, path);
  if (shown.empty()) return shown;
  if (kind == HostKind::kDos) {
    // The host path beside it, with the names as they are on the disk.
    const std::string host = dos::Resolve(shown).path;
    if (!host.empty() && host != shown) shown += " (" + host + ")";
    return shown;
  }
  std::uint8_t attributes = 0;
  if (shown.back() != '/' &&
      dos::GetAttributes(std::string(path), &attributes) == dos::kOk) {
    // An existing file: resolving matched its name as it is on the disk.
    const std::size_t slash = shown.rfind('/');
    shown = shown.substr(0, slash == std::string::npos ? 0 : slash + 1) +
            dos::HostBaseName(dos::Resolve(path).path);
  }
  return shown;
}

std::string HostFormPath(HostKind kind, std::string_view path) {
  std::string shown(path);
  if (kind == HostKind::kDos) return shown;
  shown.erase(0, dos::DriveLength(shown));
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return shown;
}

std::string LayoutLine(const HostChoice& choice) {
  if (choice.host.kind == HostKind::kLinux) {
    return "BBS layout: Linux, from " + choice.fbb_conf + " (" + choice.reason +
           ")";
  }
  return "BBS layout: DOS, below " + choice.host.home + " (" + choice.reason +
         ")";
}

bool IsBbsImportFile(const Host& host, const std::string& path) {
  for (const std::string& import :
       {host.import_file, host.env_import_file, Cut(host.home + "mail.in")}) {
    if (!import.empty() && dos::SameFile(path, import)) return true;
  }
  return false;
}

}  // namespace common
