// Animation as a host program drives it: time sensors on the world time the
// host sets, followed event by event along their routes, and a recording of
// host writes played back from its file.
#include "HostCall.h"

#include "EventLogNode.h"
#include "host/Registries.h"
#include "kaldor/host.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Log = std::vector<std::string>;

const std::string kClocks = std::string(LM_TEST_DATA_DIR) + "/clocks.wrl";

class HostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    kaldor::installStandardFunctions();
    kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

double loadAndOpen(const std::string& file) {
  HostCallResult loaded = callLm(1, {text("LMX3LoadScene"), text(file.c_str())});
  EXPECT_FALSE(loaded.raised) << loaded.message;
  const double id = nxGetScalar(loaded.outputs[0]);
  EXPECT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(id)}).raised);
  return id;
}

// The host sets the world's time and lets the module's poll run.
void driveTo(double world, double t) {
  EXPECT_FALSE(callLm(0, {text("SetSceneProperty"), number(world), text("Time"), number(t)}).raised);
  EXPECT_FALSE(callLm(0, {text("DrawNow")}).raised);
}

TEST(HostAnimation, TheHostsTimeDrivesALoopingAndAOneShotSensor) {
  const double id = loadAndOpen(kClocks);
  VrmlScene* world = worldRegistry().find(static_cast<WorldRegistry::Id>(id));
  ASSERT_NE(world, nullptr);
  // Held by the test, as a node field would hold them.
  EventLogNode* loop = static_cast<EventLogNode*>((new EventLogNode)->retain());
  EventLogNode* once = static_cast<EventLogNode*>((new EventLogNode)->retain());
  const std::initializer_list<const char*> outs = {"isActive", "time", "fraction_changed", "cycleTime"};
  loop->listenTo(*world->findNodeByName("Loop"), outs);
  once->listenTo(*world->findNodeByName("Once"), outs);
  // The sensors' interpolators and transforms hear the same events first.
  const auto translation = [&](const char* node) {
    HostCallResult got = callLm(1, {text("LMX3GetField"), number(id), cellOf({text(node)}),
                                    cellOf({text("translation")})});
    const float* v = static_cast<const float*>(nxGetData(nxGetCell(got.outputs[0], 0)));
    return std::vector<float>(v, v + 3);
  };

  const struct {
    double time;
    Log loop, once;
    std::vector<float> l, o;
  } kSteps[] = {
      {0, {"isActive TRUE @0", "time 0 @0", "fraction_changed 0 @0", "cycleTime 0 @0"}, {}, {0, 0, 0}, {0, 0, 0}},
      {1, {"fraction_changed 0.5 @1", "time 1 @1"}, {}, {1, 0, 0}, {0, 0, 0}},
      {2, {"fraction_changed 1 @2", "time 2 @2", "cycleTime 2 @2"}, {}, {2, 0, 0}, {0, 0, 0}},
      {3,
       {"fraction_changed 0.5 @3", "time 3 @3"},
       {"isActive TRUE @3", "time 3 @3", "fraction_changed 0 @3", "cycleTime 3 @3"},
       {1, 0, 0},
       {0, 0, 0}},
      {3.5, {"fraction_changed 0.75 @3.5", "time 3.5 @3.5"}, {"fraction_changed 0.5 @3.5", "time 3.5 @3.5"},
       {1.5, 0, 0}, {0, 0.5, 0}},
      // The one-shot sensor's cycle ended at 4: its last events carry 4.
      {4.25,
       {"fraction_changed 0.125 @4.25", "time 4.25 @4.25"},
       {"fraction_changed 1 @4", "time 4 @4", "cycleTime 4 @4", "isActive FALSE @4"},
       {0.25, 0, 0},
       {0, 1, 0}},
      {5, {"fraction_changed 0.5 @5", "time 5 @5"}, {}, {1, 0, 0}, {0, 1, 0}},
      // The same time again updates nothing.
      {5, {}, {}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.time);
    driveTo(id, step.time);
    EXPECT_EQ(loop->take(), step.loop);
    EXPECT_EQ(once->take(), step.once);
    EXPECT_EQ(translation("L"), step.l);
    EXPECT_EQ(translation("O"), step.o);
  }
  EXPECT_FALSE(callLm(0, {text("LMX3SceneClose"), number(id)}).raised);
  loop->release();
  once->release();
}

// A row of doubles, as a host program writes a vector.
nxArray* row(const std::vector<float>& values) {
  nxArray* a = nxCreateDoubleMatrix(1, values.size(), nxREAL);
  std::copy(values.begin(), values.end(), nxGetPr(a));
  return a;
}

// The field's value, read back as the host reads it (singles).
std::vector<float> getField(double world, const char* node, const char* field) {
  HostCallResult got = callLm(1, {text("LMX3GetField"), number(world), cellOf({text(node)}), cellOf({text(field)})});
  if (got.raised) return {};
  const nxArray* value = nxGetCell(got.outputs[0], 0);
  const float* v = static_cast<const float*>(nxGetData(value));
  return std::vector<float>(v, v + nxGetNumberOfElements(value));
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "element " << i;
}

// The world robot.wrl of the text, in a directory of its own, opened and
// recording to file from time 0 what the host writes into it.
class HostRecording {
public:
  explicit HostRecording(const char* worldText) {
    char pattern[] = "/tmp/lmreplayXXXXXX";
    dir_ = mkdtemp(pattern);
    std::ofstream(dir_ + "/robot.wrl") << "#VRML V2.0 utf8\n" << worldText;
    world_ = loadAndOpen(dir_ + "/robot.wrl");
    set("Record3D", text("on"));
    set("Record3DFileName", text((dir_ + "/%f_anim_%n.wrl").c_str()));
    set("Time", number(0));
    set("Recording", text("on"));
  }
  ~HostRecording() { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  HostRecording(const HostRecording&) = delete;
  HostRecording& operator=(const HostRecording&) = delete;

  // LMX3SetField at the world time t.
  void write(double t, nxArray* nodes, nxArray* fields, nxArray* values) {
    set("Time", number(t));
    HostCallResult r = callLm(0, {text("LMX3SetField"), number(world_), nodes, fields, values});
    ASSERT_FALSE(r.raised) << r.message;
  }
  // Stops the recording, closes the world and opens the record file as a
  // world of its own.
  double replay() {
    set("Recording", text("off"));
    EXPECT_FALSE(callLm(0, {text("LMX3SceneClose"), number(world_)}).raised);
    return loadAndOpen(dir_ + "/robot_anim_1.wrl");
  }

private:
  void set(const char* property, nxArray* value) {
    HostCallResult r = callLm(0, {text("SetSceneProperty"), number(world_), text(property), value});
    EXPECT_FALSE(r.raised) << property << ": " << r.message;
  }

  std::string dir_;
  double world_ = 0;
};

TEST(HostAnimation, ARecordingOfHostWritesPlaysBackTheSameValuesAtTheSameTimes) {
  HostRecording recording(
      "DEF ball Transform { children Shape { appearance Appearance { material DEF mat Material { } } } }\n");

  // What the host writes at each time: a translation and a rotation of the
  // ball, a colour (through its eventIn) and a transparency of its material.
  const struct {
    double time;
    std::vector<float> translation, rotation, color;
    float transparency;
  } kWrites[] = {
      {0, {0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0}, 0},
      {0.5, {1, -2, 0.25f}, {0, 1, 0, 0.75f}, {1, 1, 0}, 0.5f},
      {1.25, {3, 1, 0.5f}, {1, 0, 0, 1.5f}, {0, 1, 0}, 0.125f},
      {2, {-1, 4, 2}, {0, 0, 1, 2}, {0, 0.5f, 1}, 1},
      {3, {0.1f, 0.2f, 0.3f}, {0, 1, 0, 3}, {0.25f, 0.25f, 0.25f}, 0.75f},
  };
  for (const auto& w : kWrites)
    recording.write(w.time, cellOf({text("ball"), text("ball"), text("mat"), text("mat")}),
                    cellOf({text("translation"), text("rotation"), text("set_diffuseColor"), text("transparency")}),
                    cellOf({row(w.translation), row(w.rotation), row(w.color), number(w.transparency)}));

  // The file opens as a world of its own and, driven through the same times
  // from the start, sets the same values at the same times.
  const double replay = recording.replay();
  for (const auto& w : kWrites) {
    SCOPED_TRACE(w.time);
    driveTo(replay, w.time);
    expectNear(getField(replay, "ball", "translation"), w.translation);
    expectNear(getField(replay, "ball", "rotation"), w.rotation);
    expectNear(getField(replay, "mat", "diffuseColor"), w.color);
    expectNear(getField(replay, "mat", "transparency"), {w.transparency});
  }
  // Between two writes the replay blends them.
  driveTo(replay, 2.5);
  expectNear(getField(replay, "ball", "translation"), {-0.45f, 2.1f, 1.15f});
  EXPECT_FALSE(callLm(0, {text("LMX3SceneClose"), number(replay)}).raised);
}

// A field's single value as a number, whatever its host class.
double scalarField(double world, const char* node, const char* field) {
  HostCallResult got = callLm(1, {text("LMX3GetField"), number(world), cellOf({text(node)}), cellOf({text(field)})});
  return got.raised ? std::nan("") : nxGetScalar(nxGetCell(got.outputs[0], 0));
}

TEST(HostAnimation, RecordedIntegersAndBooleansPlayBackThroughTheirConverterScripts) {
  HostRecording recording("DEF sw Switch { choice [ Group { } Group { } Group { } ] }\nDEF col Collision { }\n");
  const struct {
    double time;
    double choice;
    bool collide;
  } kWrites[] = {{0, -1, true}, {1, 2, false}, {2, 0, false}, {3, 1, true}};
  for (const auto& w : kWrites)
    recording.write(w.time, cellOf({text("sw"), text("col")}), cellOf({text("whichChoice"), text("collide")}),
                    cellOf({number(w.choice), number(w.collide ? 1 : 0)}));

  // The interpolators carry the values as floats; the Scripts turn them
  // back into the fields' types on the way in.
  const double replay = recording.replay();
  for (const auto& w : kWrites) {
    SCOPED_TRACE(w.time);
    driveTo(replay, w.time);
    EXPECT_EQ(scalarField(replay, "sw", "whichChoice"), w.choice);
    EXPECT_EQ(scalarField(replay, "col", "collide"), w.collide ? 1 : 0);
  }
  // Half-way from -1 to 2 is 0.5, which an integer field takes as 0, and
  // anything but 0 is TRUE.
  driveTo(replay, 0.5);
  EXPECT_EQ(scalarField(replay, "sw", "whichChoice"), 0);
  EXPECT_EQ(scalarField(replay, "col", "collide"), 1);
  EXPECT_FALSE(callLm(0, {text("LMX3SceneClose"), number(replay)}).raised);
}

}  // namespace
