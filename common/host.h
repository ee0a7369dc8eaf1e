// SPDX-License-Identifier: GPL-3.0-or-later
// Where the BBS keeps its files and how its records are laid out. Resolved
// once at the start of a run (ResolveHost) and handed to the code that needs
// it. The programs write no path below the BBS and no record offset anywhere
// else.
#ifndef COMMON_HOST_H_
#define COMMON_HOST_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "dos/process.h"

namespace common {

// Every variable of the environment that the programs read: how they find
// the BBS, and DOSROOT, below which the platform layer puts rooted paths. A
// program that starts no other program needs no more of its environment
// (dos::HostEnvironment with these names); a new variable read anywhere
// belongs here.
inline constexpr std::string_view kHostVariables[] = {
    "CONFDIR", "DOSROOT", "FBB", "FBBCONF", "FBBRECORDS", "MAILIN"};

// The BBS home: FBB with a backslash appended when missing; "\FBB\" when FBB
// is unset or empty.
std::string BbsHome(const dos::Environment& env);

// Field offsets and widths of a message directory record (dirmes.sys). The
// defaults are the DOS layout.
struct RecordLayout {
  std::size_t record_size = 194;
  std::size_t type_offset = 0, second_code_offset = 1;  // one each
  std::size_t number_offset = 2, number_width = 4;      // little endian
  std::size_t route_offset = 21, route_width = 41;
  std::size_t sender_offset = 62, sender_width = 7;
  std::size_t recipient_offset = 69, recipient_width = 7;
  std::size_t bid_offset = 76, bid_width = 13;
  std::size_t title_offset = 89, title_width = 61;
};

// The record of the BBS built for DOS or a 32-bit machine: 194 bytes.
RecordLayout DosRecordLayout();
// The record of the BBS built for a 64-bit Linux machine: its three leading
// numbers take 8 bytes each, the strings follow 12 bytes later, 222 bytes in
// all.
RecordLayout WideRecordLayout();

// The 256-byte header of a held message (*.hld, *.H7P): a directory record
// followed by the BBS's 41-byte home field, then the text.
struct HeldLayout {
  RecordLayout record;  // where route, sender, addressee, BID and title lie
  std::size_t header_size = 256;
  std::size_t title_width = 60;  // the title is read without its last byte
  // The fields are read as text: a CR or Ctrl-Z ends a field there and the
  // next field is read from that byte on (the DOS programs' reading).
  // Otherwise every field is taken at its offset.
  bool text_fields = true;
  // Bytes at the start of the text that the BBS overwrites with zero bytes
  // because its record and home field do not fit in the header area (7 with
  // the 222-byte record).
  std::size_t text_overrun = 0;
};

// The held header that goes with a record layout; `text_fields` as above.
HeldLayout HeldLayoutFor(const RecordLayout& record, bool text_fields);

enum class HostKind {
  kDos,    // the layout below the BBS home of FBB
  kLinux,  // the BBS on Linux, read from its fbb.conf
};

struct Host {
  HostKind kind = HostKind::kDos;
  std::string home;          // always ends in a backslash
  std::string dirmes;        // message directory file
  std::string mail_dir;      // message files and held messages; ends in '\'
  std::string part_dir;      // the 7plus part store; ends in '\'
  std::string finished_dir;  // where finished files are assembled; ends in '\'
  std::string import_file;   // the BBS import file
  // The import file as the environment names it besides (MAILIN, exported
  // by Debian's start script); empty when unset.
  std::string env_import_file;
  std::string pg_dir;    // PG programs (empty under the DOS layout)
  std::string tool_dir;  // where CRON.SYS commands run (empty under DOS)
  // Where the BBS runs its message filter, m_filter (empty under DOS).
  std::string filter_dir;
  // The BBS's configuration directory, that of the fbb.conf read (CONFDIR
  // beside Debian's BBS), ending in '/'; empty under DOS. The files a
  // sysop edits (the filter's configuration, telvanix.txt, GESTOLA.CFG) are
  // also looked for there, after every other place.
  std::string config_dir;
  // Whom the filter's alarm goes to: "SYSOP" under the DOS layout; beside
  // the BBS on Linux the callsign its fbb.conf names as sysop (the key
  // "sysop"), since "SYSOP" is nobody's callsign there and the alarm would
  // never show among the sysop's new messages; "SYSOP" when the key is
  // missing.
  std::string sysop = "SYSOP";
  RecordLayout layout;
  HeldLayout held;
};

// The DOS layout: home from FBB, home + "system\dirmes.sys", home + "mail\",
// home + "mail\7plus\", home + "mail.in", 194-byte records, the held header
// read as text.
Host DosHost(const dos::Environment& env);

// Whether FBB names a BBS home: set, not empty, and not the name of an
// existing file that is no directory. Debian's start script exports FBB as
// the daemon's program (/usr/sbin/xfbbd), which every program the daemon
// starts inherits; a DOS BBS sets it to its home directory.
bool FbbNamesHome(const dos::Environment& env);

// The host a run works with. When FBB names a home (FbbNamesHome) the DOS
// layout. Else, when the BBS's configuration file (FindFbbConf) can be read,
// the BBS on Linux: its keys data, messages, import, pg and tdir give the
// directories (the BBS's built-in values where a key is missing); the home and
// dirmes.sys lie in the data directory, the held messages and the part store
// below the messages directory; the record layout is the machine's build
// (MachineRecordLayout). Without the file, the DOS layout. Paths are taken
// as the platform layer takes them, so a DOSROOT puts them below it.
Host ResolveHost(const dos::Environment& env);

// The host ResolveHost takes, with the configuration file it looked for and
// why, for the sysop's configuration check.
struct HostChoice {
  Host host;
  std::string fbb_conf;  // the BBS's configuration file looked for
  bool fbb_conf_read = false;
  // Why this layout, one line: "FBB names the BBS home",
  // "FBB names the file /usr/sbin/xfbbd, not a BBS home; fbb.conf from
  // CONFDIR", ...
  std::string reason;
};
HostChoice ChooseHost(const dos::Environment& env);
// A path as a sysop reads it: beside the BBS on Linux in host form ('/'
// throughout, without the drive that the platform layer's DOS form of a
// host directory puts in front, an existing file's name as it is on the
// disk); in the DOS layout as configured, with the host path it names beside
// it, in brackets, where that differs.
std::string ShownPath(HostKind kind, std::string_view path);
// A path in a text that reaches the BBS's users (a PG program's lines): in
// host form beside the BBS on Linux, as configured in the DOS layout, never
// with the machine's own path beside it.
std::string HostFormPath(HostKind kind, std::string_view path);

// The line that tells a sysop which layout was taken, from which fbb.conf
// or below which home, and why: "BBS layout: Linux, from ... (...)".
std::string LayoutLine(const HostChoice& choice);

// Whether `path` names a file the BBS takes messages in from: its import
// file, MAILIN, or "mail.in" in the home (dos::SameFile). Whatever is
// appended there comes back as a new message.
bool IsBbsImportFile(const Host& host, const std::string& path);

// The record layout of the BBS on this machine: the 222-byte record where
// the build's long has 8 bytes, else 194 bytes. FBBRECORDS set to 194 or 222
// chooses one whatever the build (for a BBS built for another machine);
// other values are not taken.
RecordLayout MachineRecordLayout(const dos::Environment& env);

}  // namespace common

#endif  // COMMON_HOST_H_
