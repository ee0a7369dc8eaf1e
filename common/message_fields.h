// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of a message as the BBS keeps them, under one set of names
// wherever they travel: its record in dirmes.sys, the header of a held
// message, and the header line of a message appended to the import file.
#ifndef COMMON_MESSAGE_FIELDS_H_
#define COMMON_MESSAGE_FIELDS_H_

#include <string>

namespace common {

struct MessageFields {
  char type = '\0';         // P, B, T, ...: "S" + type heads an import
  char second_code = '\0';  // the BBS's status of the message (H: held)
  std::string route;        // the @ field: the address after "@"
  std::string sender;       // the sender's call
  std::string recipient;    // the addressee
  std::string bid;          // the bulletin identifier
  std::string title;        // the subject line
};

}  // namespace common

#endif  // COMMON_MESSAGE_FIELDS_H_
