// Throughput of the VRML97 lexer on a generated world of about 20 MB (face
// sets with large point and index lists, many small nodes), beside a plain
// std::from_chars loop over the same numbers. The parser reads its number
// runs through readNumbers(), so that row is the one the parse builds on;
// the token-by-token row shows the cost of building a token per number.
// Compare the bytes_per_second columns.

#include "vrml/parser/VrmlLexer.h"

#include "bench/common/NumberText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kWorldBytes = std::size_t(20) << 20;

using World = NumberText;

const World& world() {
  static const World w = [] {
    World w;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    std::uniform_int_distribution<int> index(0, 2999);
    w.text = "#VRML V2.0 utf8\n";
    int shape = 0;
    while (w.text.size() < kWorldBytes) {
      w.text += "DEF S" + std::to_string(shape++) +
                " Transform { translation 1 2 3 children [\n Shape {\n"
                "  appearance Appearance { material Material { diffuseColor 0.8 0.2 0.1 } }\n"
                "  geometry IndexedFaceSet {\n   coord Coordinate { point [\n";
      for (int i = 0; i < 3000; ++i) {
        for (int k = 0; k < 3; ++k) {
          w.addNumber("%.6g", coord(rng));
          w.text += k < 2 ? " " : ",\n";
        }
      }
      w.text += "   ] }\n   coordIndex [ ";
      for (int i = 0; i < 4000; ++i) {
        w.addNumber("%.0f", index(rng));
        w.text += i % 3 == 2 ? " -1,\n" : " ";
      }
      w.text += "]\n  }\n }\n ] }\n";
      for (int i = 0; i < 50; ++i) {
        w.text += "Transform { rotation 0 1 0 ";
        w.addNumber("%.4f", coord(rng));
        w.text += " children Shape { geometry Box { size 1 1 1 } } } # small node\n";
      }
    }
    return w;
  }();
  return w;
}

void BM_FromCharsLoop(benchmark::State& state) { runFromCharsLoop(state, world()); }
BENCHMARK(BM_FromCharsLoop)->Unit(benchmark::kMillisecond);

// The parser's way through a number run: the first number as a token, the
// rest through readNumbers().
double lexWithReadNumbers(VrmlLexer& lexer, std::vector<double>& values) {
  VrmlToken t;
  double sum = 0;
  do {
    lexer.nextToken(t);
    if (t.is(VrmlTokenKind::Number)) {
      values.clear();
      values.push_back(vrmlNumberValue(t));
      lexer.readNumbers(values, t);
      for (const double v : values) sum += v;
    }
  } while (!t.is(VrmlTokenKind::EndOfFile));
  return sum;
}

void BM_LexerReadNumbers(benchmark::State& state) {
  const World& w = world();
  std::vector<double> values;
  for (auto _ : state) {
    VrmlLexer lexer(w.text.data(), w.text.size(), nullptr);
    benchmark::DoNotOptimize(lexWithReadNumbers(lexer, values));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.text.size()));
}
BENCHMARK(BM_LexerReadNumbers)->Unit(benchmark::kMillisecond);

// The same from a stream, as world files are read (the stream's own copy of
// the text is made outside the timing).
void BM_LexerReadNumbersFromStream(benchmark::State& state) {
  const World& w = world();
  std::vector<double> values;
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream in(w.text);
    state.ResumeTiming();
    VrmlLexer lexer(in, nullptr);
    benchmark::DoNotOptimize(lexWithReadNumbers(lexer, values));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.text.size()));
}
BENCHMARK(BM_LexerReadNumbersFromStream)->Unit(benchmark::kMillisecond);

void BM_LexerTokens(benchmark::State& state) {
  const World& w = world();
  for (auto _ : state) {
    VrmlLexer lexer(w.text.data(), w.text.size(), nullptr);
    VrmlToken t;
    double sum = 0;
    do {
      lexer.nextToken(t);
      if (t.is(VrmlTokenKind::Number)) sum += vrmlNumberValue(t);
    } while (!t.is(VrmlTokenKind::EndOfFile));
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.text.size()));
}
BENCHMARK(BM_LexerTokens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
