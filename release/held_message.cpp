#include "release/held_message.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/held_header.h"
#include "common/hold_area.h"
#include "common/import_message.h"
#include "common/part_file.h"
#include "common/short_string.h"
#include "common/text_file.h"
#include "dos/directory.h"
#include "dos/error.h"
#include "dos/file.h"
#include "release/failure.h"

namespace release {

namespace {

// Runs a read of the held file; a read error becomes a Failure that names it.
template <typename F>
auto Guarded(const std::string& name, F read) {
  try {
    return read();
  } catch (const dos::Fatal& error) {
    throw Failure("read", name, error.code());
  }
}

// Reads a held file from its start, as often as needed.
class HeldReader {
 public:
  HeldReader(const common::Host& host, const std::string& name)
      : host_(host), name_(name), path_(common::Cut(host.mail_dir + name)) {
    CheckStep(file_.Open(path_, dos::Access::kRead), "read", name_);
  }

  // Starts again at the header and gives it; the body follows.
  common::HeldHeader Header() {
    CheckStep(file_.Seek(0), "read", name_);
    reader_.emplace(file_);
    first_line_ = true;
    return Guarded(
        name_, [&] { return common::ReadHeldHeader(*reader_, host_.held); });
  }

  // The next line of the body; the first as the BBS received it (see
  // MendHeldText), so that it is matched and re-imported whole.
  bool NextLine(std::string* line) {
    const bool read = Guarded(name_, [&] {
      return reader_->ReadLine(line, common::kShortStringMax,
                               common::LongLine::kDrop);
    });
    if (read && first_line_) {
      *line = common::Cut(common::MendHeldText(host_.held, *line));
    }
    first_line_ = false;
    return read;
  }

  bool Carries(std::string_view chosen) {
    Header();
    std::string line;
    while (NextLine(&line)) {
      if (LineCarries(line, chosen)) return true;
    }
    return false;
  }

  // Closes and deletes the held file.
  void Delete() {
    reader_.reset();
    file_.Close();
    CheckStep(dos::Erase(path_), "delete", name_);
  }

  // Closes the held file and renames it to its kept name.
  void Keep() {
    reader_.reset();
    file_.Close();
    CheckStep(dos::Rename(path_, common::Cut(host_.mail_dir + KeptName(name_))),
              "keep", name_);
  }

 private:
  const common::Host& host_;
  bool first_line_ = true;
  std::string name_;
  std::string path_;
  dos::File file_;
  std::optional<common::TextReader> reader_;
};

// Writes the whole re-import and gives the header it was made from; the
// first failed write is thrown.
common::HeldHeader WriteReimport(HeldReader& held, dos::File& import,
                                 const std::string& import_name,
                                 const std::string& routing_line) {
  const common::HeldHeader header = held.Header();
  common::ImportHeader to_bbs;
  to_bbs.type = header.type;
  to_bbs.to = header.recipient;
  to_bbs.at = header.route;
  to_bbs.from = header.sender;
  to_bbs.bid = header.bid;
  common::ImportWriter writer(import);
  CheckStep(writer.Header(to_bbs), "write", import_name);
  CheckStep(writer.Line(header.title), "write", import_name);
  CheckStep(writer.Line(routing_line), "write", import_name);
  std::string line;
  while (held.NextLine(&line)) {
    CheckStep(writer.Line(line), "write", import_name);
  }
  CheckStep(writer.End(), "write", import_name);
  return header;
}

// Takes an unfinished message out of the import file again, so that it does
// not run into whatever is appended next: the file is cut back to `size`
// bytes, or erased when this run created it.
void CutBack(const std::string& import_name, std::int64_t size, bool created) {
  if (created) {
    dos::Erase(import_name);
    return;
  }
  dos::File file;
  if (file.Open(import_name, dos::Access::kReadWrite) == dos::kOk) {
    file.Truncate(size);
    file.Close();
  }
}

// Appends the held message to the import file and gives its BID.
std::string AppendToImport(const common::Host& host, HeldReader& held,
                           const std::string& routing_line) {
  const std::string& import_name = host.import_file;
  dos::File import;
  bool created = false;
  CheckStep(common::OpenForAppend(import_name, &import, true, &created), "open",
            import_name);
  std::int64_t start = 0;
  CheckStep(import.Tell(&start), "open", import_name);
  try {
    const common::HeldHeader header =
        WriteReimport(held, import, import_name, routing_line);
    CheckStep(import.Close(), "write", import_name);
    return header.bid;
  } catch (const Failure&) {
    import.Close();
    CutBack(import_name, start, created);
    throw;
  }
}

}  // namespace

std::string KeptName(const std::string& name) {
  return common::Cut(common::WithExtension(name, common::kKeptExtension));
}

bool LineCarries(std::string_view line, std::string_view chosen) {
  return common::IsStartLine(line) &&
         line.find(chosen) != std::string_view::npos;
}

std::optional<std::string> ReleaseHeld(const common::Host& host,
                                       const std::string& name,
                                       const std::string& chosen,
                                       const std::string& routing_line) {
  HeldReader held(host, name);
  if (!held.Carries(chosen)) return std::nullopt;
  std::string bid = AppendToImport(host, held, routing_line);
  if (host.kind == common::HostKind::kLinux) {
    held.Keep();
  } else {
    held.Delete();
  }
  return bid;
}

bool KillHeld(const common::Host& host, const std::string& name,
              const std::string& chosen) {
  HeldReader held(host, name);
  if (!held.Carries(chosen)) return false;
  held.Delete();
  return true;
}

}  // namespace release
