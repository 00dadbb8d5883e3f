// Opening and closing generated worlds of 10k, 100k and 400k top-level
// "DEF Nk Transform { }" lines. Both must grow linearly with the number of
// nodes: compare the nodes_per_second counters of the three sizes (they should
// be about equal), and the top-level worlds with the same nodes inside one
// Group, whose costs the top level must not exceed by much.
//
// Worlds of many TimeSensors, which join and leave the world's tick list one
// by one, must open and close in linear time as well (10k and 40k).
//
// Finding a node by its DEF name, as every host command that names a node
// does, must not grow with the world: the time per lookup of the three sizes
// should be about equal (the last name defined, and a name none has).

#include "vrml/scene/VrmlScene.h"

#include "vrml/core/VrmlDefScope.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// What the generated worlds hold: top-level Transforms, the same inside one
// Group, or top-level TimeSensors (which join the world's tick list).
enum class Shape { TopLevel, InOneGroup, TimeSensors };

// The world files, written once per size and shape into a temporary
// directory removed at exit.
class WorldFiles {
public:
  ~WorldFiles() {
    for (const auto& f : files_) std::remove(f.second.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  const std::string& get(int nodes, Shape shape) {
    std::string& path = files_[{nodes, shape}];
    if (!path.empty()) return path;
    if (dir_.empty()) {
      char pattern[] = "/tmp/lmscenebenchXXXXXX";
      dir_ = mkdtemp(pattern);
    }
    path = dir_ + "/w" + std::to_string(nodes) + "_" + std::to_string(int(shape)) + ".wrl";
    std::ofstream out(path);
    out << "#VRML V2.0 utf8\n";
    const bool inOneGroup = shape == Shape::InOneGroup;
    const char* const type = shape == Shape::TimeSensors ? " TimeSensor { }\n" : " Transform { }\n";
    if (inOneGroup) out << "Group { children [\n";
    for (int i = 0; i < nodes; ++i) out << "DEF N" << i << type;
    if (inOneGroup) out << "] }\n";
    return path;
  }

private:
  std::string dir_;
  std::map<std::pair<int, Shape>, std::string> files_;
};

WorldFiles gFiles;

// Nodes per second of the timed part: equal for every size when the cost
// is linear.
void perNode(benchmark::State& state) {
  state.counters["nodes_per_second"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void open(benchmark::State& state, Shape shape) {
  const std::string& path = gFiles.get(int(state.range(0)), shape);
  for (auto _ : state) {
    VrmlScene world(path.c_str());
    world.open();
    state.PauseTiming();
    world.close();
    state.ResumeTiming();
  }
  perNode(state);
}

void close(benchmark::State& state, Shape shape) {
  const std::string& path = gFiles.get(int(state.range(0)), shape);
  for (auto _ : state) {
    state.PauseTiming();
    VrmlScene world(path.c_str());
    world.open();
    state.ResumeTiming();
    world.close();
  }
  perNode(state);
}

void BM_OpenTopLevel(benchmark::State& state) { open(state, Shape::TopLevel); }
void BM_CloseTopLevel(benchmark::State& state) { close(state, Shape::TopLevel); }
void BM_OpenInOneGroup(benchmark::State& state) { open(state, Shape::InOneGroup); }
void BM_CloseInOneGroup(benchmark::State& state) { close(state, Shape::InOneGroup); }
void BM_OpenTimeSensors(benchmark::State& state) { open(state, Shape::TimeSensors); }
void BM_CloseTimeSensors(benchmark::State& state) { close(state, Shape::TimeSensors); }

void BM_LookupDefName(benchmark::State& state) {
  const int nodes = int(state.range(0));
  VrmlScene world(gFiles.get(nodes, Shape::TopLevel).c_str());
  world.open();
  const VrmlDefScope& scope = *world.scope();
  const std::string names[] = {"N" + std::to_string(nodes - 1), "Missing"};
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(scope.lookupDefNode(name.c_str()));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 2);
  world.close();
}

#define LM_SIZES ->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->MinTime(0.5)
BENCHMARK(BM_OpenTopLevel) LM_SIZES;
BENCHMARK(BM_CloseTopLevel) LM_SIZES;
BENCHMARK(BM_OpenInOneGroup) LM_SIZES;
BENCHMARK(BM_CloseInOneGroup) LM_SIZES;
BENCHMARK(BM_OpenTimeSensors)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_CloseTimeSensors)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_LookupDefName)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
