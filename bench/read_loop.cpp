// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of reading a bulletin: the file read in pieces of 64 KB, as the
// filter reads it, each byte added into a sum so that the reads are not
// left out, and nothing else done.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_loop FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  std::vector<unsigned char> piece(64 * 1024);
  unsigned sum = 0;
  for (;;) {
    const ssize_t got = read(fd, piece.data(), piece.size());
    if (got < 0) return 2;
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) sum += piece[i];
  }
  close(fd);
  std::printf("%u\n", sum);
  return 0;
}
