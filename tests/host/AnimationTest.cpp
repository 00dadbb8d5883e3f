// Animation as a host program drives it: time sensors on the world time the
// host sets, followed event by event along their routes.
#include "HostCall.h"

#include "EventLogNode.h"
#include "host/Registries.h"
#include "kaldor/host.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <string>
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

}  // namespace
