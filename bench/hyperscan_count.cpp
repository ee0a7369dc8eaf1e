// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher library Hyperscan as a peer of the filter's word tests: the
// same listed words over the same bulletin, with the database built
// beforehand, so that a timed run pays only for loading it and the scan.
//
//   hyperscan_count --build WORDS... DATABASE   compile the words of the
//                                               files (one a line, LF or
//                                               CR LF) as literals without
//                                               regard to letter case, and
//                                               save the database
//   hyperscan_count --build-job WORDS REALBAD DATABASE
//                                               the filter's job: the words
//                                               of WORDS as above, those of
//                                               REALBAD in their extrapolated
//                                               form, each as the pattern
//                                               that finds it where the
//                                               filter's extrapolated search
//                                               does (what extrapolating a
//                                               line drops may stand between
//                                               its letters, and repeats of
//                                               the letter before)
//   hyperscan_count DATABASE FILE               count the places where a
//                                               word ends in FILE
//
// The file is read in pieces of 64 KB into one stream, as the filter reads
// a bulletin, so that memory stays flat whatever its size.
#include <fcntl.h>
#include <hs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filter/extrapolate.h"
#include "filter/wordlists.h"

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "hyperscan_count: %s\n", what.c_str());
  std::exit(2);
}

std::string Slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Die(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Lines(const char* path) {
  std::vector<std::string> words;
  const std::string text = Slurp(path);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (!word.empty()) words.push_back(word);
    at = end + 1;
  }
  return words;
}

// The byte `b` in a pattern: \xNN, whatever it is.
std::string Escaped(unsigned char b) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02x", b);
  return hex;
}

// A class of the bytes for which `take` holds.
template <typename Take>
std::string ByteClass(Take take) {
  std::string c = "[";
  for (int b = 0; b < 256; ++b) {
    if (take(b)) c += Escaped(static_cast<unsigned char>(b));
  }
  return c + "]";
}

// The pattern that finds the extrapolated word `word` where the filter
// finds it in a line's extrapolated form: each letter is any byte that
// extrapolates to it, and between two letters may stand bytes that
// extrapolating drops (never a line end) and repeats of the first.
std::string ExtrapolatedPattern(const std::string& word) {
  const auto& letter = filter::kExtrapolatedLetter;
  const std::string dropped = ByteClass(
      [&](int b) { return letter[b] == 0 && b != '\r' && b != '\n'; });
  std::string pattern;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto u = static_cast<unsigned char>(word[i]);
    const std::string same =
        ByteClass([&](int b) { return letter[b] == u; });
    pattern += same;
    if (i + 1 < word.size()) {
      pattern += "(?:" + dropped + "|" + same + ")*";
    }
  }
  return pattern;
}

void Save(hs_database_t* db, const char* database) {
  char* bytes = nullptr;
  std::size_t size = 0;
  if (hs_serialize_database(db, &bytes, &size) != HS_SUCCESS) {
    Die("cannot serialize the database");
  }
  std::ofstream out(database, std::ios::binary);
  out.write(bytes, static_cast<std::streamsize>(size));
  if (!out) Die(std::string("cannot write ") + database);
  std::free(bytes);
  hs_free_database(db);
}

int Build(int count, char** paths, const char* database) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    for (std::string& word : Lines(paths[i])) words.push_back(std::move(word));
  }
  std::vector<const char*> patterns;
  std::vector<std::size_t> lengths;
  std::vector<unsigned> flags, ids;
  for (std::size_t i = 0; i < words.size(); ++i) {
    patterns.push_back(words[i].data());
    lengths.push_back(words[i].size());
    flags.push_back(HS_FLAG_CASELESS);
    ids.push_back(static_cast<unsigned>(i));
  }
  hs_database_t* db = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_lit_multi(patterns.data(), flags.data(), ids.data(),
                           lengths.data(),
                           static_cast<unsigned>(patterns.size()),
                           HS_MODE_STREAM, nullptr, &db,
                           &error) != HS_SUCCESS) {
    Die(std::string("cannot compile: ") + error->message);
  }
  Save(db, database);
  return 0;
}

// The words as escaped literals (caseless) and the realbad words, read and
// extrapolated as the filter reads realbad.wrd, as their patterns.
int BuildJob(const char* words_path, const char* realbad_path,
             const char* database) {
  std::vector<std::string> patterns;
  std::vector<unsigned> flags;
  for (const std::string& word : Lines(words_path)) {
    patterns.emplace_back();
    for (unsigned char c : word) patterns.back() += Escaped(c);
    flags.push_back(HS_FLAG_CASELESS | HS_FLAG_SINGLEMATCH);
  }
  std::size_t realbad = 0;
  for (const std::string& line : Lines(realbad_path)) {
    std::string word = filter::Extrapolate(line);
    if (word.empty() || ++realbad > filter::kRealbadEntries) continue;
    word.resize(std::min(word.size(), filter::kRealbadWidth));
    patterns.push_back(ExtrapolatedPattern(word));
    flags.push_back(HS_FLAG_SINGLEMATCH);
  }
  std::vector<const char*> texts;
  std::vector<unsigned> ids;
  for (const std::string& p : patterns) {
    texts.push_back(p.c_str());
    ids.push_back(static_cast<unsigned>(ids.size()));
  }
  hs_database_t* db = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile_multi(texts.data(), flags.data(), ids.data(),
                       static_cast<unsigned>(texts.size()), HS_MODE_STREAM,
                       nullptr, &db, &error) != HS_SUCCESS) {
    Die(std::string("cannot compile: ") + error->message);
  }
  Save(db, database);
  return 0;
}

int Counted(unsigned, unsigned long long, unsigned long long, unsigned,
            void* context) {
  ++*static_cast<unsigned long long*>(context);
  return 0;
}

int Count(const char* database, const char* path) {
  const std::string bytes = Slurp(database);
  hs_database_t* db = nullptr;
  if (hs_deserialize_database(bytes.data(), bytes.size(), &db) !=
      HS_SUCCESS) {
    Die(std::string("cannot load ") + database);
  }
  hs_scratch_t* scratch = nullptr;
  hs_stream_t* stream = nullptr;
  if (hs_alloc_scratch(db, &scratch) != HS_SUCCESS ||
      hs_open_stream(db, 0, &stream) != HS_SUCCESS) {
    Die("cannot make the scratch space or the stream");
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die(std::string("cannot open ") + path);
  std::vector<char> piece(64 * 1024);
  unsigned long long matches = 0;
  for (;;) {
    const ssize_t got = read(fd, piece.data(), piece.size());
    if (got < 0) Die(std::string("cannot read ") + path);
    if (got == 0) break;
    if (hs_scan_stream(stream, piece.data(), static_cast<unsigned>(got), 0,
                       scratch, Counted, &matches) != HS_SUCCESS) {
      Die("the scan failed");
    }
  }
  hs_close_stream(stream, scratch, Counted, &matches);
  close(fd);
  std::printf("%llu\n", matches);
  hs_free_scratch(scratch);
  hs_free_database(db);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--build") {
    return Build(argc - 3, argv + 2, argv[argc - 1]);
  }
  if (argc == 5 && std::string(argv[1]) == "--build-job") {
    return BuildJob(argv[2], argv[3], argv[4]);
  }
  if (argc == 3) return Count(argv[1], argv[2]);
  Die("usage: hyperscan_count --build WORDS... DATABASE | --build-job WORDS "
      "REALBAD DATABASE | DATABASE FILE");
}
