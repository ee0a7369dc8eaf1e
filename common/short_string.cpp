#include "common/short_string.h"

namespace common {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view Before(std::string_view s, char c) {
  return s.substr(0, s.find(c));
}

}  // namespace common
