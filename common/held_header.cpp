#include "common/held_header.h"

#include <cstddef>

#include "common/short_string.h"

namespace common {

namespace {

constexpr std::size_t kSkipAfterCodes = 19;
constexpr std::size_t kRouteWidth = 41;
constexpr std::size_t kSenderWidth = 7;
constexpr std::size_t kRecipientWidth = 7;
constexpr std::size_t kBidWidth = 13;
constexpr std::size_t kTitleWidth = 60;
constexpr std::size_t kSkipAfterTitle = 44;
constexpr std::size_t kSkipToBody = 63;

// A character read from a text file past its end comes back as Ctrl-Z.
char ReadChar(TextReader& reader) {
  int c = reader.GetByte();
  return c < 0 ? kCtrlZ : static_cast<char>(c);
}

void Skip(TextReader& reader, std::size_t n) {
  for (std::size_t i = 0; i < n && reader.GetByte() >= 0; ++i) {
  }
}

// A string read from a text file stops before a CR or an end-of-file mark,
// which the next read then meets again.
std::string ReadField(TextReader& reader, std::size_t width) {
  std::string raw;
  while (raw.size() < width) {
    int c = reader.PeekByte();
    if (c < 0 || c == '\r' || c == kCtrlZ) break;
    raw.push_back(static_cast<char>(reader.GetByte()));
  }
  return Cut(Before(raw, '\0'), width);
}

}  // namespace

HeldHeader ReadHeldHeader(TextReader& reader) {
  HeldHeader header;
  header.type = ReadChar(reader);
  header.second_code = ReadChar(reader);
  Skip(reader, kSkipAfterCodes);
  header.route = ReadField(reader, kRouteWidth);
  header.sender = ReadField(reader, kSenderWidth);
  header.recipient = ReadField(reader, kRecipientWidth);
  header.bid = ReadField(reader, kBidWidth);
  header.title = ReadField(reader, kTitleWidth);
  Skip(reader, kSkipAfterTitle);
  Skip(reader, kSkipToBody);
  return header;
}

}  // namespace common
