// The cost of one step of a simulation block with 8 input and 8 output
// ports, beside the same 8 writes and 8 reads done with LMX3SetField and
// LMX3GetField in the same run. Each input drives a PositionInterpolator's
// set_fraction (whose route moves a Transform); each output reads a
// Transform's translation. No figure is open. Each benchmark runs 10,000
// steps; the goal is a block step that costs no more than the two commands.
// Compare the time columns.

#include "kaldor/blocks.h"
#include "kaldor/host.h"
#include "trevanto/simulator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPorts = 8;
constexpr int kSteps = 10000;
constexpr double kStep = 0.001;

nxArray* textCell(const char* prefix, const char* constant = nullptr) {
  nxArray* c = nxCreateCellMatrix(1, kPorts);
  for (int i = 0; i < kPorts; ++i) {
    const std::string name = constant ? constant : prefix + std::to_string(i);
    nxSetCell(c, i, nxCreateString(name.c_str()));
  }
  return c;
}

// A call with no output still hands the module its one slot.
void call(int nlhs, nxArray* plhs[], std::vector<const nxArray*> in) {
  nxArray* slot[1] = {nullptr};
  kaldor::callModule(nuxFunction, nlhs, plhs ? plhs : slot, static_cast<int>(in.size()), in.data());
  if (slot[0]) nxDestroyArray(slot[0]);
}

// One open world of 8 interpolator and transform pairs, loaded once.
struct Fixture {
  double world = 0;
  nxArray* worldId = nullptr;

  Fixture() {
    kaldor::installStandardFunctions();
    kaldor::installBlockFunctions(nuxFunction);
    // The module's servers listen on ports the system picks, so the bench
    // runs beside anything that holds the default ones.
    kaldor::setPreference("HttpPort", "0");
    kaldor::setPreference("LmPort", "0");
    char dir[] = "/tmp/lm_block_benchXXXXXX";
    if (!mkdtemp(dir)) std::abort();
    const std::string file = std::string(dir) + "/world.wrl";
    {
      std::ofstream out(file);
      out << "#VRML V2.0 utf8\n";
      for (int i = 0; i < kPorts; ++i)
        out << "DEF T" << i << " Transform {}\nDEF P" << i
            << " PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 1 2 3 ] }\nROUTE P" << i
            << ".value_changed TO T" << i << ".set_translation\n";
    }
    nxArray* out[1] = {nullptr};
    nxArray* name = nxCreateString("LMX3LoadScene");
    nxArray* path = nxCreateString(file.c_str());
    call(1, out, {name, path});
    world = nxGetScalar(out[0]);
    worldId = nxCreateDoubleScalar(world);
    nxArray* open = nxCreateString("LMX3SceneOpen");
    call(0, nullptr, {open, worldId});
    for (nxArray* a : {out[0], name, path, open}) nxDestroyArray(a);
    std::remove(file.c_str());
    rmdir(dir);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_BlockStep(benchmark::State& state) {
  Fixture& f = fixture();
  const char* idField[] = {"id"};
  nxArray* world = nxCreateStructMatrix(1, 1, 1, idField);
  nxSetField(world, 0, "id", nxCreateDoubleScalar(f.world));
  const char* fields[] = {"World", "NodesWritten", "FieldsWritten", "NodesRead", "FieldsRead"};
  nxArray* ud = nxCreateStructMatrix(1, 1, 5, fields);
  nxSetField(ud, 0, "World", world);
  nxSetField(ud, 0, "NodesWritten", textCell("P"));
  nxSetField(ud, 0, "FieldsWritten", textCell("", "set_fraction"));
  nxSetField(ud, 0, "NodesRead", textCell("T"));
  nxSetField(ud, 0, "FieldsRead", textCell("", "translation"));
  std::vector<nxArray*> parameters;
  for (int k = 0; k < 8; ++k)
    parameters.push_back(k == 6 ? nxCreateDoubleScalar(kStep) : nxCreateDoubleMatrix(0, 0, nxREAL));

  trevanto::BlockSpec spec;
  spec.path = "bench/World";
  spec.userData = ud;
  spec.parameters.assign(parameters.begin(), parameters.end());
  {
    trevanto::Simulation simulation(nuxFunction, spec);
    simulation.setUp();
    simulation.connect(std::vector<nxClassID>(kPorts, nxDOUBLE_CLASS), std::vector<size_t>(kPorts, 1));
    simulation.initializeSampleTimes();
    simulation.start();
    int k = 0;
    for (auto _ : state) {
      const double t = k++ * kStep;
      for (int i = 0; i < kPorts; ++i) *static_cast<double*>(simulation.inputSignal(i)) = t;
      simulation.outputs(t, true);
      benchmark::DoNotOptimize(simulation.outputSignal(kPorts - 1));
    }
    simulation.terminate();
  }
  for (nxArray* a : parameters) nxDestroyArray(a);
  nxDestroyArray(ud);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlockStep)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_SetAndGetFieldCommands(benchmark::State& state) {
  Fixture& f = fixture();
  nxArray* set = nxCreateString("LMX3SetField");
  nxArray* get = nxCreateString("LMX3GetField");
  nxArray* interpolators = textCell("P");
  nxArray* fractions = textCell("", "set_fraction");
  nxArray* transforms = textCell("T");
  nxArray* translations = textCell("", "translation");
  nxArray* values = nxCreateCellMatrix(1, kPorts);
  for (int i = 0; i < kPorts; ++i) nxSetCell(values, i, nxCreateDoubleScalar(0));
  int k = 0;
  for (auto _ : state) {
    const double t = k++ * kStep;
    for (int i = 0; i < kPorts; ++i) *nxGetPr(nxGetCell(values, i)) = t;
    call(0, nullptr, {set, f.worldId, interpolators, fractions, values});
    nxArray* out[1] = {nullptr};
    call(1, out, {get, f.worldId, transforms, translations});
    benchmark::DoNotOptimize(out[0]);
    nxDestroyArray(out[0]);
  }
  for (nxArray* a : {set, get, interpolators, fractions, transforms, translations, values}) nxDestroyArray(a);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAndGetFieldCommands)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
