// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/line_end.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace common {
namespace {

// The oracle of the line-end scan: the vector search (where the build has
// one) and the portable one give the first line end, as a byte-by-byte look
// does, for every length and start, with and without Ctrl-Z as an end. Bytes
// one bit or one step away from CR, LF and Ctrl-Z, and high bytes, tempt a
// wrong answer; a line end in the bytes past n must not count.
TEST(LineEndIn, VectorAndPortableAgreeWithAPlainLook) {
  std::mt19937 random(1310);
  const std::string tempting =
      std::string("\r\n\x1a\t\v\f\x0E\x19\x1B\x1F\x8A\x8D\x9A\xFF a", 16) +
      std::string(1, '\0');
  for (int round = 0; round < 400; ++round) {
    std::string bytes(std::uniform_int_distribution<int>(0, 150)(random), 'x');
    const int density = std::uniform_int_distribution<int>(1, 40)(random);
    for (char& c : bytes) {
      if (std::uniform_int_distribution<int>(0, density)(random) == 0) {
        c = tempting[std::uniform_int_distribution<std::size_t>(
            0, tempting.size() - 1)(random)];
      }
    }
    // Past the data, bytes that a careless search would take as a line end,
    // the first of them not one, so that such an answer differs from n.
    const std::string buffer =
        bytes + "y" + std::string(kLineEndSlack - 1, '\n');
    for (std::size_t start = 0; start <= bytes.size(); ++start) {
      const std::size_t n = bytes.size() - start;
      const std::string_view rest = std::string_view(bytes).substr(start);
      const std::size_t line = std::min(n, rest.find_first_of("\r\n"));
      const std::size_t text =
          std::min(n, rest.find_first_of(std::string_view("\r\n\x1a", 3)));
      const char* p = buffer.data() + start;
      ASSERT_EQ(LineEndIn<false>(p, n), line) << "start " << start;
      ASSERT_EQ(LineEndInPortable<false>(p, n), line) << "start " << start;
      ASSERT_EQ(LineEndIn<true>(p, n), text) << "start " << start;
      ASSERT_EQ(LineEndInPortable<true>(p, n), text) << "start " << start;
    }
  }
}

}  // namespace
}  // namespace common
