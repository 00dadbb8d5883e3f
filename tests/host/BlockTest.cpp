// The module as the simulator's block lmqfunc, on a world of named nodes
// (data/block.wrl), driven by the simulator stand-in. Most tests answer the
// block's helper "lmkfunc" themselves, to give the block the ports a case
// needs; the main road uses the host's own helper, which finds the ports from
// the world.
#include "HostCall.h"

#include "RecordingViewer.h"
#include "host/Block.h"
#include "host/Registries.h"
#include "kaldor/blocks.h"
#include "kaldor/host.h"
#include "kaldor/interpreter.h"
#include "trevanto/simulator.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

// Runs the module as a simulator block against worlds loaded from one test file, and checks its
// ports, sizes, start, steps, callback flags, guarded port access and set-up call. The fixture
// opens a fresh world and puts a test function in place of the host's helper; that function
// answers from the global gHelper, so a test sets gHelper.ports before the set-up call. UserData
// pairs nodes and fields with ports by position. BlockRun owns the dialog parameters and the
// Simulation, which has to go through set-up, connect, sample times and start before its first
// outputs call. Failures arrive as host errors, which failureOf turns into text to compare.
const std::string kWorldFile = std::string(LM_TEST_DATA_DIR) + "/block.wrl";

// ---- The block's helper, answered by the test ----

struct Helper {
  // Kept in call order, so a test can check the whole conversation at once, for example "FnPorts
  // FnStart FnFinish" for a block that ran to its end.
  std::vector<std::string> requests;
  std::function<nxArray*()> ports;        // the FnPorts answer; empty: the helper fails
  std::function<nxArray*()> startAnswer;  // the FnStart answer; empty: []
};
// Global because the host calls testLmkfunc as a plain function, with no place for a context.
// SetUp replaces it for each test; a test that counts the requests of single cases resets it
// itself.
Helper gHelper;

// The host's text is copied and then freed here, so the caller owes nothing. An array that gives
// no text reads as "".
std::string textOf(const nxArray* a) {
  char* t = nxArrayToString(a);
  std::string s = t ? t : "";
  nxFree(t);
  return s;
}

// Notes the request before answering it, so a request that then fails is still counted. A request
// other than FnPorts and FnStart, such as FnFinish, is noted and gets no answer.
void testLmkfunc(int, nxArray* plhs[], int, nxArray* prhs[]) {
  const std::string request = textOf(prhs[0]);
  gHelper.requests.push_back(request);
  if (request == "FnPorts") {
    // Raising leaves the function here, which also keeps the empty std::function below from being
    // called.
    if (!gHelper.ports) kaldor::raiseError("TEST:lmkfunc", "The helper fails.");
    plhs[0] = gHelper.ports();
  } else if (request == "FnStart") {
    // A 0-by-0 matrix is the answer with which the start routine goes on;
    // StartChecksTheUserDataAndTheWorld shows that a number or a text makes it fail.
    plhs[0] = gHelper.startAnswer ? gHelper.startAnswer() : nxCreateDoubleMatrix(0, 0, nxREAL);
  }
}

std::string requests() {
  std::string s;
  for (const std::string& r : gHelper.requests) s += (s.empty() ? "" : " ") + r;
  return s;
}

// A port description: its width and, for outputs, a value of its class
// (null: no Class field).
struct PortDesc {
  // A double, as the host stores it, so that a test can give a fraction: 2.9 must become a port of
  // width 2.
  double width;
  // Passes into the answer's structure, but only when portList is called with withClass; otherwise
  // it would stay with the caller.
  nxArray* sample = nullptr;
};

// Makes a 1-by-n structure array with one element per port, in port order. No ports give a 1-by-0
// array, which the block takes as having none on that side.
nxArray* portList(const std::vector<PortDesc>& ports, bool withClass) {
  const char* names[] = {"Size", "Class"};
  // The field count cuts the name list: with 1 the structure has Size alone, as the input ports
  // are described.
  nxArray* s = nxCreateStructMatrix(1, ports.size(), withClass ? 2 : 1, names);
  for (size_t i = 0; i < ports.size(); ++i) {
    nxSetField(s, i, "Size", nxCreateDoubleScalar(ports[i].width));
    // A port without a sample keeps the Class field but no value in it, which is the
    // nxUNKNOWN_CLASS case of portsAnswer.
    if (withClass && ports[i].sample) nxSetField(s, i, "Class", ports[i].sample);
  }
  return s;
}

// Answers these ports (the samples are made afresh for every answer).
std::function<nxArray*()> portsAnswer(std::vector<double> inputs, std::vector<std::pair<double, nxClassID>> outputs) {
  // Captures by value, because the function is stored in gHelper and runs later, during the
  // set-up, when the arguments are gone. Each answer is a new structure, since it is handed to the
  // host through plhs.
  return [inputs, outputs] {
    std::vector<PortDesc> in, out;
    for (double w : inputs) in.push_back({w});
    // Logical and char samples need creators of their own, as the numeric one makes numeric
    // classes only. nxUNKNOWN_CLASS gives no sample, so the port's Class stays without a value.
    for (const auto& o : outputs)
      out.push_back({o.first, o.second == nxLOGICAL_CLASS   ? nxCreateLogicalScalar(false)
                              : o.second == nxUNKNOWN_CLASS ? nullptr
                              : o.second == nxCHAR_CLASS    ? nxCreateString("x")
                                                            : nxCreateNumericMatrix(1, 1, o.second, nxREAL)});
    const char* names[] = {"InputPorts", "OutputPorts"};
    nxArray* answer = nxCreateStructMatrix(1, 1, 2, names);
    nxSetField(answer, 0, "InputPorts", portList(in, false));
    nxSetField(answer, 0, "OutputPorts", portList(out, true));
    return answer;
  };
}

// ---- UserData ----

nxArray* names(const std::vector<const char*>& list) {
  // The place in the list is the port's index, so repeated names are kept: two ports may name the
  // same node.
  nxArray* c = nxCreateCellMatrix(1, list.size());
  for (size_t i = 0; i < list.size(); ++i) nxSetCell(c, i, nxCreateString(list[i]));
  return c;
}

struct Names {
  // Used in pairs: nodesWritten[i] with fieldsWritten[i] is the target of input port i,
  // nodesRead[i] with fieldsRead[i] the source of output port i. A list shorter than the number of
  // its ports makes the start fail.
  std::vector<const char*> nodesWritten, fieldsWritten, nodesRead, fieldsRead;
};

// Builds the structure the start routine reads, with the world's number in World.id. The caller
// destroys the result. An empty Names gives four empty lists, enough for tests that go no further
// than the set-up.
nxArray* userData(double world, const Names& n) {
  const char* fields[] = {"World", "NodesWritten", "FieldsWritten", "NodesRead", "FieldsRead"};
  nxArray* ud = nxCreateStructMatrix(1, 1, 5, fields);
  const char* idField[] = {"id"};
  nxArray* w = nxCreateStructMatrix(1, 1, 1, idField);
  nxSetField(w, 0, "id", nxCreateDoubleScalar(world));
  nxSetField(ud, 0, "World", w);
  nxSetField(ud, 0, "NodesWritten", names(n.nodesWritten));
  nxSetField(ud, 0, "FieldsWritten", names(n.fieldsWritten));
  nxSetField(ud, 0, "NodesRead", names(n.nodesRead));
  nxSetField(ud, 0, "FieldsRead", names(n.fieldsRead));
  return ud;
}

// ---- One block of a model, with the eight dialog parameters ----

class BlockRun {
public:
  // Defaults to the eight parameters the block expects; a test gives another number to see the
  // set-up refuse it. A sample time of 0 makes the block continuous, which is what brings minor
  // steps.
  explicit BlockRun(const nxArray* userData, double sampleTime = 0.25, size_t parameters = 8,
                    bool booleans = true) {
    // Index 6 is the seventh parameter, the one the block reads its sample time from. The others
    // are empty matrices.
    for (size_t k = 0; k < parameters; ++k)
      parameters_.push_back(k == 6 ? nxCreateDoubleScalar(sampleTime) : nxCreateDoubleMatrix(0, 0, nxREAL));
    trevanto::BlockSpec spec;
    spec.path = "model/World";
    spec.userData = userData;
    spec.booleanSupported = booleans;
    // The spec borrows these arrays, so parameters_ has to keep them alive as long as the
    // simulation.
    spec.parameters.assign(parameters_.begin(), parameters_.end());
    simulation_ = std::make_unique<trevanto::Simulation>(nuxFunction, spec);
  }
  // The simulation ends first, because its destructor may still terminate a started block while it
  // borrows the parameters. Left to the member destructors, it would end only after this body had
  // freed them.
  ~BlockRun() {
    simulation_.reset();
    for (nxArray* p : parameters_) nxDestroyArray(p);
  }
  trevanto::Simulation& operator*() { return *simulation_; }
  trevanto::Simulation* operator->() { return simulation_.get(); }

  // Set-up to start, with double inputs of these widths.
  void startWithInputs(std::vector<size_t> widths) {
    // The order is fixed: connect needs the port records that the set-up makes, and start needs
    // the widths, types and buffers that connect settles. Tests that use run() skip this, as run()
    // makes the same calls itself.
    simulation_->setUp();
    simulation_->connect(std::vector<nxClassID>(widths.size(), nxDOUBLE_CLASS), widths);
    simulation_->initializeSampleTimes();
    simulation_->start();
  }
  // The cast holds because startWithInputs connects double signals. The one for outputs below
  // likewise needs a port that was described with nxDOUBLE_CLASS.
  double* input(int port) { return static_cast<double*>(simulation_->inputSignal(port)); }
  const double* output(int port) { return static_cast<const double*>(simulation_->outputSignal(port)); }

private:
  std::vector<nxArray*> parameters_;
  std::unique_ptr<trevanto::Simulation> simulation_;
};

// Gives "(id) message", or "" when nothing was raised. An error without an identifier starts with
// "() ". An exception of another type passes through and fails the test.
std::string failureOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const kaldor::HostError& e) {
    return "(" + e.id + ") " + e.message;
  }
  return "";
}

// ---- The fixture: the world loaded and opened, the test's helper ----

class BlockTest : public ::testing::Test {
protected:
  // Prepares the host, then the captured output and the helper, and last the world, whose number
  // the tests put in their UserData.
  void SetUp() override {
    kaldor::installStandardFunctions();
    kaldor::installBlockFunctions(nuxFunction);
    // Has to follow installBlockFunctions, which installs the host's own lmkfunc; in the other
    // order that one would replace the test's.
    kaldor::registerFunction("lmkfunc", testLmkfunc);
    kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
    output_.clear();
    // The sink holds this fixture's address, so TearDown takes it out again before the fixture
    // goes.
    kaldor::setOutputSink([this](const std::string& t) { output_ += t; });
    gHelper = Helper();
    world_ = load(true);
  }
  // Closes and removes what load() made. The results are ignored on purpose: a test may have
  // closed or removed a world already, and then these calls fail.
  void TearDown() override {
    kaldor::setOutputSink(nullptr);
    for (double w : worlds_) {
      callLm(0, {text("LMX3SceneClose"), number(w)});
      callLm(0, {text("LMX3RemoveScene"), number(w)});
    }
  }

  // Records the id so that TearDown removes the world. With open false the world is loaded but not
  // open, a state the start routine must tell from a missing one.
  double load(bool open) {
    HostCallResult r = callLm(1, {text("LMX3LoadScene"), text(kWorldFile.c_str())});
    const double id = nxGetScalar(r.outputs[0]);
    if (open) callLm(0, {text("LMX3SceneOpen"), number(id)});
    worlds_.push_back(id);
    return id;
  }

  // The value of a node field as the host reads it, in the host's one-line form.
  std::string field(const char* node, const char* name) {
    // A failed read gives the host's message instead of a value, so the comparison that fails
    // shows why. property() does the same.
    HostCallResult r = callLm(1, {text("LMX3GetField"), number(world_), cellOf({text(node)}), cellOf({text(name)})});
    return r.raised ? r.message : kaldor::formatValue(nxGetCell(r.outputs[0], 0));
  }
  std::string property(const char* name) {
    HostCallResult r = callLm(1, {text("GetSceneProperty"), number(world_), text(name)});
    return r.raised ? r.message : kaldor::formatValue(r.outputs[0]);
  }

  // The world of the test's UserData. Worlds loaded later join worlds_ but leave this one
  // unchanged.
  double world_ = 0;
  std::vector<double> worlds_;
  std::string output_;
};

// Reads n doubles from the port's buffer, so the port must be of type double and at least n wide.
std::string formatRow(const double* values, int n) {
  nxArray* a = nxCreateDoubleMatrix(1, n, nxREAL);
  std::memcpy(nxGetPr(a), values, sizeof(double) * n);
  std::string s = kaldor::formatValue(a);
  nxDestroyArray(a);
  return s;
}

// ---- The main road ----

TEST_F(BlockTest, InputsDriveFieldsAndOutputsReadThemAtEveryStep) {
  // The host's own helper finds the ports from the world.
  kaldor::installBlockFunctions(nuxFunction);
  // Input 0 drives P.set_fraction and input 1 B.size. Output ports 0 and 3 read the same node,
  // once by the field's name and once by that of its eventOut, so their logs must agree.
  nxArray* ud = userData(world_, {{"P", "B"},
                                  {"set_fraction", "size"},
                                  {"T", "PS", "L", "T"},
                                  {"translation", "position_changed", "on", "translation_changed"}});
  // One row per step: from 0 to 1 by 0.25 there are five steps, both ends included, with the
  // fractions 0, 0.25, 0.5, 0.75 and 1.
  nxArray* fraction = nxCreateDoubleMatrix(5, 1, nxREAL);
  for (int k = 0; k < 5; ++k) nxGetPr(fraction)[k] = 0.25 * k;
  // A single row is held for all steps, so the box gets [4 5 6] each time, which is read back from
  // the world after the run.
  nxArray* size = nxCreateDoubleMatrix(1, 3, nxREAL);
  for (int c = 0; c < 3; ++c) nxGetPr(size)[c] = c + 4;
  {
    // The inner scope ends the simulation before the world is read and the input arrays are freed.
    BlockRun run(ud);
    trevanto::RunResult result = run->run(0.25, 1, {fraction, size});
    ASSERT_EQ(result.outputs.size(), 4u);
    // Each row already shows the fraction of its own step: 0.25 gives 2.5 5 7.5, a quarter of 10
    // 20 30. So the inputs are written, and their events have run, before the outputs are read.
    EXPECT_EQ(kaldor::formatValue(result.outputs[0]), "double 5x3 [0 0 0; 2.5 5 7.5; 5 10 15; 7.5 15 22.5; 10 20 30]");
    EXPECT_EQ(kaldor::formatValue(result.outputs[1]), "double 5x3 [0 0 0; 0 0 0; 0 0 0; 0 0 0; 0 0 0]");
    EXPECT_EQ(kaldor::formatValue(result.outputs[2]), "logical 5x1 [1; 1; 1; 1; 1]");
    EXPECT_EQ(kaldor::formatValue(result.outputs[3]), kaldor::formatValue(result.outputs[0]));
    for (nxArray* a : result.outputs) nxDestroyArray(a);

    // The set-up's answer: the sizes, with the option the set-up adds.
    const double* sizes = nxGetPr(run->sizeAnswer());
    // The answer counts from 0 here and from 1 in the interface, so sizes[4] is field 5.
    EXPECT_EQ(sizes[4], 8);        // dialog parameters
    EXPECT_EQ(sizes[5], 1);        // sample times
    EXPECT_EQ(sizes[8], 13);       // pointer work: 2 x (2 + 4) + 1
    EXPECT_EQ(sizes[9], 2);        // input ports
    EXPECT_EQ(sizes[10], 4);       // output ports
    EXPECT_EQ(sizes[19], 5200229); // version
    // This is BLK_OPTION_MODULE_SIZES alone. A block without outputs has the sink bit as well.
    EXPECT_EQ(sizes[23], 0x2000);  // options
    EXPECT_EQ(run->block().inputPorts[0].width, 1);
    EXPECT_EQ(run->block().inputPorts[1].width, 3);
  }
  EXPECT_EQ(property("Time"), "double 1x1 [1]");
  EXPECT_EQ(field("B", "size"), "single 1x3 [4 5 6]");
  for (nxArray* a : {ud, fraction, size}) nxDestroyArray(a);
}

TEST_F(BlockTest, EveryStepPollsTheWorldAtTheStepsTime) {
  gHelper.ports = portsAnswer({}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {{}, {}, {"A"}, {"translation"}});
  BlockRun run(ud, 0.5);
  // Steps at 0, 0.5, 1, 1.5 and 2 give five rows. The row for time 1 reads 0.5, the position that
  // the poll after the step at 0.5 left behind; the row for 0.5 still reads 0, from the poll at 0.
  trevanto::RunResult result = run->run(0.5, 2, {});
  // The poll after each step ticks the world's time sensors at the step's
  // time, so the outputs show what the world's own clock moved one step late.
  EXPECT_EQ(kaldor::formatValue(result.outputs[0]), "double 5x3 [0 0 0; 0 0 0; 0.5 0 0; 1 0 0; 1.5 0 0]");
  for (nxArray* a : result.outputs) nxDestroyArray(a);
  nxDestroyArray(ud);
}

TEST_F(BlockTest, AFigureOfTheWorldRedrawsAtEveryStep) {
  gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {{"P"}, {"set_fraction"}, {"T"}, {"translation"}});
  nxArray* fraction = nxCreateDoubleMatrix(5, 1, nxREAL);
  for (int k = 0; k < 5; ++k) nxGetPr(fraction)[k] = 0.25 * k;
  // The viewer is made for the same world the block drives, since the redraws are wanted from the
  // figures of that world.
  auto* figure = new RecordingViewer(worldRegistry().find(static_cast<uint32_t>(world_)));
  const FigureRegistry::Id id = figureRegistry().add(figure);
  // Taken after the figure is registered, so that the difference below counts the run's requests
  // alone: one for each of the five steps from 0 to 1.
  const int before = figure->redrawRequests();
  {
    BlockRun run(ud);
    trevanto::RunResult result = run->run(0.25, 1, {fraction});
    for (nxArray* a : result.outputs) nxDestroyArray(a);
  }
  EXPECT_EQ(figure->redrawRequests() - before, 5);
  // Leaves the registry before it is deleted, so that the registry never holds the address of a
  // dead figure.
  figureRegistry().remove(id);
  delete figure;
  nxDestroyArray(ud);
  nxDestroyArray(fraction);
}

// A sample time of 0 makes the block continuous. In its minor steps the world's time moves and the
// outputs are read afresh, but a changed input has to wait for the next major step.
TEST_F(BlockTest, MinorStepsReadOutputsButWriteNoInputs) {
  gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {{"P"}, {"set_fraction"}, {"T"}, {"translation"}});
  BlockRun run(ud, 0);
  run.startWithInputs({1});
  *run.input(0) = 0.5;
  run->outputs(0, true);
  EXPECT_EQ(formatRow(run.output(0), 3), "double 1x3 [5 10 15]");
  *run.input(0) = 1;
  // The input is already 1, yet the output stays at the values of 0.5, because the step is a minor
  // one. The time property checked below shows that the world's time was set all the same.
  run->outputs(0.125, false);
  EXPECT_EQ(formatRow(run.output(0), 3), "double 1x3 [5 10 15]");
  EXPECT_EQ(property("Time"), "double 1x1 [0.125]");
  // What changes outside the block shows in a minor step's outputs.
  EXPECT_FALSE(callLm(0, {text("LMX3SetField"), number(world_), cellOf({text("T")}), cellOf({text("translation")}),
                          cellOf({nxCreateDoubleMatrix(1, 3, nxREAL)})})
                   .raised);
  // Reads the zeros the host has just written. If the minor step had written the input, the output
  // would be 10 20 30, as after the major step at 0.25.
  run->outputs(0.2, false);
  EXPECT_EQ(formatRow(run.output(0), 3), "double 1x3 [0 0 0]");
  run->outputs(0.25, true);
  EXPECT_EQ(formatRow(run.output(0), 3), "double 1x3 [10 20 30]");
  run->terminate();
  // One request each for set-up, start and terminate; the four outputs calls ask the helper
  // nothing.
  EXPECT_EQ(requests(), "FnPorts FnStart FnFinish");
  nxDestroyArray(ud);
}

// Follows the memory that the start routine keeps for the port names until terminate gives it
// back, and checks that terminate switches the recording off.
TEST_F(BlockTest, PortNamesStayFromStartToTerminateAndTheRecordingStops) {
  gHelper.ports = portsAnswer({1, 1}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {{"P", "P"}, {"set_fraction", "set_fraction"}, {"T"}, {"translation"}});
  EXPECT_FALSE(callLm(0, {text("SetSceneProperty"), number(world_), text("Recording"), text("on")}).raised);
  BlockRun run(ud);
  // Counts the host's memory blocks, not simulator blocks. Two inputs and one output, each with a
  // node and a field name, make 2 x 3 = 6 texts.
  const size_t blocksBefore = kaldor::liveBlocks();
  run.startWithInputs({1, 1});
  // Six name texts, kept by the host past the start's call.
  EXPECT_EQ(kaldor::liveBlocks(), blocksBefore + 6);
  *run.input(0) = 0.1;
  *run.input(1) = 0.2;
  run->outputs(0.5, true);
  // Both inputs write the same field, in port order, so the second one's 0.2 is what remains: 0.2
  // x [10 20 30].
  EXPECT_EQ(formatRow(run.output(0), 3), "double 1x3 [2 4 6]");
  EXPECT_EQ(property("Recording"), "char 1x2 'on'");
  run->terminate();
  EXPECT_EQ(kaldor::liveBlocks(), blocksBefore);
  EXPECT_EQ(property("Recording"), "char 1x3 'off'");
  nxDestroyArray(ud);
}

// Records a run of three steps to a file in a directory of its own and looks for the interpolator
// and the route that play the written values back.
TEST_F(BlockTest, BlockWritesAreRecordedAndTerminateSavesTheRecording) {
  char dir[] = "/tmp/lm_block_recordXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string pattern = std::string(dir) + "/run_%n.wrl";
  for (const auto& p : {std::make_pair("Record3DFileName", pattern.c_str()), std::make_pair("Record3D", "on"),
                        std::make_pair("Recording", "on")})
    ASSERT_FALSE(callLm(0, {text("SetSceneProperty"), number(world_), text(p.first), text(p.second)}).raised);
  gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {{"P"}, {"set_fraction"}, {"T"}, {"translation"}});
  nxArray* fraction = nxCreateDoubleMatrix(3, 1, nxREAL);
  // The values 0, 0.5 and 1 equal the step times, so the key and keyValue lists expected below are
  // the same.
  for (int k = 0; k < 3; ++k) nxGetPr(fraction)[k] = 0.5 * k;
  {
    BlockRun run(ud, 0.5);
    trevanto::RunResult result = run->run(0.5, 1, {fraction});
    for (nxArray* a : result.outputs) nxDestroyArray(a);
  }
  EXPECT_EQ(property("Recording"), "char 1x3 'off'");
  // The %n in the pattern has become 1, the number of this first recording.
  const std::string file = std::string(dir) + "/run_1.wrl";
  std::ifstream in(file);
  // A file that was not written reads as an empty text, so the searches below fail rather than the
  // reading.
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("DEF P_set_fraction_recorded ScalarInterpolator {\n  key [0, 0.5, 1 ]\n  keyValue [0, 0.5, 1 ]"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("ROUTE P_set_fraction_recorded.value_changed TO P.set_fraction"), std::string::npos);
  // The file goes first, because rmdir removes only an empty directory.
  std::remove(file.c_str());
  rmdir(dir);
  nxDestroyArray(ud);
  nxDestroyArray(fraction);
}

// ---- The size routine ----

TEST_F(BlockTest, SizesDescribePortsAsTheHelperAnswers) {
  // Each row gives the class of the output's sample, whether the simulator has logical signals,
  // and the data type the port must get. A logical output falls back to double (0) when it has
  // none.
  const struct {
    nxClassID cls;
    bool booleans;
    // 9 is BLK_NUM_BUILTIN_TYPES, one past the last built-in type. The block gives it to a class
    // without a built-in type and to a port without a Class value.
    int32_t dataType;
  } kClasses[] = {
      {nxDOUBLE_CLASS, true, 0}, {nxSINGLE_CLASS, true, 1}, {nxINT8_CLASS, true, 2},    {nxUINT8_CLASS, true, 3},
      {nxINT16_CLASS, true, 4},  {nxUINT16_CLASS, true, 5}, {nxINT32_CLASS, true, 6},   {nxUINT32_CLASS, true, 7},
      {nxLOGICAL_CLASS, true, 8}, {nxLOGICAL_CLASS, false, 0}, {nxCHAR_CLASS, true, 9}, {nxUNKNOWN_CLASS, true, 9},
  };
  nxArray* ud = userData(world_, {});
  for (const auto& c : kClasses) {
    SCOPED_TRACE(std::to_string(c.cls) + (c.booleans ? "" : " without booleans"));
    // The input width 2.9 is cut to 2, not rounded to 3.
    gHelper.ports = portsAnswer({2.9}, {{3, c.cls}});
    BlockRun run(ud, 0.25, 8, c.booleans);
    run->setUp();
    const BlkStruct& blk = run->block();
    EXPECT_EQ(blk.outputPorts[0].dataType, c.dataType);
    EXPECT_EQ(blk.outputPorts[0].width, 3);
    EXPECT_EQ(blk.outputPorts[0].attributes, BLK_PORT_HELD);
    EXPECT_EQ(blk.inputPorts[0].width, 2);
    // The type stays open in the set-up and is settled when a driver is connected, through flag
    // 113.
    EXPECT_EQ(blk.inputPorts[0].dataType, BLK_DYNAMIC);
    EXPECT_EQ(blk.inputPorts[0].directFeedThrough, 1);
    EXPECT_EQ(blk.inputPorts[0].attributes, BLK_PORT_ANY_RATE | BLK_PORT_CONTIGUOUS);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(blk.dialogParamAttributes[k], BLK_PARAM_FIXED);
    EXPECT_EQ(blk.sizes.options, 0x2000u);
  }
  // A block without outputs is a sink.
  gHelper.ports = portsAnswer({1}, {});
  BlockRun sink(ud);
  sink->setUp();
  // The sink bit joins the bit that the set-up adds.
  EXPECT_EQ(nxGetPr(sink->sizeAnswer())[23], 0x100000 + 0x2000);
  // Pointer work for one input and no output: 2 x (1 + 0) + 1 = 3.
  EXPECT_EQ(nxGetPr(sink->sizeAnswer())[8], 3);
  nxDestroyArray(ud);
}

TEST_F(BlockTest, SizeFailuresAreBlockErrors) {
  // Longer than the block's error text can be: of the 300 characters the first 255 must arrive.
  const std::string longText(300, 'x');
  const struct {
    const char* what;
    std::function<nxArray*()> answer;
    // Null marks the long text's case, whose expected message is worked out from longText in the
    // loop.
    const char* error;
  } kCases[] = {
      {"the helper fails", nullptr, "(Trevanto:block) LMKFUNC.K has returned an unexpected value.\n"},
      {"a number", [] { return nxCreateDoubleScalar(4); },
       "(Trevanto:block) LMKFUNC.K has returned an unexpected value.\n"},
      {"a text of its own", [] { return nxCreateString("No world open."); }, "(Trevanto:block) No world open."},
      {"a long text, cut", [&] { return nxCreateString(longText.c_str()); },
       nullptr},
      {"a port without Size",
       [] {
         const char* f[] = {"InputPorts"};
         nxArray* a = nxCreateStructMatrix(1, 1, 1, f);
         // Two input ports in a structure array with no fields at all, so the block finds ports
         // but no Size to read.
         nxSetField(a, 0, "InputPorts", nxCreateStructMatrix(1, 2, 0, nullptr));
         return a;
       },
       "(Trevanto:block) LMKFUNC.K has returned an unexpected value.\n"},
  };
  nxArray* ud = userData(world_, {});
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    gHelper.ports = c.answer;
    BlockRun run(ud);
    const std::string error = failureOf([&] { run->setUp(); });
    EXPECT_EQ(error, c.error ? c.error : "(Trevanto:block) " + longText.substr(0, 255));
  }
  // The wrong number of dialog parameters: the simulator says so, the block
  // asks its helper nothing.
  gHelper = Helper();
  BlockRun seven(ud, 0.25, 7);
  EXPECT_EQ(failureOf([&] { seven->setUp(); }),
            "(Trevanto:sim) Block 'model/World' expects 8 dialog parameters, but 7 are given.");
  // The size routine compares the number of parameters before it calls the helper, so no request
  // is noted.
  EXPECT_EQ(requests(), "");
  nxDestroyArray(ud);
}

// ---- The start routine ----

TEST_F(BlockTest, StartChecksTheUserDataAndTheWorld) {
  // Loaded but never opened. Its number is in use, so it must fail with the block's own error,
  // unlike the number 987 below, for which the host error LM:invalidworld comes through as it is.
  const double unopened = load(false);
  const char* worldField[] = {"World"};
  const char* noIdField[] = {"name"};
  const Names good = {{"P"}, {"set_fraction"}, {"T"}, {"translation"}};
  const struct {
    const char* what;
    // A function rather than an array, so that each case builds its UserData when its turn comes
    // and can destroy it afterwards.
    std::function<nxArray*()> userData;
    const char* error;
  } kCases[] = {
      {"no World", [&] { return nxCreateStructMatrix(1, 1, 0, nullptr); },
       "(Trevanto:block) World reference not set in UserData."},
      {"UserData no structure", [] { return nxCreateDoubleScalar(1); },
       "(Trevanto:block) World reference not set in UserData."},
      {"World without id",
       [&] {
         nxArray* ud = nxCreateStructMatrix(1, 1, 1, worldField);
         nxSetField(ud, 0, "World", nxCreateStructMatrix(1, 1, 1, noIdField));
         return ud;
       },
       "(Trevanto:block) Invalid world identifier."},
      {"an id not in use", [&] { return userData(987, good); }, "(LM:invalidworld) Invalid world."},
      {"a world not open", [&] { return userData(unopened, good); }, "(Trevanto:block) Invalid world."},
      {"a node list too short", [&] { return userData(world_, {{}, {"set_fraction"}, {"T"}, {"translation"}}); },
       "(Trevanto:block) NodesWritten in UserData must name a node for each input port."},
      {"a field list too short", [&] { return userData(world_, {{"P"}, {}, {"T"}, {"translation"}}); },
       "(Trevanto:block) FieldsWritten in UserData must name a field for each input port."},
      {"no output nodes", [&] { return userData(world_, {{"P"}, {"set_fraction"}, {}, {"translation"}}); },
       "(Trevanto:block) NodesRead in UserData must name a node for each output port."},
      {"no output fields", [&] { return userData(world_, {{"P"}, {"set_fraction"}, {"T"}, {}}); },
       "(Trevanto:block) FieldsRead in UserData must name a field for each output port."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Clears the requests of the case before, so the check at the end of the loop sees this case's
    // alone.
    gHelper = Helper();
    gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
    nxArray* ud = c.userData();
    {
      // The scope ends the block before the requests are checked: its destructor terminates the
      // started block, which adds FnFinish. FnStart is there even when the UserData is unusable.
      BlockRun run(ud);
      EXPECT_EQ(failureOf([&] { run.startWithInputs({1}); }), c.error);
    }
    // A block that was started is terminated, whatever its start came to.
    EXPECT_EQ(requests(), "FnPorts FnStart FnFinish");
    nxDestroyArray(ud);
  }

  // Only an empty answer lets the start go on. A text becomes the block's error text as it stands,
  // and another value gives the general message.
  const struct {
    const char* what;
    std::function<nxArray*()> answer;
    const char* error;
  } kStartAnswers[] = {
      {"not empty", [] { return nxCreateDoubleScalar(1); },
       "(Trevanto:block) LMKFUNC.K has returned an unexpected value.\n"},
      {"a text", [] { return nxCreateString("Not now."); }, "(Trevanto:block) Not now."},
  };
  // This UserData would pass every check above, so the failure can come only from the helper's
  // answer.
  nxArray* ud = userData(world_, good);
  for (const auto& c : kStartAnswers) {
    SCOPED_TRACE(c.what);
    gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
    gHelper.startAnswer = c.answer;
    BlockRun run(ud);
    EXPECT_EQ(failureOf([&] { run.startWithInputs({1}); }), c.error);
  }
  nxDestroyArray(ud);
}

// ---- The outputs routine ----

TEST_F(BlockTest, StepFailuresNameTheirPort) {
  // The names here are wrong but complete, so the start accepts them. Nodes and fields are looked
  // up in the step, and that is where each case must fail.
  const struct {
    const char* what;
    std::vector<double> inputs;
    std::vector<std::pair<double, nxClassID>> outputs;
    Names names;
    const char* error;
  } kCases[] = {
      {"no node for an input", {1, 3}, {}, {{"X", "B"}, {"set_fraction", "size"}, {}, {}},
       "Node not found for input port."},
      {"no field for an input", {1}, {}, {{"P"}, {"set_fractions"}, {}, {}}, "Field not found for input port."},
      {"an input narrower than its field", {2}, {}, {{"T"}, {"translation"}, {}, {}},
       "Cannot store input port value to VRML field."},
      {"no node for an output", {}, {{3, nxDOUBLE_CLASS}}, {{}, {}, {"X"}, {"translation"}},
       "Node or field not found for output port."},
      {"no field for an output", {}, {{3, nxDOUBLE_CLASS}}, {{}, {}, {"T"}, {"colour"}},
       "Node or field not found for output port."},
      {"an output narrower than its field", {}, {{2, nxDOUBLE_CLASS}}, {{}, {}, {"T"}, {"translation"}},
       "Cannot read output port value from VRML field."},
      {"an output wider than its field", {}, {{4, nxDOUBLE_CLASS}}, {{}, {}, {"T"}, {"translation"}},
       "Cannot read output port value from VRML field."},
      {"an output of a class the field cannot give", {}, {{3, nxINT8_CLASS}}, {{}, {}, {"T"}, {"translation"}},
       "Cannot read output port value from VRML field."},
      {"a text field as an output", {}, {{1, nxDOUBLE_CLASS}}, {{}, {}, {"W"}, {"title"}},
       "Cannot read output port value from VRML field."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    gHelper.ports = portsAnswer(c.inputs, c.outputs);
    nxArray* ud = userData(world_, c.names);
    BlockRun run(ud);
    // The helper's widths are doubles; here they become the column counts of the connected
    // signals.
    std::vector<size_t> widths(c.inputs.begin(), c.inputs.end());
    run.startWithInputs(widths);
    for (size_t i = 0; i < widths.size(); ++i)
      for (size_t k = 0; k < widths[i]; ++k) run.input(static_cast<int>(i))[k] = 9;
    // Just the outputs call is caught. A failure in set-up or start would escape and fail the
    // test, so each message is sure to come from the step.
    EXPECT_EQ(failureOf([&] { run->outputs(0, true); }), std::string("(Trevanto:block) ") + c.error);
    nxDestroyArray(ud);
  }
  // The step stopped at its first port: the box kept its size.
  EXPECT_EQ(field("B", "size"), "single 1x3 [1 2 3]");
}

// The block keeps no hold on the world between steps: after a good first step, closing or removing
// the world makes the next one fail instead of reaching a world that is gone.
TEST_F(BlockTest, EachStepLooksTheWorldUpAgain) {
  gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {{"P"}, {"set_fraction"}, {"T"}, {"translation"}});
  const struct {
    const char* what;
    const char* command;
  } kCases[] = {{"closed", "LMX3SceneClose"}, {"removed", "LMX3RemoveScene"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    BlockRun run(ud);
    run.startWithInputs({1});
    run->outputs(0, true);
    callLm(0, {text("LMX3SceneClose"), number(world_)});
    // The second case also removes the closed world and opens another, so a block that took any
    // open world, or a reused number, would wrongly go on.
    if (std::strcmp(c.command, "LMX3RemoveScene") == 0) {
      callLm(0, {text(c.command), number(world_)});
      // A new world never takes the old one's id.
      load(true);
    }
    EXPECT_EQ(failureOf([&] { run->outputs(0.25, true); }), "(Trevanto:block) Invalid world.");
    // Opens the world again for the next case. After the removal this fails, which no longer
    // matters as that case is the last.
    callLm(0, {text("LMX3SceneOpen"), number(world_)});
  }
  nxDestroyArray(ud);
}

// ---- The callback flags ----

TEST_F(BlockTest, FlagsWithoutARoutineAndUnknownFlags) {
  gHelper.ports = portsAnswer({1}, {{3, nxDOUBLE_CLASS}});
  nxArray* ud = userData(world_, {});
  BlockRun run(ud);
  run->setUp();
  BlkStruct& blk = run->block();
  // Calls the module in the callback form: -1 outputs, the structure itself in plhs[1] and the
  // flag in prhs[3]. The arguments are made and freed per call, and the block's error text is
  // returned, "" for none.
  auto callFlag = [&](int flag) {
    // Done as the simulator does before each call; otherwise an earlier failure's text would be
    // taken for this call's.
    blk.errorText = nullptr;
    nxArray* plhs[2] = {nullptr, reinterpret_cast<nxArray*>(&blk)};
    const nxArray* prhs[4] = {nxCreateDoubleScalar(0), nxCreateDoubleMatrix(0, 0, nxREAL),
                              nxCreateDoubleMatrix(0, 0, nxREAL), nxCreateDoubleScalar(flag)};
    kaldor::callModule(nuxFunction, -1, plhs, 4, prhs);
    for (const nxArray* a : prhs) nxDestroyArray(const_cast<nxArray*>(a));
    // A copy, because the text is guaranteed only until the next callback.
    return std::string(blk.errorText ? blk.errorText : "");
  };
  const struct {
    int flag;
    // A pointer to the member, so that one loop can fill the slot that belongs to each flag. Flag
    // 113 is not in the table because the block has a routine for it.
    BlkMethod BlkMethods::*routine;
    const char* name;
  } kOptional[] = {
      {111, &BlkMethods::setWorkWidths, "blkSetWorkWidths"},
      {112, &BlkMethods::checkParameters, "blkCheckParameters"},
      {114, &BlkMethods::setOutputPortDataType, "blkSetOutputPortDataType"},
      {115, &BlkMethods::setInputPortWidth, "blkSetInputPortWidth"},
      {116, &BlkMethods::setOutputPortWidth, "blkSetOutputPortWidth"},
      {120, &BlkMethods::setInputPortComplexSignal, "blkSetInputPortComplexSignal"},
      {121, &BlkMethods::setOutputPortComplexSignal, "blkSetOutputPortComplexSignal"},
      {122, &BlkMethods::setInputPortSampleTime, "blkSetInputPortSampleTime"},
      {123, &BlkMethods::setOutputPortSampleTime, "blkSetOutputPortSampleTime"},
      {126, &BlkMethods::setInputPortDimensionInfo, "blkSetInputPortDimensionInfo"},
      {127, &BlkMethods::setOutputPortDimensionInfo, "blkSetOutputPortDimensionInfo"},
      {128, &BlkMethods::setInputPortFrameData, "blkSetInputPortFrameData"},
      {131, &BlkMethods::setDefaultPortDimensionInfo, "blkSetDefaultPortDimensionInfo"},
      {132, &BlkMethods::setDefaultPortDataTypes, "blkSetDefaultPortDataTypes"},
      {133, &BlkMethods::setDefaultPortComplexSignals, "blkSetDefaultPortComplexSignals"},
  };
  // Static because the routines below must be plain function pointers, and a lambda turns into one
  // only if it captures nothing.
  static int routineRuns = 0;
  for (const auto& c : kOptional) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(callFlag(c.flag), std::string("Unexpected call to ") + c.name);
    // A routine the structure holds for the flag runs instead.
    blk.methods.*c.routine = [](BlkStruct*) { ++routineRuns; };
    routineRuns = 0;
    EXPECT_EQ(callFlag(c.flag), "");
    EXPECT_EQ(routineRuns, 1);
  }
  // 0 is valid in the set-up form but not as a callback. The others lie in gaps between the known
  // flags, past the last one, or below zero.
  for (int flag : {0, 102, 105, 118, 134, -1})
    EXPECT_EQ(callFlag(flag), "Invalid flag encountered in trevanto") << flag;
  EXPECT_EQ(callFlag(103),
            "To have a variable sample time, you must define BLK_GET_TIME_OF_NEXT_VAR_HIT and add a "
            "blkGetTimeOfNextVarHit routine");
  EXPECT_EQ(callFlag(108),
            "To have nonsampled zero crossings, you must define BLK_ZERO_CROSSINGS and have a blkZeroCrossings "
            "routine");
  blk.argPort = 0;
  // One past BLK_BOOLEAN, so the port must refuse it and keep its open type.
  blk.argDataType = 9;
  EXPECT_EQ(callFlag(113), "Only built-in data types are supported.");
  EXPECT_EQ(blk.inputPorts[0].dataType, BLK_DYNAMIC);
  blk.argDataType = BLK_SINGLE;
  EXPECT_EQ(callFlag(113), "");
  EXPECT_EQ(blk.inputPorts[0].dataType, BLK_SINGLE);
  // The sample time is the seventh parameter's, without offset.
  EXPECT_EQ(callFlag(101), "");
  EXPECT_EQ(blk.sampleTimes[0], 0.25);
  EXPECT_EQ(blk.offsetTimes[0], 0);
  nxDestroyArray(ud);
}

// ---- The guarded port access ----

TEST_F(BlockTest, BadPortAccessShowsAFatalDialogAndStopsTheSimulator) {
  // Two ports of a hand-made structure: index 0 has a signal and index 1 has none. No simulation
  // is involved, so the guarded routines are called directly.
  BlkPort ports[2] = {};
  double signal = 0;
  ports[0].signal = &signal;
  BlkStruct blk{};
  blk.name = "lmqfunc";
  blk.path = "model/World";
  blk.inputPorts = ports;
  blk.sizes.inputPorts = 2;

  EXPECT_EQ(blockInputPortSignal(&blk, 0), &signal);
  EXPECT_EQ(blk.hostErrorFlag, 0);
  EXPECT_EQ(output_, "");
  const struct {
    const char* what;
    // The signal cases check the null answer inside the access itself; the feedthrough routine has
    // nothing to return.
    std::function<void()> access;
    const char* dialog;
  } kCases[] = {
      {"a port past the last", [&] { EXPECT_EQ(blockInputPortSignal(&blk, 2), nullptr); },
       "Q-function 'lmqfunc' in block 'model/World' is attempting to access the signal from input port '3' in one "
       "its methods. However, the Q-function's blkInitializeSizes routine has configured the block to have only 2 "
       "input port(s). The incorrect access will cause a segmentation violation. Please verify that all calls to "
       "bsGetInputPort[Real]Signal[Ptrs]() are using port indices in the range [0..1].\n\n"},
      {"a port without signal", [&] { EXPECT_EQ(blockInputPortSignal(&blk, 1), nullptr); },
       "Q-function 'lmqfunc' in block 'model/World' is attempting to access the signal from input port '2' in one "
       "its methods. However, the Q-function's blkInitializeSizes routine did not register the "
       "bsSetInputPortDirectFeedThrough macro or the direct feedthrough flag has been set to zero. This will cause "
       "a segmentation violation. Please verify that the bsSetInputPortDirectFeedThrough is declared in "
       "blkInitializeSizes and the direct feedthrough flag is set to one when accessing the input port signals in "
       "the blkOutputs and/or blkGetTimeOfNextVarHit method(s).\n"},
      {"the feedthrough of a port before the first", [&] { setBlockInputPortDirectFeedThrough(&blk, -1, 1); },
       "Q-function 'lmqfunc' in block 'model/World' is setting or clearing the direct feedthrough flag for port 0. "
       "However, the Q-function's blkInitializeSizes routine has configured the block to have only 2 input "
       "port(s). Setting of clearing the direct feedthrough flag for an invalid port index will cause a "
       "segmentation violation. Please verify that all calls to bsSetInputPortDirectFeedThrough are using port "
       "indices in the range [0..1].\n\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    output_.clear();
    // Cleared for each case, so that the check afterwards shows this access raised the flag.
    blk.hostErrorFlag = 0;
    c.access();
    // The dialog counts ports from 1 but gives the valid range from 0: index 2 is port '3' and
    // index -1 is port 0.
    EXPECT_EQ(output_, std::string("errordlg [Fatal Error] (modal): ") + c.dialog);
    EXPECT_EQ(blk.hostErrorFlag, 1);
  }

  // In a run: an input the simulator gives no signal.
  gHelper.ports = portsAnswer({1}, {});
  // The names are good, so the missing signal is the one thing left to stop this run.
  nxArray* ud = userData(world_, {{"P"}, {"set_fraction"}, {}, {}});
  BlockRun run(ud);
  output_.clear();
  // An empty input list leaves the port unconnected, with a null signal. The guard raises the
  // structure's flag, and the simulator ends the run with a message of its own.
  EXPECT_EQ(failureOf([&] { run->run(0.25, 0.5, {}); }),
            "(Trevanto:block) Block 'model/World' stopped the simulation.");
  EXPECT_NE(output_.find("is attempting to access the signal from input port '1'"), std::string::npos);
  nxDestroyArray(ud);
}

// ---- The set-up in command-line form ----

TEST_F(BlockTest, CommandLineSetUp) {
  // Programs as typed at the host's prompt, with the expected output. In the first, s counts from
  // 1, so s(24) is the options word, 8192 = 0x2000. Without the eight parameters the size routine
  // stops early and s(6), the number of sample times, stays 0.
  const struct {
    const char* program;
    const char* output;
  } kCases[] = {
      {"s = lmqfunc([], [], [], 0); v = [s(5), s(6), s(20), s(24)]",
       "v = double 1x4 [8 0 5200229 8192]\n"},
      {"[a, b] = lmqfunc([], [], [], 0)",
       "error: NUX level2 Q-function \"lmqfunc\" called with too many left hand arguments\n"},
      {"lmqfunc([], [], [], 0.5)",
       "error: The 4th right hand argument, FLAG, passed to NUX level2 Q-function \"lmqfunc\" must be an integer\n"},
      {"lmqfunc([], [], [], [0 0])",
       "error: The 4th right hand argument, FLAG, passed to NUX level2 Q-function \"lmqfunc\" must be an integer\n"},
      {"lmqfunc([], [], [], 3)", "error: Invalid flag passed to NUX level2 Q-function \"lmqfunc\"\n"},
      // With its eight parameters the block asks its helper, which fails here.
      {"lmqfunc([], [], [], 0, 1, 2, 3, 4, 5, 6, 7, 8)",
       "error(TEST:lmkfunc): The helper fails.\nerror: LMKFUNC.K has returned an unexpected value.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(kaldor::runProgramCaptured(nuxFunction, c.program, true).output, c.output);
  }
  // Of the six programs only the last gives the eight parameters, so it alone reaches the helper.
  EXPECT_EQ(requests(), "FnPorts");

  // Fewer than four inputs never reach the set-up through the entry point.
  nxArray* outs[1] = {nullptr};
  // Null entries are enough, because the count is refused before an argument is looked at.
  const nxArray* three[3] = {nullptr, nullptr, nullptr};
  EXPECT_EQ(failureOf([&] { handleBlockSetup(1, outs, 3, three); }),
            "() NUX level2 Q-function \"lmqfunc\" must be called with at least 4 right hand arguments");

  // The address of a structure, as the simulator passes it.
  const auto addressArg = [](const void* address) {
    nxArray* pointer = nxCreateDoubleMatrix(2, 1, nxREAL);
    // Copies the pointer's bits instead of converting its value, because the set-up takes the
    // address back from the first element's bits.
    std::memcpy(nxGetPr(pointer), &address, sizeof address);
    nxGetPr(pointer)[1] = BLK_VERSION;
    return pointer;
  };
  // Only a block the simulator runs is read: a host program can pass the
  // address of anything, or any number.
  BlkStruct forged{};
  // The right name is given, so the refusal below cannot come from the name check.
  forged.name = "lmqfunc";
  int notABlock = 0;
  const void* ended = nullptr;  // a block of a simulation that is over
  {
    BlockRun run(nullptr);
    // Once this scope ends, the address names a structure that is gone. From then on it is used
    // just as a number to pass.
    ended = &(*run).block();
  }
  const void* const kForged[] = {&forged, &notABlock, reinterpret_cast<const void*>(std::uintptr_t(0x1234)),
                                 ended};
  for (const void* address : kForged) {
    SCOPED_TRACE(address);
    const HostCallResult r = callLm(1, {number(0), addressArg(address), number(0), number(0)});
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.id, "");
    EXPECT_EQ(r.message,
              "NUX level2 Q-function \"lmqfunc\" was passed a block structure address that names no live block");
  }
  // The refused set-up wrote nothing into the structure: no method table and no version.
  EXPECT_EQ(forged.methods.outputs, nullptr);
  EXPECT_EQ(forged.sizes.version, 0);

  // The simulator's structure must be one of an lmqfunc block.
  BlockRun run(nullptr);
  BlkStruct& other = (*run).block();
  // The structure is a live one, so it passes the address check and must be stopped by its name,
  // before the method table is filled.
  other.name = "other";
  const HostCallResult r = callLm(1, {number(0), addressArg(&other), number(0), number(0)});
  EXPECT_EQ(r.message,
            "Q-function name mismatch. Name in source is \"#define Q_FUNCTION_NAME lmqfunc\", whereas name of the "
            "Q-function NUX file is \"other\". The source needs to be updated");
  EXPECT_EQ(other.methods.outputs, nullptr);
}

}  // namespace
