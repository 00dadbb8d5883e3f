// simulator.h: the stand-in simulator: runs one block of a model with a
// fixed-step solver, through the block module's entry point, in the order a
// simulation calls a block:
//
//   set-up (flag 0: method table and sizes; the dialog parameters are
//   checked against what the block expects) -> port widths and data types
//   that the block left to its drivers (flags 115, 116, 113) -> sample times
//   (101) -> start (117) -> outputs (104) at every step the block's sample
//   time hits, major steps and, for a continuous block, the solver's minor
//   step half-way to the next -> terminate (107).
//
// Every failure ends the run as a host error (kaldor::HostError): a block's
// error text with the identifier "Trevanto:block", the simulator's own
// checks with "Trevanto:sim", and host errors the module raised as they are.
// A block that was started is always terminated, also after a failure.
#ifndef TREVANTO_SIMULATOR_H
#define TREVANTO_SIMULATOR_H

#include "kaldor/host.h"
#include "trevanto/block.h"

#include <memory>
#include <string>
#include <vector>

namespace trevanto {

// One block of a model.
struct BlockSpec {
  std::string path = "model/lmqfunc";  // its path in the model; get_param knows it by this
  std::string name = "lmqfunc";        // the block module it runs
  std::vector<const nxArray*> parameters;  // dialog parameters, borrowed for the Simulation's life
  const nxArray* userData = nullptr;       // the block's UserData (copied); null: none
  bool booleanSupported = true;            // what the boolean-support service answers
};

// What a run logged at its major steps.
struct RunResult {
  std::vector<double> times;     // one per step
  std::vector<nxArray*> outputs; // per output port: steps-by-width, of the port's class; the caller owns them
};

class Simulation {
public:
  // Registers the block with the host (get_param, lmkfunc find it by its
  // path and handle) until the Simulation ends.
  Simulation(kaldor::EntryPoint module, BlockSpec spec);
  ~Simulation();  // terminates a started block (its failure is printed), unregisters it
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // The set-up call; afterwards the ports and work vectors exist.
  void setUp();
  // Gives each input port a driving signal of the class (nxClassID) and
  // columns given (a port not listed is left unconnected: no signal), and
  // gives outputs left without a width the width 1. Fixes widths and data
  // types that the block left open, checks the rest and makes the buffers.
  void connect(const std::vector<nxClassID>& inputClasses, const std::vector<size_t>& inputColumns);
  void initializeSampleTimes();
  void start();
  // One outputs call at time t, in a major or a minor step.
  void outputs(double t, bool major);
  // Runs terminate once after start; later calls do nothing.
  void terminate();

  // A whole run from time 0 to stop with the fixed step: the calls above in
  // order. Each input is a real numeric or logical array with one row per
  // step, or one row held for all steps, and the port's width in columns;
  // fewer inputs than ports leave the last ports unconnected.
  RunResult run(double step, double stop, const std::vector<const nxArray*>& inputs);

  // The number of steps of a run from 0 to stop (both included when stop
  // is a multiple of step); raises for steps that are not positive and
  // finite, a negative stop, and more than kMaxSteps.
  static size_t stepCount(double step, double stop);
  static constexpr size_t kMaxSteps = 10000000;

  BlkStruct& block();
  const BlkStruct& block() const;
  // The input buffer of a connected port (width elements of its data type).
  void* inputSignal(int port);
  const void* outputSignal(int port) const;
  // The answer of the set-up call (38-by-1), owned by the Simulation.
  const nxArray* sizeAnswer() const;

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

// The data type's host class (BLK_DOUBLE ... BLK_BOOLEAN); nxUNKNOWN_CLASS
// for any other.
nxClassID classOfDataType(int dataType);
// The built-in data type of a host class; -1 for a class without one.
int dataTypeOfClass(nxClassID classId);

// Installs the host function "simulate" for host programs:
//   [Y, T] = simulate(USERDATA, STEP, STOP, INPUTS, SAMPLETIME)
// runs an lmqfunc block of that UserData from 0 to STOP with the fixed STEP
// (INPUTS: a cell array with one signal per input port, optional; the
// block's sample time SAMPLETIME defaults to STEP, 0 makes it continuous)
// and answers Y, a 1-by-m cell array with each output port's signal as
// logged (one row per step), and T, the times of the steps as a column.
void installSimulateFunction(kaldor::EntryPoint module);

}  // namespace trevanto

#endif  // TREVANTO_SIMULATOR_H
