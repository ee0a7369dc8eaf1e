#include "release/held_message.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/held_header.h"
#include "common/hold_area.h"
#include "common/import_message.h"
#include "common/part_file.h"
#include "common/piece_writer.h"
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
    // Never through a link: a held message is a file of the mail directory,
    // not whatever a link there names.
    CheckStep(file_.Open(path_, dos::Access::kRead, dos::Links::kRefuse),
              "read", name_);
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

  // Closes and deletes the held file; gives the DOS error.
  int Delete() {
    reader_.reset();
    (void)file_.Close();  // read only
    return dos::Erase(path_);
  }

  // Closes the held file and renames it to its kept name.
  int Keep() {
    reader_.reset();
    (void)file_.Close();  // read only
    return dos::Rename(path_, common::Cut(host_.mail_dir + KeptName(name_)));
  }

 private:
  const common::Host& host_;
  bool first_line_ = true;
  std::string name_;
  std::string path_;
  dos::File file_;
  std::optional<common::TextReader> reader_;
};

// Writes the whole re-import in pieces of bounded size and gives the header
// it was made from; the first failed write is thrown. Every line but the end
// mark is made safe for the import file, as the import-message writer does.
common::HeldHeader WriteReimport(HeldReader& held, common::PieceWriter& writer,
                                 const std::string& import_name,
                                 const std::string& routing_line) {
  const auto line = [&](std::string_view text) {
    CheckStep(writer.Line(common::ImportSafe(text)), "write", import_name);
  };
  const common::HeldHeader header = held.Header();
  line(common::HeaderLine({header, /*with_route=*/true, /*with_bid=*/true}));
  line(header.title);
  line(routing_line);
  std::string text;
  while (held.NextLine(&text)) line(text);
  CheckStep(writer.Line("/EX"), "write", import_name);
  CheckStep(writer.Flush(), "write", import_name);
  return header;
}

// Takes a message out of the import file again: the file is cut back to
// `size` bytes, or erased when this run created it.
void CutBack(const std::string& import_name, std::int64_t size, bool created) {
  if (created) {
    (void)dos::Erase(import_name);  // best effort: already failing
    return;
  }
  dos::File file;
  if (file.Open(import_name, dos::Access::kReadWrite) == dos::kOk) {
    (void)file.Truncate(size);
    (void)file.Close();
  }
}

// Where one re-import stands in the import file, to take it back.
struct Appended {
  std::string bid;
  std::int64_t start = 0;
  bool created = false;
};

// Appends the held message to the import file and forces it to the disk,
// so that the held copy may go: a power cut after that leaves the message in
// the import file, never in neither.
Appended AppendToImport(const common::Host& host, HeldReader& held,
                        const std::string& routing_line) {
  const std::string& import_name = host.import_file;
  dos::File import;
  Appended appended;
  CheckStep(
      common::OpenForAppend(import_name, &import, true, &appended.created),
      "open", import_name);
  common::PieceWriter writer(import);
  try {
    CheckStep(writer.Begin(), "open", import_name);
    CheckStep(import.Tell(&appended.start), "open", import_name);
    appended.bid = WriteReimport(held, writer, import_name, routing_line).bid;
    CheckStep(import.Commit(), "write", import_name);
    CheckStep(import.Close(), "write", import_name);
    return appended;
  } catch (const Failure&) {
    (void)import.Close();  // the failure is what counts
    CutBack(import_name, appended.start, appended.created);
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
  const Appended appended = AppendToImport(host, held, routing_line);
  const bool keep = host.kind == common::HostKind::kLinux;
  const int rc = keep ? held.Keep() : held.Delete();
  if (rc != dos::kOk) {
    // The held copy stays: the message must not stay in the import file
    // too, or the next release would import it a second time.
    CutBack(host.import_file, appended.start, appended.created);
    throw Failure(keep ? "keep" : "delete", name, rc);
  }
  return appended.bid;
}

bool KillHeld(const common::Host& host, const std::string& name,
              const std::string& chosen) {
  HeldReader held(host, name);
  if (!held.Carries(chosen)) return false;
  CheckStep(held.Delete(), "delete", name);
  return true;
}

bool CarriesChosen(const common::Host& host, const std::string& name,
                   const std::string& chosen) {
  HeldReader held(host, name);
  if (!held.Carries(chosen)) return false;
  const bool keep = host.kind == common::HostKind::kLinux;
  CheckStep(dos::CheckErasable(common::Cut(host.mail_dir + name)),
            keep ? "keep" : "delete", name);
  return true;
}

}  // namespace release
