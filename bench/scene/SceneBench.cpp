// Opening and closing generated worlds of 10k, 100k and 400k top-level
// "DEF Nk Transform { }" lines. Both must grow linearly with the number of
// nodes: compare the nodes_per_second counters of the three sizes (they should
// be about equal), and the top-level worlds with the same nodes inside one
// Group, whose costs the top level must not exceed by much.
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

// The world files, written once per size and shape into a temporary
// directory removed at exit.
class WorldFiles {
public:
  ~WorldFiles() {
    for (const auto& f : files_) std::remove(f.second.c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  const std::string& get(int nodes, bool inOneGroup) {
    std::string& path = files_[{nodes, inOneGroup}];
    if (!path.empty()) return path;
    if (dir_.empty()) {
      char pattern[] = "/tmp/lmscenebenchXXXXXX";
      dir_ = mkdtemp(pattern);
    }
    path = dir_ + "/w" + std::to_string(nodes) + (inOneGroup ? "g" : "") + ".wrl";
    std::ofstream out(path);
    out << "#VRML V2.0 utf8\n";
    if (inOneGroup) out << "Group { children [\n";
    for (int i = 0; i < nodes; ++i) out << "DEF N" << i << " Transform { }\n";
    if (inOneGroup) out << "] }\n";
    return path;
  }

private:
  std::string dir_;
  std::map<std::pair<int, bool>, std::string> files_;
};

WorldFiles gFiles;

// Nodes per second of the timed part: equal for every size when the cost
// is linear.
void perNode(benchmark::State& state) {
  state.counters["nodes_per_second"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void open(benchmark::State& state, bool inOneGroup) {
  const std::string& path = gFiles.get(int(state.range(0)), inOneGroup);
  for (auto _ : state) {
    VrmlScene world(path.c_str());
    world.open();
    state.PauseTiming();
    world.close();
    state.ResumeTiming();
  }
  perNode(state);
}

void close(benchmark::State& state, bool inOneGroup) {
  const std::string& path = gFiles.get(int(state.range(0)), inOneGroup);
  for (auto _ : state) {
    state.PauseTiming();
    VrmlScene world(path.c_str());
    world.open();
    state.ResumeTiming();
    world.close();
  }
  perNode(state);
}

void BM_OpenTopLevel(benchmark::State& state) { open(state, false); }
void BM_CloseTopLevel(benchmark::State& state) { close(state, false); }
void BM_OpenInOneGroup(benchmark::State& state) { open(state, true); }
void BM_CloseInOneGroup(benchmark::State& state) { close(state, true); }

void BM_LookupDefName(benchmark::State& state) {
  const int nodes = int(state.range(0));
  VrmlScene world(gFiles.get(nodes, false).c_str());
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
BENCHMARK(BM_LookupDefName)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
