// SPDX-License-Identifier: GPL-3.0-or-later
// The filter's word test on the lines of a message: the one-pass automaton
// against the plain way, a search of the line for each word in turn.
//
//   word_search_bench TELVANIX.WRD MESSAGE [REALBAD.WRD] [--benchmark_...
//   flags]
//
// The files are host paths. Every line of the message is prepared as the
// scan prepares it (upper case, a space on either side, at most 90
// characters); a run tests every line against the whole list. The scan's own
// pass, both lists over each line as read with its byte marks, is timed on
// the lines that it takes that way, with REALBAD.WRD (or else the first 40
// words) as the extrapolated list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/short_string.h"
#include "dos/upper_case.h"
#include "filter/config.h"
#include "filter/word_search.h"
#include "filter/wordlists.h"

namespace {

constexpr std::size_t kPaddedWidth = 90;

std::vector<std::string> words;
std::vector<std::string> padded_lines;
std::size_t padded_bytes = 0;
std::vector<std::string> extrapolated_words;
std::vector<std::string> raw_lines;  // as read, those the scan walks as such
std::size_t raw_bytes = 0;

bool LoadMessage(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)),
                   std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() + 2 <= kPaddedWidth) {
      raw_bytes += line.size() + 2;
      raw_lines.push_back(line);
    }
    std::string padded = " " + dos::Upper(line) + " ";
    if (padded.size() > kPaddedWidth) padded.resize(kPaddedWidth);
    padded_bytes += padded.size();
    padded_lines.push_back(std::move(padded));
    start = end + 1;
  }
  return true;
}

void BM_WordMatcher(benchmark::State& state) {
  filter::WordMatcher matcher(words);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& line : padded_lines) {
      found += matcher.FirstListedIn(line) >= 0;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(padded_bytes));
}

// Both lists and the marks in one pass over each line, as the scan calls it.
void BM_FindListedInLine(benchmark::State& state) {
  filter::WordMatcher matcher(words);
  filter::WordMatcher extrapolated(extrapolated_words);
  filter::ByteMarks marks{};
  marks['Q'] = marks['q'] = 1;
  marks['{'] = 2;
  for (auto _ : state) {
    int found = 0;
    for (const std::string& line : raw_lines) {
      filter::LineHits hits =
          filter::FindListedInLine(line, &matcher, &extrapolated, marks);
      found += (hits.word >= 0) + (hits.extrapolated >= 0) + hits.marks;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(raw_bytes));
}

// The same with the two lists always walked apart, never as one automaton
// of pairs: what the pair walk saves.
void BM_FindListedInLineApart(benchmark::State& state) {
  filter::WordMatcher matcher(words, 0);
  filter::WordMatcher extrapolated(extrapolated_words, 0);
  matcher.SetPairLimits({UINT64_MAX, 0});
  filter::ByteMarks marks{};
  marks['Q'] = marks['q'] = 1;
  marks['{'] = 2;
  for (auto _ : state) {
    int found = 0;
    for (const std::string& line : raw_lines) {
      filter::LineHits hits =
          filter::FindListedInLine(line, &matcher, &extrapolated, marks);
      found += (hits.word >= 0) + (hits.extrapolated >= 0) + hits.marks;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(raw_bytes));
}

void BM_FindEachWord(benchmark::State& state) {
  for (auto _ : state) {
    int found = 0;
    for (const std::string& line : padded_lines) {
      for (const std::string& word : words) {
        if (line.find(word) != std::string::npos) {
          ++found;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(padded_bytes));
}

// The automaton's making; a matcher makes it only once the text it has
// searched is long, and searches a short message without it.
void BM_BuildMatcher(benchmark::State& state) {
  for (auto _ : state) {
    filter::WordMatcher matcher(words, 0);
    benchmark::DoNotOptimize(matcher);
  }
}

// What the filter pays on each message: the matcher built, then the
// message's lines searched once on it, every step still to be worked out.
void BM_BuildAndSearchOnce(benchmark::State& state) {
  for (auto _ : state) {
    filter::WordMatcher matcher(words);
    int found = 0;
    for (const std::string& line : padded_lines) {
      found += filter::FindListed(line, &matcher, &matcher).word >= 0;
    }
    benchmark::DoNotOptimize(found);
  }
}

// A list far longer than the benchmark's: `state.range(0)` words of 4 to
// 12 random capitals, one in ten with a space, the same list every run.
void BM_BuildLongList(benchmark::State& state) {
  std::vector<std::string> list;
  std::uint32_t seed = 5;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  while (list.size() < static_cast<std::size_t>(state.range(0))) {
    std::string w(4 + next(9), 'A');
    for (char& c : w) c = static_cast<char>('A' + next(26));
    if (next(10) == 0) w[w.size() / 2] = ' ';
    list.push_back(std::move(w));
  }
  for (auto _ : state) {
    filter::WordMatcher matcher(list, 0);
    benchmark::DoNotOptimize(matcher);
  }
}

BENCHMARK(BM_WordMatcher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindListedInLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindListedInLineApart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEachWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMatcher)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndSearchOnce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLongList)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: word_search_bench TELVANIX.WRD MESSAGE [REALBAD.WRD] "
                 "[--benchmark_... flags]\n");
    return 2;
  }
  words = filter::ReadWordFile(argv[1]);
  if (argc == 4) {
    extrapolated_words = filter::ReadWordFile(argv[3]);
  } else {
    extrapolated_words.assign(
        words.begin(), words.begin() + std::min<std::size_t>(40, words.size()));
  }
  if (words.empty() || !LoadMessage(argv[2])) {
    std::fprintf(stderr, "word_search_bench: cannot read %s or %s\n", argv[1],
                 argv[2]);
    return 2;
  }
  std::fprintf(stderr, "%zu words, %zu lines, %zu bytes as padded\n",
               words.size(), padded_lines.size(), padded_bytes);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
