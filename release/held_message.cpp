// SPDX-License-Identifier: GPL-3.0-or-later
#include "release/held_message.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/held_header.h"
#include "common/hold_area.h"
#include "common/import_message.h"
#include "common/part_file.h"
#include "common/piece_writer.h"
#include "common/plain_name.h"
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
    body_.reset();
    reader_.emplace(file_);
    common::HeldHeader header = Guarded(
        name_, [&] { return common::ReadHeldHeader(*reader_, host_.held); });
    body_.emplace(*reader_, host_.held);
    return header;
  }

  // The next line of the body; the first as the BBS received it (see
  // common::HeldBodyReader), so that it is matched and re-imported whole.
  bool NextLine(std::string* line) {
    return Guarded(name_, [&] { return body_->NextLine(line); });
  }

  bool Carries(std::string_view chosen) {
    Header();
    std::string line;
    while (NextLine(&line)) {
      if (common::LineCarries(line, chosen)) return true;
    }
    return false;
  }

  // Closes and deletes the held file; gives the DOS error.
  int Delete() {
    body_.reset();
    reader_.reset();
    (void)file_.Close();  // read only
    return dos::Erase(path_);
  }

  // Closes the held file and renames it to its kept name.
  int Keep() {
    body_.reset();
    reader_.reset();
    (void)file_.Close();  // read only
    return dos::Rename(path_, common::Cut(host_.mail_dir + KeptName(name_)));
  }

 private:
  const common::Host& host_;
  std::string name_;
  std::string path_;
  dos::File file_;
  std::optional<common::TextReader> reader_;
  std::optional<common::HeldBodyReader> body_;  // after the header of reader_
};

// Writes the whole re-import in pieces of bounded size and gives the header
// it was made from; the first failed write is thrown. Every line but the end
// mark is made safe for the import file, as the import-message writer does.
common::HeldHeader WriteReimport(const common::Host& host, HeldReader& held,
                                 common::PieceWriter& writer,
                                 const std::string& import_name,
                                 const std::string& routing_line) {
  common::ImportLines<common::PieceWriter> message(writer);
  const auto line = [&](std::string_view text) {
    CheckStep(message.Line(text), "write", import_name);
  };
  const common::HeldHeader header = held.Header();
  // A field left out gets the BBS's own: a new BID, its default area.
  CheckStep(message.Header({header, ReimportsField(host, header.route),
                            ReimportsField(host, header.bid)}),
            "write", import_name);
  line(header.title);
  line(routing_line);
  std::string text;
  while (held.NextLine(&text)) line(text);
  CheckStep(message.End(), "write", import_name);
  CheckStep(writer.Flush(), "write", import_name);
  return header;
}

// One re-import appended to the import file, which stays open until the
// held copy is gone, so that the message can be taken out again.
class Reimport {
 public:
  explicit Reimport(const common::Host& host)
      : host_(host), import_name_(host.import_file), writer_(import_) {}
  ~Reimport() { (void)import_.Close(); }  // when a failure passes through

  // Appends the held message and forces it to the disk, so that the held
  // copy may go: a power cut after that leaves the message in the import
  // file, never in neither. Gives its BID. A failure takes back what was
  // written and is thrown.
  std::string Append(HeldReader& held, const std::string& routing_line) {
    // Never through a link: the import file is the BBS's own.
    CheckStep(common::OpenForAppend(import_name_, &import_, true, &created_,
                                    dos::Links::kRefuse),
              "open", import_name_);
    try {
      CheckStep(writer_.Begin(), "open", import_name_);
      const std::string bid =
          WriteReimport(host_, held, writer_, import_name_, routing_line).bid;
      CheckStep(import_.Commit(), "write", import_name_);
      return bid;
    } catch (const Failure&) {
      TakeBack();
      throw;
    }
  }

  // Takes the message out of the import file again (not what another run
  // appended behind it); an import file this step created and left empty
  // goes.
  void TakeBack() {
    writer_.CutBack();
    std::int64_t size = -1;
    const bool empty = import_.Size(&size) == dos::kOk && size == 0;
    (void)import_.Close();  // the failure is what counts
    if (created_ && empty) (void)dos::Erase(import_name_);
  }

  // The message reached the disk at the commit, and its held copy is gone:
  // nothing a failing close could report changes that.
  void Close() { (void)import_.Close(); }

 private:
  const common::Host& host_;
  const std::string& import_name_;
  dos::File import_;
  common::PieceWriter writer_;
  bool created_ = false;
};

}  // namespace

bool ReimportsField(const common::Host& host, std::string_view value) {
  return !value.empty() || host.kind != common::HostKind::kLinux;
}

std::string KeptName(const std::string& name) {
  return common::Cut(common::WithExtension(name, common::kKeptExtension));
}

std::optional<std::string> ReleaseHeld(
    const common::Host& host, const std::string& name,
    const std::string& chosen, const std::string& routing_line,
    const std::function<bool(const std::string& bid)>& announce) {
  HeldReader held(host, name);
  if (!held.Carries(chosen)) return std::nullopt;
  Reimport reimport(host);
  std::string bid = reimport.Append(held, routing_line);
  if (!announce(bid)) {
    // The BBS would not hear of the import and drop it as a duplicate of
    // the held message: the held copy stays, and the import goes.
    reimport.TakeBack();
    throw Failure("write", "the standard output", dos::kWriteError);
  }
  const bool keep = host.kind == common::HostKind::kLinux;
  const int rc = keep ? held.Keep() : held.Delete();
  // A held copy that is gone already (erased by hand, or by an age pass
  // that did not wait for the hold area's lock) is as good as deleted: the
  // message is in the import file, and only there.
  if (rc != dos::kOk && rc != dos::kFileNotFound && rc != dos::kPathNotFound) {
    // The held copy stays: the message must not stay in the import file
    // too, or the next release would import it a second time.
    reimport.TakeBack();
    throw Failure(keep ? "keep" : "delete", name, rc);
  }
  reimport.Close();
  return bid;
}

bool KillHeld(const common::Host& host, const std::string& name,
              const std::string& chosen) {
  HeldReader held(host, name);
  if (!held.Carries(chosen)) return false;
  CheckStep(held.Delete(), "delete", name);
  return true;
}

bool CarriedWithoutBid(const common::Host& host, const std::string& chosen) {
  for (const std::string& name : common::PlainFiles(
           common::Cut(host.mail_dir + common::kTakenHeldPattern))) {
    try {
      HeldReader held(host, name);
      if (held.Carries(chosen) && held.Header().bid.empty()) return true;
    } catch (const Failure&) {
      // Unreadable: the release step says so.
    }
  }
  return false;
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
