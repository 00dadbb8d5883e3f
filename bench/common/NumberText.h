// Generated text with the place of every number in it, and the plain
// std::from_chars loop over those numbers that the text readers' benchmarks
// measure themselves against.
#ifndef LM_BENCH_COMMON_NUMBERTEXT_H
#define LM_BENCH_COMMON_NUMBERTEXT_H

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct NumberText {
  std::string text;
  // Where each number stands: offset and length in text.
  std::vector<std::pair<std::size_t, std::size_t>> numbers;

  // Appends v printed with the printf format and records where it stands.
  void addNumber(const char* format, double v) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, format, v);
    numbers.emplace_back(text.size(), std::size_t(n));
    text.append(buf, std::size_t(n));
  }
};

// The baseline: every recorded number read with std::from_chars, reported
// in bytes of the whole text per second so the rows compare directly.
inline void runFromCharsLoop(benchmark::State& state, const NumberText& t) {
  for (auto _ : state) {
    double sum = 0;
    for (const auto& n : t.numbers) {
      double v = 0;
      std::from_chars(t.text.data() + n.first, t.text.data() + n.first + n.second, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(t.text.size()));
}

#endif  // LM_BENCH_COMMON_NUMBERTEXT_H
