// Throughput of the VRML97 parser on a generated world of about 20 MB: face
// sets with large point (MFVec3f) and index (MFInt32) lists, many small
// nodes, and PROTO instances with field values, beside a plain
// std::from_chars loop over the same numbers in the same run. The goal is a
// parse within 3x of the loop. Compare the bytes_per_second columns.
//
// The world is parsed into the small node classes of the parser tests
// (fields held by name), so the figures include building and filling nodes.

#include "ParserTestNodes.h"

#include "vrml/fields/VrmlMFNode.h"
#include "vrml/parser/VrmlParser.h"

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

struct World : NumberText {
  std::size_t nodes = 0;
};

const World& world() {
  static const World w = [] {
    World w;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    std::uniform_int_distribution<int> index(0, 2999);
    w.text =
        "#VRML V2.0 utf8\n"
        "PROTO Part [ exposedField SFVec3f where 0 0 0 exposedField SFColor tint 1 1 1\n"
        "             field MFFloat keys [ 0 1 ] eventIn SFFloat set_fraction ] {\n"
        "  Transform { translation IS where children [\n"
        "    Shape { appearance Appearance { material Material { diffuseColor IS tint } } }\n"
        "    DEF I ScalarInterpolator { key IS keys set_fraction IS set_fraction } ] }\n"
        "}\n";
    int shape = 0;
    while (w.text.size() < kWorldBytes) {
      w.text += "DEF S" + std::to_string(shape++) +
                " Transform { translation 1 2 3 children [\n Shape {\n"
                "  appearance Appearance { material Material { diffuseColor 0.8 0.2 0.1 } }\n"
                "  geometry IndexedFaceSet {\n   coord Coordinate { point [\n";
      for (int i = 0; i < 3000; ++i)
        for (int k = 0; k < 3; ++k) {
          w.addNumber("%.6g", coord(rng));
          w.text += k < 2 ? " " : ",\n";
        }
      w.text += "   ] }\n   coordIndex [ ";
      for (int i = 0; i < 4000; ++i) {
        w.addNumber("%.0f", index(rng));
        w.text += i % 3 == 2 ? " -1,\n" : " ";
      }
      w.text += "]\n  }\n }\n ] }\n";
      w.nodes += 6;
      for (int i = 0; i < 40; ++i) {
        w.text += "Transform { rotation 0 1 0 ";
        w.addNumber("%.4f", coord(rng));
        w.text += " children Shape { appearance Appearance { material Material { transparency 0.5 } } } }"
                  " # small node\n";
        w.nodes += 4;
      }
      for (int i = 0; i < 10; ++i) {
        w.text += "Part { where ";
        for (int k = 0; k < 3; ++k) {
          w.addNumber("%.3f", coord(rng));
          w.text += ' ';
        }
        w.text += "keys [ 0 0.5 1 ] }\n";
        w.nodes += 1;
      }
    }
    return w;
  }();
  return w;
}

void BM_FromCharsLoop(benchmark::State& state) { runFromCharsLoop(state, world()); }
BENCHMARK(BM_FromCharsLoop)->Unit(benchmark::kMillisecond);

// Parse only: freeing the world is timed apart below.
template <class MakeParser>
void parseWorld(benchmark::State& state, MakeParser make) {
  installParserTestTypes();
  const World& w = world();
  for (auto _ : state) {
    auto* scope = new VrmlDefScope;
    auto* nodes = new VrmlMFNode;
    {
      auto parser = make(w);
      parser->parseScene(*nodes, scope);
    }
    state.PauseTiming();
    if (nodes->size() == 0) state.SkipWithError("nothing parsed");
    delete nodes;
    delete scope;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.text.size()));
  state.counters["nodes"] = double(w.nodes);
}

void BM_ParseFromMemory(benchmark::State& state) {
  parseWorld(state, [](const World& w) {
    return std::make_unique<VrmlParser>(w.text.data(), w.text.size(), "bench.wrl");
  });
}
BENCHMARK(BM_ParseFromMemory)->Unit(benchmark::kMillisecond);

// As world files are read: through a stream (its copy of the text is made
// outside the timing).
void BM_ParseFromStream(benchmark::State& state) {
  installParserTestTypes();
  const World& w = world();
  for (auto _ : state) {
    state.PauseTiming();
    std::istringstream in(w.text);
    auto* scope = new VrmlDefScope;
    auto* nodes = new VrmlMFNode;
    state.ResumeTiming();
    {
      VrmlParser parser(in, "bench.wrl");
      parser.parseScene(*nodes, scope);
    }
    state.PauseTiming();
    delete nodes;
    delete scope;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(w.text.size()));
}
BENCHMARK(BM_ParseFromStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
