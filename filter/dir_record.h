// SPDX-License-Identifier: GPL-3.0-or-later
// The message's record in the BBS message directory: its title, BID, @ field
// and addressee. The filter reads the fields it knows and leaves every other
// byte as it is.
#ifndef FILTER_DIR_RECORD_H_
#define FILTER_DIR_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/host.h"
#include "dos/file.h"
#include "filter/effects.h"

namespace filter {

// The text of a field: its bytes up to the first zero byte, or the whole
// width when it has none.
std::string FieldText(const std::vector<std::uint8_t>& record,
                      std::size_t offset, std::size_t width);

class DirRecord {
 public:
  explicit DirRecord(const common::Host& host)
      : host_(host), bytes_(host.layout.record_size, 0) {}

  // Reads record `number` from the message directory file. A file that
  // cannot be opened leaves the record as it was (zeros before any read);
  // once it is open, a failure to reach or read the whole record, or a
  // negative number, is fatal (dos::Fatal).
  void Read(std::int16_t number);
  // Gives the record's bytes (`host.layout.record_size` of them) for a
  // message that has no record in the file (a held message the explain mode
  // reads): Read then keeps them.
  void Give(std::vector<std::uint8_t> bytes);
  // Writes `text`, cut to the width of the @ field less one, and a zero byte
  // into the @ field of record `number`, here and on disk, after reading the
  // record again: no other byte changes, and the file is left alone unless
  // the whole record is there. Failing to open, reach, read or write the
  // record is fatal (dos::Fatal). The write goes through `effects`. A record
  // given for a held message (Give) stands for the message's own record,
  // whose number is not known: nothing is written, and false says so.
  bool WriteRoute(std::int16_t number, const std::string& text,
                  Effects& effects);

  std::string route() const {
    return Field(host_.layout.route_offset, host_.layout.route_width);
  }
  std::string recipient() const {
    return Field(host_.layout.recipient_offset, host_.layout.recipient_width);
  }
  std::string bid() const {
    return Field(host_.layout.bid_offset, host_.layout.bid_width);
  }
  std::string title() const {
    return Field(host_.layout.title_offset, host_.layout.title_width);
  }
  bool read_once() const { return read_once_; }
  // Where the BBS keeps its files, the message directory among them.
  const common::Host& host() const { return host_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  // Reads record `number` of the open file; fatal when it is not there whole.
  std::vector<std::uint8_t> ReadFrom(dos::File& file,
                                     std::int16_t number) const;
  std::string Field(std::size_t offset, std::size_t width) const {
    return FieldText(bytes_, offset, width);
  }

  const common::Host& host_;
  std::vector<std::uint8_t> bytes_;
  bool read_once_ = false;
  bool given_ = false;
};

}  // namespace filter

#endif  // FILTER_DIR_RECORD_H_
