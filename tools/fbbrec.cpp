// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fbbrec.h"

#include <cstdint>
#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "common/host.h"
#include "common/record_bytes.h"
#include "dos/error.h"
#include "dos/file.h"

namespace tools {

namespace {

// Carries out one command line: writes or reads one fixed-size record, lists them all, or writes
// or reads a held message file. RunFbbrec hands the arguments to Command, where ChooseLayout takes
// off the option and picks the layout that every later step gets its sizes from. Fields are
// checked against those widths before a file is opened, so a refused value leaves the file as it
// was. Errors travel as exceptions, UsageError for the arguments and dos::Fatal for files, and
// RunFbbrec turns them into exit codes.
constexpr char kUsage[] =
    "usage: fbbrec [--layout dos|linux] record FILE INDEX [FIELD=VALUE...]\n"
    "       fbbrec [--layout dos|linux] held FILE [FIELD=VALUE...] <TEXT\n"
    "       fbbrec [--layout dos|linux] show FILE INDEX\n"
    "       fbbrec [--layout dos|linux] list FILE\n"
    "       fbbrec [--layout dos|linux] text FILE\n"
    "       fbbrec [--layout dos|linux] layout\n"
    "FIELDs: type status number route from to bid title\n";

// Bad arguments, or a value that the record cannot hold.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The held layout of the layout named, or of the environment's host.
common::HeldLayout ChooseLayout(std::vector<std::string>& args,
                                const dos::Environment& env) {
  // The option counts only as the first argument; without it `args` stays as it is.
  if (args.empty() || args[0] != "--layout")
    return common::ResolveHost(env).held;
  if (args.size() < 2) throw UsageError("--layout needs dos or linux");
  const std::string name = args[1];
  // Both words go, so that callers find the command at args[0] and the file at args[1] with or
  // without the option.
  args.erase(args.begin(), args.begin() + 2);
  if (name == "dos") return common::DosHost(env).held;
  if (name == "linux") {
    return common::HeldLayoutFor(common::MachineRecordLayout(env), false);
  }
  throw UsageError("unknown layout '" + name + "' (dos or linux)");
}

// Takes decimal digits only, so a sign or a space is refused. With width 4 the largest value is
// 2147483647.
std::uint64_t ParseNumber(const std::string& what, const std::string& text,
                          std::size_t width) {
  // The BBS's numbers are signed: the top bit of the width stays clear.
  const std::uint64_t limit =
      width >= 8 ? INT64_MAX : (std::uint64_t{1} << (8 * width - 1)) - 1;
  std::uint64_t n = 0;
  // Without this check the loop would not run and "number=" would pass as 0.
  if (text.empty()) throw UsageError(what + ": no number");
  for (char c : text) {
    if (c < '0' || c > '9')
      throw UsageError(what + ": '" + text + "' is no number");
    // Tested before multiplying, so `n` cannot wrap. With width 4 and n = 214748364, a last digit
    // 7 gives (2147483647 - 7) / 10 = 214748364 and passes; a digit 8 gives 214748363 and is
    // refused.
    if (n > (limit - (c - '0')) / 10) {
      throw UsageError(what + ": " + text + " does not fit in " +
                       std::to_string(width) + " bytes");
    }
    n = n * 10 + (c - '0');
  }
  return n;
}

void SetText(std::string* field, const std::string& name,
             const std::string& value, std::size_t width) {
  // A value of exactly `width` bytes passes, which leaves no zero byte after it in the record.
  if (value.size() > width) {
    throw UsageError(name + ": '" + value + "' is longer than " +
                     std::to_string(width) + " bytes");
  }
  *field = value;
}

// An empty value, as in "type=", stores a zero byte, which Char shows as nothing.
void SetChar(char* field, const std::string& name, const std::string& value) {
  if (value.size() > 1)
    throw UsageError(name + ": one character, not '" + value + "'");
  *field = value.empty() ? '\0' : value[0];
}

// The FIELD=VALUE arguments; `title_width` is the record's or the held
// header's.
common::RecordFields ParseFields(const std::vector<std::string>& args,
                                 const common::RecordLayout& r,
                                 std::size_t title_width) {
  // Starts afresh, never from a record already in the file: fields not named keep their initial
  // values, and a field named twice takes the last value.
  common::RecordFields f;
  for (const std::string& arg : args) {
    // Splits at the first '=', so "title=a=b" sets the title to "a=b".
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos)
      throw UsageError("not FIELD=VALUE: '" + arg + "'");
    const std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
    if (name == "type")
      SetChar(&f.type, name, value);
    else if (name == "status")
      SetChar(&f.second_code, name, value);
    else if (name == "number")
      f.number = ParseNumber(name, value, r.number_width);
    else if (name == "route")
      SetText(&f.route, name, value, r.route_width);
    else if (name == "from")
      SetText(&f.sender, name, value, r.sender_width);
    else if (name == "to")
      SetText(&f.recipient, name, value, r.recipient_width);
    else if (name == "bid")
      SetText(&f.bid, name, value, r.bid_width);
    else if (name == "title")
      SetText(&f.title, name, value, title_width);
    else
      throw UsageError("unknown field '" + name + "'");
  }
  return f;
}

// The 4-byte limit keeps an index at or below 2147483647, so its product with the record size
// stays well inside 64 bits in WriteRecord.
std::size_t ParseIndex(const std::string& text) {
  return static_cast<std::size_t>(ParseNumber("INDEX", text, 4));
}

std::string ReadWhole(const std::string& path) {
  dos::File file;
  dos::Check(file.Open(path, dos::Access::kRead));
  std::string bytes;
  char buf[4096];
  std::size_t got = 0;
  // A short read is not taken as the end; only a read of zero bytes stops the loop.
  do {
    dos::Check(file.Read(buf, sizeof buf, &got));
    bytes.append(buf, got);
  } while (got > 0);
  dos::Check(file.Close());
  return bytes;
}

// Writes `bytes` at `offset` of the file (made when missing), zero bytes
// filling any gap between its end and the offset; nothing else changes.
void WriteAt(const std::string& path, std::int64_t offset,
             const std::string& bytes) {
  dos::File file;
  int code = file.Open(path, dos::Access::kReadWrite);
  // Only a missing file is created; any other failure to open goes on to Check.
  if (code == dos::kFileNotFound) code = file.Create(path);
  dos::Check(code);
  std::int64_t size = 0;
  dos::Check(file.Size(&size));
  // With 194-byte records, writing record 3 (offset 582) to a file of 388 bytes first adds 194
  // zero bytes, which become record 2.
  if (size < offset) {
    dos::Check(file.Seek(size));
    dos::Check(file.Write(std::string(offset - size, '\0')));
  }
  dos::Check(file.Seek(offset));
  dos::Check(file.Write(bytes));
  // Checked like the writes, so that a failure on closing is reported too.
  dos::Check(file.Close());
}

void WriteNew(const std::string& path, const std::string& bytes) {
  dos::File file;
  dos::Check(file.Create(path));
  dos::Check(file.Write(bytes));
  dos::Check(file.Close());
}

// A field as one line can show it: control bytes in caret notation.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and pass for a control byte below
    // 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += '^';
      // Flipping bit 0x40 gives the caret letter: 0x0D becomes 'M' (^M) and 0x7F becomes '?' (^?).
      out += static_cast<char>(u ^ 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Char(char c) { return c == '\0' ? "" : Shown(std::string(1, c)); }

// The names are those that ParseFields accepts, so a line without caret notation can be given back
// as an argument.
void Show(const common::RecordFields& f, std::ostream& out) {
  out << "type=" << Char(f.type) << "\nstatus=" << Char(f.second_code)
      << "\nnumber=" << f.number << "\nroute=" << Shown(f.route)
      << "\nfrom=" << Shown(f.sender) << "\nto=" << Shown(f.recipient)
      << "\nbid=" << Shown(f.bid) << "\ntitle=" << Shown(f.title) << "\n";
}

std::string Line(const common::RecordFields& f) {
  return "number=" + std::to_string(f.number) + " type=" + Char(f.type) +
         " status=" + Char(f.second_code) + " from=" + Shown(f.sender) +
         " to=" + Shown(f.recipient) + " route=" + Shown(f.route) +
         " bid=" + Shown(f.bid) + " title=" + Shown(f.title);
}

void List(const std::string& bytes, const common::RecordLayout& r,
          std::ostream& out) {
  const std::size_t size = r.record_size;
  // Only a warning: the whole records are still listed and the bytes left over are skipped. 776
  // bytes read as 222-byte records give the warning and records 0 to 2. An empty file prints
  // nothing.
  if (bytes.size() % size != 0) {
    out << "warning: not a whole number of " << size << "-byte records\n";
  }
  for (std::size_t i = 0; (i + 1) * size <= bytes.size(); ++i) {
    const common::RecordFields f = common::ReadRecordFields(
        std::string_view(bytes).substr(i * size, size), r);
    // Record 0 is no message: its number field holds the last message number, and its other fields
    // are not shown.
    if (i == 0) {
      out << "rec 0: last number " << f.number << "\n";
    } else {
      out << "rec " << i << ": " << Line(f) << "\n";
    }
  }
}

// The sizes and offsets of the layout, for a script that must look at raw
// bytes: one name=value a line.
void ShowLayout(const common::HeldLayout& held, std::ostream& out) {
  const common::RecordLayout& r = held.record;
  // Scripts look these names up, so they are part of the output format. They follow the FIELD
  // words (status, from, to), not the struct's member names.
  const std::pair<const char*, std::size_t> rows[] = {
      {"record_size", r.record_size},
      {"type_offset", r.type_offset},
      {"status_offset", r.second_code_offset},
      {"number_offset", r.number_offset},
      {"number_width", r.number_width},
      {"route_offset", r.route_offset},
      {"route_width", r.route_width},
      {"from_offset", r.sender_offset},
      {"from_width", r.sender_width},
      {"to_offset", r.recipient_offset},
      {"to_width", r.recipient_width},
      {"bid_offset", r.bid_offset},
      {"bid_width", r.bid_width},
      {"title_offset", r.title_offset},
      {"title_width", r.title_width},
      {"held_header_size", held.header_size},
      {"held_title_width", held.title_width},
      {"held_text_overrun", held.text_overrun},
  };
  for (const auto& [name, value] : rows) out << name << "=" << value << "\n";
}

// The counts include the command itself. The empty message makes RunFbbrec print the usage text
// alone.
void Need(const std::vector<std::string>& args, std::size_t at_least,
          std::size_t at_most) {
  if (args.size() < at_least || args.size() > at_most) throw UsageError("");
}

// The FIELD=VALUE arguments from `first` on.
std::vector<std::string> FieldArgs(const std::vector<std::string>& args,
                                   std::size_t first) {
  // `first` must not be past the end of `args`; callers rely on an earlier Need for that.
  return std::vector<std::string>(args.begin() + first, args.end());
}

// record FILE INDEX [FIELD=VALUE...]
void WriteRecord(const std::vector<std::string>& args,
                 const common::RecordLayout& r) {
  Need(args, 3, SIZE_MAX);
  const std::size_t index = ParseIndex(args[2]);
  const common::RecordFields f =
      ParseFields(FieldArgs(args, 3), r, r.title_width);
  // Both factors are widened before the multiplication, so the offset is computed in 64 bits.
  WriteAt(args[1],
          static_cast<std::int64_t>(index) *
              static_cast<std::int64_t>(r.record_size),
          common::RecordBytes(f, r));
}

// held FILE [FIELD=VALUE...], the text from `in`.
void WriteHeld(const std::vector<std::string>& args,
               const common::HeldLayout& held, std::istream& in) {
  // Command has already made sure of args[1]. The title is held to the held header's width, which
  // can differ from the record's.
  const common::RecordFields f =
      ParseFields(FieldArgs(args, 2), held.record, held.title_width);
  // Stream buffer iterators keep every byte, where formatted input would skip spaces and line
  // ends.
  const std::string text{std::istreambuf_iterator<char>(in),
                         std::istreambuf_iterator<char>()};
  WriteNew(args[1], common::HeldFileBytes(f, text, held));
}

// show FILE INDEX
void ShowRecord(const std::vector<std::string>& args,
                const common::RecordLayout& r, std::ostream& out) {
  Need(args, 3, 3);
  const std::size_t index = ParseIndex(args[2]);
  const std::string bytes = ReadWhole(args[1]);
  // The record's last byte must be in the file too: index 1 of 194-byte records needs at least 388
  // bytes.
  if ((index + 1) * r.record_size > bytes.size()) {
    throw UsageError("no whole record " + args[2] + " in " + args[1]);
  }
  Show(common::ReadRecordFields(
           std::string_view(bytes).substr(index * r.record_size), r),
       out);
}

// `args` is a copy because ChooseLayout shortens it, while RunFbbrec still needs the full list for
// FileOf.
void Command(std::vector<std::string> args, const dos::Environment& env,
             std::istream& in, std::ostream& out) {
  const common::HeldLayout held = ChooseLayout(args, env);
  // The one command without a file, so it must come before the check for two arguments.
  if (args.size() == 1 && args[0] == "layout") {
    ShowLayout(held, out);
    return;
  }
  Need(args, 2, SIZE_MAX);
  const std::string& command = args[0];
  if (command == "record") {
    WriteRecord(args, held.record);
  } else if (command == "held") {
    WriteHeld(args, held, in);
  } else if (command == "show") {
    ShowRecord(args, held.record, out);
  } else if (command == "list") {
    Need(args, 2, 2);
    List(ReadWhole(args[1]), held.record, out);
  } else if (command == "text") {
    Need(args, 2, 2);
    // Written raw, without Shown, so control bytes and line ends come out as they are.
    out << common::HeldText(ReadWhole(args[1]), held);
  } else {
    throw UsageError("unknown command '" + command + "'");
  }
}

// The file a command works on, for its error message.
std::string FileOf(const std::vector<std::string>& args) {
  // Looks at the arguments as given, where "--layout NAME" moves the file from place 1 to place 3.
  const std::size_t at = !args.empty() && args[0] == "--layout" ? 3 : 1;
  return at < args.size() ? args[at] : "";
}

}  // namespace

int RunFbbrec(const std::vector<std::string>& args, const dos::Environment& env,
              std::istream& in, std::ostream& out, std::ostream& err) {
  // Host paths as given: nothing is put below a DOSROOT.
  dos::Environment host_env = env;
  host_env.erase("DOSROOT");
  // Declared outside the try block so that it lasts for the whole command, including its file
  // calls.
  dos::EnvironmentScope scope(host_env);
  try {
    Command(args, host_env, in, out);
    return kFbbrecOk;
  } catch (const UsageError& e) {
    if (*e.what() != '\0') err << "fbbrec: " << e.what() << "\n";
    err << kUsage;
    return kFbbrecUsage;
  } catch (const dos::Fatal& e) {
    err << "fbbrec: " << FileOf(args) << ": DOS error " << e.code() << "\n";
    return kFbbrecFileError;
  }
}

}  // namespace tools
