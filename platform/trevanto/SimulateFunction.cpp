// SimulateFunction.cpp: the host function "simulate", which runs an lmqfunc
// block from a host program.
#include "trevanto/simulator.h"

#include <string>

namespace trevanto {

namespace {

// The block's mask has eight entries; the block reads the seventh, its
// sample time. The others stay empty here.
constexpr int kDialogParameters = 8;
constexpr int kSampleTimeParameter = 6;

[[noreturn]] void usage(const std::string& why) { kaldor::raiseError("Trevanto:simulate", why); }

double scalarArg(const nxArray* a, const char* what) {
  if (!a || !nxIsDouble(a) || nxIsComplex(a) || nxGetNumberOfElements(a) != 1)
    usage(std::string(what) + " must be a real number.");
  return nxGetScalar(a);
}

// Arrays this call made and still owns.
struct Owned {
  std::vector<nxArray*> arrays;
  ~Owned() {
    for (nxArray* a : arrays) nxDestroyArray(a);
  }
  nxArray* keep(nxArray* a) {
    arrays.push_back(a);
    return a;
  }
};

void simulate(kaldor::EntryPoint module, int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
  if (nrhs < 3 || nrhs > 5) usage("simulate needs USERDATA, STEP, STOP and optionally INPUTS and SAMPLETIME.");
  if (nlhs > 2) usage("simulate answers at most two values.");
  if (!nxIsStruct(prhs[0]) || nxGetNumberOfElements(prhs[0]) != 1) usage("USERDATA must be a structure.");
  const double step = scalarArg(prhs[1], "STEP");
  const double stop = scalarArg(prhs[2], "STOP");
  std::vector<const nxArray*> inputs;
  if (nrhs >= 4 && !nxIsEmpty(prhs[3])) {
    if (!nxIsCell(prhs[3])) usage("INPUTS must be a cell array with one signal per input port.");
    for (size_t i = 0; i < nxGetNumberOfElements(prhs[3]); ++i) inputs.push_back(nxGetCell(prhs[3], i));
  }
  const double sampleTime = nrhs >= 5 ? scalarArg(prhs[4], "SAMPLETIME") : step;

  Owned owned;
  BlockSpec spec;
  // Each run is a model of its own, so a run started from inside another
  // (a callback of a figure) cannot take its block.
  static unsigned runs = 0;
  spec.path = "simulate" + std::to_string(++runs) + "/lmqfunc";
  spec.userData = prhs[0];
  for (int k = 0; k < kDialogParameters; ++k)
    spec.parameters.push_back(owned.keep(k == kSampleTimeParameter ? nxCreateDoubleScalar(sampleTime)
                                                                   : nxCreateDoubleMatrix(0, 0, nxREAL)));

  Simulation simulation(module, std::move(spec));
  RunResult result = simulation.run(step, stop, inputs);

  nxArray* y = nxCreateCellMatrix(1, result.outputs.size());
  for (size_t j = 0; j < result.outputs.size(); ++j) nxSetCell(y, j, result.outputs[j]);
  plhs[0] = y;
  if (nlhs >= 2) {
    nxArray* t = nxCreateDoubleMatrix(result.times.size(), 1, nxREAL);
    for (size_t k = 0; k < result.times.size(); ++k) nxGetPr(t)[k] = result.times[k];
    plhs[1] = t;
  }
}

}  // namespace

void installSimulateFunction(kaldor::EntryPoint module) {
  kaldor::registerFunction("simulate", [module](int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
    simulate(module, nlhs, plhs, nrhs, prhs);
  });
}

}  // namespace trevanto
