// Where the BBS keeps its files and how its records are laid out. Resolved
// once at start and handed to the code that needs it.
#ifndef COMMON_HOST_H_
#define COMMON_HOST_H_

#include <cstddef>
#include <string>

#include "dos/process.h"

namespace common {

// The BBS home: FBB with a backslash appended when missing; "\FBB\" when FBB
// is unset or empty.
std::string BbsHome(const dos::Environment& env);

// Field offsets and widths of a message directory record; the held-message
// header shares route, addressee, BID and title with it.
struct RecordLayout {
  std::size_t record_size = 194;
  std::size_t route_offset = 21, route_width = 41;
  std::size_t sender_offset = 62, sender_width = 7;
  std::size_t to_offset = 69, to_width = 7;
  std::size_t bid_offset = 76, bid_width = 13;
  std::size_t title_offset = 89, title_width = 61;
};

struct Host {
  std::string home;         // always ends in a backslash
  std::string dirmes;       // message directory file
  std::string mail_dir;     // ends in a backslash
  std::string import_file;  // the BBS import file
  RecordLayout layout;
};

// The DOS layout: home from FBB, home + "system\dirmes.sys", home + "mail\",
// home + "mail.in", 194-byte records.
Host DosHost(const dos::Environment& env);

}  // namespace common

#endif  // COMMON_HOST_H_
