// The simulator stand-in running a small gain block of the test's own (its
// output is twice its input), which logs every call it gets.
#include "trevanto/simulator.h"

#include "kaldor/blocks.h"
#include "kaldor/host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What the gain block is made to be.
struct GainConfig {
  // The failure cases below fill these fields by position, so their order matters and a new field
  // belongs at the end.
  int32_t dialogParams = 1;   // the parameters it expects
  double sampleTime = 0.1;    // what it answers at 101
  int32_t inputWidth = 2;     // BLK_DYNAMIC_WIDTH: left to the simulator (flag 115)
  int failAtFlag = -1;        // a flag whose callback sets an error text
  double failAtTime = -1;     // ... only at this time, for 104
};

// The block is a plain function without an object of its own, so its settings and its records are
// globals. SetUp resets them before each test of the fixture.
GainConfig gConfig;
std::string gLog;
bool gSawNullInput = false;

// Gives the method slots a non-null value. The block's work is done in gainBlock, chosen by flag.
void noRoutine(BlkStruct*) {}

void logCall(const char* text) {
  if (!gLog.empty()) gLog += ' ';
  gLog += text;
}

// Serves two kinds of call. With nlhs of zero or more it is the sizing call, logged as S, which
// describes the ports and returns a size vector. With a negative nlhs the arguments are
// reinterpreted: plhs[1] is the block structure itself, prhs[3] holds the flag and prhs[0] the
// time.
void gainBlock(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  if (nlhs >= 0) {
    BlkStruct* blk = nullptr;
    // The array's data holds the bytes of a pointer, not a number, so they are copied out rather
    // than read as a double.
    std::memcpy(&blk, nxGetPr(prhs[1]), sizeof blk);
    blk->methods.initializeSizes = blk->methods.initializeSampleTimes = blk->methods.start =
        blk->methods.outputs = blk->methods.terminate = noRoutine;
    blk->sizes.dialogParams = gConfig.dialogParams;
    blk->sizes.sampleTimes = 1;
    blk->regNumInputPorts(blk, 1);
    blk->regNumOutputPorts(blk, 1);
    // The ports are filled in after their numbers are registered. BLK_DYNAMIC leaves the data
    // types open, to be settled by later calls.
    blk->inputPorts[0] = {gConfig.inputWidth, 1, BLK_DYNAMIC, 0, nullptr};
    blk->outputPorts[0] = {gConfig.inputWidth, 0, BLK_DYNAMIC, 0, nullptr};
    plhs[0] = nxCreateDoubleMatrix(BLK_NUM_SIZE_FIELDS, 1, nxREAL);
    logCall("S");
    return;
  }
  auto* blk = reinterpret_cast<BlkStruct*>(plhs[1]);
  const int flag = static_cast<int>(nxGetScalar(prhs[3]));
  const double t = nxGetScalar(prhs[0]);
  // An outputs call is logged with its time, as O for a major step and o for a minor one; other
  // calls are logged as their flag number. %g rounds to six digits, so a time slightly off 0.3
  // still reads O0.3.
  char entry[48];
  if (flag == BLK_FLAG_OUTPUTS)
    std::snprintf(entry, sizeof entry, "%s%g", blk->majorTimeStep ? "O" : "o", blk->taskTimes[0]);
  else
    std::snprintf(entry, sizeof entry, "%d", flag);
  logCall(entry);
  // The call is already in the log when it fails. The time is compared exactly, so failAtTime must
  // be a value the run reaches bit for bit, such as 0.1 after one step of 0.1.
  if (flag == gConfig.failAtFlag && (flag != BLK_FLAG_OUTPUTS || t == gConfig.failAtTime)) {
    blk->errorText = "the gain block gives up";
    return;
  }
  switch (flag) {
    case BLK_FLAG_SET_INPUT_PORT_WIDTH: blk->inputPorts[0].width = blk->argWidth; break;
    // The output follows the input.
    case BLK_FLAG_SET_OUTPUT_PORT_WIDTH: blk->outputPorts[0].width = blk->inputPorts[0].width; break;
    case BLK_FLAG_SET_INPUT_PORT_DATA_TYPE: blk->inputPorts[0].dataType = blk->argDataType; break;
    // The output is double whatever the input is, because the outputs call writes doubles.
    case BLK_FLAG_SET_OUTPUT_PORT_DATA_TYPE: blk->outputPorts[0].dataType = BLK_DOUBLE; break;
    case BLK_FLAG_INITIALIZE_SAMPLE_TIMES: blk->sampleTimes[0] = gConfig.sampleTime; break;
    case BLK_FLAG_OUTPUTS: {
      // The signal is read as double without a look at its settled type, so tests that run the
      // block must feed it double inputs.
      const auto* u = static_cast<const double*>(blk->inputPorts[0].signal);
      auto* y = static_cast<double*>(blk->outputPorts[0].signal);
      // An unconnected port has no signal. The output is left as it was, which the test sees as
      // zeros.
      if (!u) {
        gSawNullInput = true;
        break;
      }
      for (int32_t c = 0; c < blk->outputPorts[0].width; ++c) y[c] = 2 * u[c];
      break;
    }
    default: break;
  }
}

class SimulatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    gConfig = GainConfig();
    gLog.clear();
    gSawNullInput = false;
    // The fixture owns the parameter and spec_ only points to it, so it must outlive each
    // simulation of the test. One parameter matches the default dialogParams of 1.
    parameter_ = nxCreateDoubleScalar(0.1);
    spec_.path = "test/gain";
    spec_.name = "gain";
    spec_.parameters = {parameter_};
  }
  void TearDown() override { nxDestroyArray(parameter_); }

  // Runs the block and answers its first output as text, or the error.
  std::string run(double step, double stop, const std::vector<const nxArray*>& inputs) {
    // The simulation lives inside the try block, so it is gone before run returns, on failure too.
    // A terminate call made on the way out is therefore in the log when the test compares it.
    try {
      trevanto::Simulation simulation(gainBlock, spec_);
      trevanto::RunResult result = simulation.run(step, stop, inputs);
      std::string text;
      const nxArray* y = result.outputs.at(0);
      const size_t rows = nxGetM(y), columns = nxGetN(y);
      for (size_t r = 0; r < rows; ++r) {
        char row[64];
        // A row is one step and a column one element of the signal. Storage is column by column,
        // hence r + c * rows; two steps of width 2 read like "2 22; 4 24".
        std::snprintf(row, sizeof row, "%s%g", r ? "; " : "", nxGetPr(y)[r]);
        text += row;
        for (size_t c = 1; c < columns; ++c) {
          std::snprintf(row, sizeof row, " %g", nxGetPr(y)[r + c * rows]);
          text += row;
        }
      }
      // The outputs belong to the caller once the run has succeeded.
      for (nxArray* a : result.outputs) nxDestroyArray(a);
      return text;
    } catch (const kaldor::HostError& e) {
      return "(" + e.id + ") " + e.message;
    }
  }

  nxArray* parameter_ = nullptr;
  trevanto::BlockSpec spec_;
};

// A column of n rows, value r + 1 in row r, repeated in `columns` columns
// (column c adds 10 c).
nxArray* ramp(size_t rows, size_t columns) {
  // ramp(4, 2) has the rows 1 11, 2 12, 3 13 and 4 14, which the gain block turns into "2 22; 4
  // 24; 6 26; 8 28". The caller destroys the array.
  nxArray* a = nxCreateDoubleMatrix(rows, columns, nxREAL);
  for (size_t c = 0; c < columns; ++c)
    for (size_t r = 0; r < rows; ++r) nxGetPr(a)[r + c * rows] = static_cast<double>(r + 1 + 10 * c);
  return a;
}

TEST_F(SimulatorTest, CallsTheBlockInTheSimulatorsOrderAtItsSampleHits) {
  // Every case has four steps, at 0, 0.1, 0.2 and 0.3. With the sample time 0.2 the block runs at
  // the first and third only, so rows two and four repeat the row before. The minor steps of the
  // continuous case add calls but no output rows, and none follows the last step.
  const struct {
    const char* what;
    double sampleTime;
    const char* log;
    const char* output;
  } kCases[] = {
      {"discrete at the step", 0.1, "S 113 114 101 117 O0 O0.1 O0.2 O0.3 107", "2 22; 4 24; 6 26; 8 28"},
      {"discrete at twice the step: held between hits", 0.2, "S 113 114 101 117 O0 O0.2 107",
       "2 22; 2 22; 6 26; 6 26"},
      {"continuous: a minor step half-way", 0, "S 113 114 101 117 O0 o0.05 O0.1 o0.15 O0.2 o0.25 O0.3 107",
       "2 22; 4 24; 6 26; 8 28"},
      {"inherited: every step", -1, "S 113 114 101 117 O0 O0.1 O0.2 O0.3 107", "2 22; 4 24; 6 26; 8 28"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    gConfig.sampleTime = c.sampleTime;
    gLog.clear();
    nxArray* u = ramp(4, 2);
    // 0.3 / 0.1 is slightly below 3 in doubles, so a step count that was merely cut off would lose
    // the fourth row.
    EXPECT_EQ(run(0.1, 0.3, {u}), c.output);
    EXPECT_EQ(gLog, c.log);
    nxDestroyArray(u);
  }
}

TEST_F(SimulatorTest, SettlesOpenWidthsAndHoldsASingleInputRow) {
  gConfig.inputWidth = BLK_DYNAMIC_WIDTH;
  nxArray* u = ramp(1, 3);
  // The width 3 comes from the input's columns, and its single row serves all three steps. The
  // sample time is still 0.1, shorter than the step, yet the block is called once per step.
  EXPECT_EQ(run(0.5, 1, {u}), "2 22 42; 2 22 42; 2 22 42");
  // The open widths add 115 and 116, each before the data type call of the same port. The output
  // width copies the input's, so 115 has to come before 116.
  EXPECT_EQ(gLog, "S 115 113 116 114 101 117 O0 O0.5 O1 107");
  nxDestroyArray(u);
}

TEST_F(SimulatorTest, AnUnconnectedInputHasNoSignal) {
  EXPECT_EQ(run(0.1, 0.1, {}), "0 0; 0 0");
  EXPECT_TRUE(gSawNullInput);
}

TEST_F(SimulatorTest, FailuresEndTheRunAndAStartedBlockIsTerminated) {
  nxArray* good = ramp(3, 2);
  nxArray* wide = ramp(3, 3);
  nxArray* shortRun = ramp(2, 2);
  nxArray* text = nxCreateString("ab");
  // The log shows how far each case got. It is empty when the step or the input itself is refused
  // before the block is called, and S when the check needs the block's sizes. 107 follows once 117
  // has been made, even if that call failed, but not after a failure at 101.
  const struct {
    const char* what;
    GainConfig config;
    std::vector<const nxArray*> inputs;
    double step;
    const char* error;
    const char* log;
  } kCases[] = {
      {"the block fails at start", {1, 0.1, 2, BLK_FLAG_START, -1}, {good}, 0.1,
       "(Trevanto:block) the gain block gives up", "S 113 114 101 117 107"},
      {"the block fails at a step", {1, 0.1, 2, BLK_FLAG_OUTPUTS, 0.1}, {good}, 0.1,
       "(Trevanto:block) the gain block gives up", "S 113 114 101 117 O0 O0.1 107"},
      {"the block fails at its sample times", {1, 0.1, 2, BLK_FLAG_INITIALIZE_SAMPLE_TIMES, -1}, {good}, 0.1,
       "(Trevanto:block) the gain block gives up", "S 113 114 101"},
      {"the block expects other parameters", {2, 0.1, 2, -1, -1}, {good}, 0.1,
       "(Trevanto:sim) Block 'test/gain' expects 2 dialog parameters, but 1 are given.", "S"},
      {"a sample time the simulator cannot run", {1, -2, 2, -1, -1}, {good}, 0.1,
       "(Trevanto:sim) Block 'test/gain' has the sample time -2 (offset 0), which this simulator cannot run.",
       "S 113 114 101"},
      {"an input wider than its port", {}, {wide}, 0.1,
       "(Trevanto:sim) Input signal 1 has 3 columns, but the input port 1 of block 'test/gain' has the width 2.",
       "S"},
      {"an input with a row too few", {}, {shortRun}, 0.1,
       "(Trevanto:sim) Input signal 1 has 2 rows; it needs one per step (3) or one for all steps.", ""},
      {"a text as input", {}, {text}, 0.1, "(Trevanto:sim) Input signal 1 must be a real numeric or logical matrix.",
       ""},
      {"more inputs than ports", {}, {good, good}, 0.1,
       "(Trevanto:sim) Block 'test/gain' has 1 input ports, but 2 input signals are given.", "S"},
      {"no positive step", {}, {good}, 0, "(Trevanto:sim) The step must be a positive number.", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    gConfig = c.config;
    gLog.clear();
    // The stop time 0.2 with the step 0.1 makes three steps, which is why three rows are accepted
    // and two are not.
    EXPECT_EQ(run(c.step, 0.2, c.inputs), c.error);
    EXPECT_EQ(gLog, c.log);
  }
  for (nxArray* a : {good, wide, shortRun, text}) nxDestroyArray(a);
}

TEST_F(SimulatorTest, InputsOfEveryBuiltInClassKeepTheirType) {
  const nxClassID kClasses[] = {nxDOUBLE_CLASS, nxSINGLE_CLASS, nxINT8_CLASS,   nxUINT8_CLASS,  nxINT16_CLASS,
                                nxUINT16_CLASS, nxINT32_CLASS,  nxUINT32_CLASS, nxLOGICAL_CLASS};
  for (nxClassID cls : kClasses) {
    SCOPED_TRACE(cls);
    trevanto::Simulation simulation(gainBlock, spec_);
    simulation.setUp();
    // Connects by hand and does not run, since the gain block would read the other classes as
    // double. The width 2 is the one the block has fixed.
    simulation.connect({cls}, {2});
    EXPECT_EQ(trevanto::classOfDataType(simulation.block().inputPorts[0].dataType), cls);
    EXPECT_NE(simulation.inputSignal(0), nullptr);
  }
  // A char array has no data type here, in line with the text input refused above.
  EXPECT_EQ(trevanto::dataTypeOfClass(nxCHAR_CLASS), -1);
}

TEST(SimulatorBlockTable, GetParamKnowsTheBlockWhileItsSimulationLives) {
  kaldor::installBlockFunctions(gainBlock);
  const char* names[] = {"World"};
  nxArray* userData = nxCreateStructMatrix(1, 1, 1, names);
  nxSetField(userData, 0, "World", nxCreateDoubleScalar(7));
  trevanto::BlockSpec spec;
  spec.path = "table/block";
  spec.userData = userData;
  // Takes over the block argument and destroys it with the other input. A failed call returns
  // false and fills the error, and the answer is then 0, distinct from the stored 7.
  auto getParam = [](nxArray* block, std::string* failure) {
    nxArray* in[2] = {block, nxCreateString("UserData")};
    nxArray* out[1] = {nullptr};
    kaldor::HostError error;
    const bool ok = kaldor::callHostFunction("get_param", 1, out, 2, in, &error);
    for (nxArray* a : in) nxDestroyArray(a);
    *failure = error.message;
    const double world = ok ? nxGetScalar(nxGetField(out[0], 0, "World")) : 0;
    if (out[0]) nxDestroyArray(out[0]);
    return world;
  };
  std::string failure;
  {
    // The simulation is only constructed, not set up or run. The end of this scope removes the
    // block from the table, which the lookup after it relies on.
    trevanto::Simulation simulation(gainBlock, spec);
    EXPECT_EQ(getParam(nxCreateString("table/block"), &failure), 7);
    // The same block is found by its numeric handle, taken while the block is still in the table.
    EXPECT_EQ(getParam(nxCreateDoubleScalar(kaldor::blockHandle("table/block")), &failure), 7);
  }
  EXPECT_EQ(getParam(nxCreateString("table/block"), &failure), 0);
  EXPECT_EQ(failure, "There is no block 'table/block'.");
  // spec holds a plain pointer to this array, so it is destroyed after the simulation and the last
  // lookup.
  nxDestroyArray(userData);
}

}  // namespace
