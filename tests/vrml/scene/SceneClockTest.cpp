// The world's clock, its tick over the time-dependent node lists, scheduled
// recording and the render entry.
#include "vrml/scene/VrmlScene.h"

#include "RecordingViewer.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlTimeDependent.h"
#include "ManualClock.h"
#include "vrml/system/System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kData = LM_TEST_DATA_DIR;

// A time-dependent node that writes "name@time" into a shared log and runs
// an action of the test on its update.
struct LoggingNode : VrmlTimeDependent {
  LoggingNode(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void updateTime(const VrmlSFTime& now) override {
    char t[32];
    std::snprintf(t, sizeof t, "%g", now.get());
    log.push_back(name + "@" + t);
    if (action) action();
  }
  std::vector<std::string>& log;
  std::string name;
  std::function<void()> action;
};

struct OpenWorld {
  OpenWorld() : world((kData + "/small.wrl").c_str()) { world.open(); }
  VrmlScene world;
};

TEST(SceneClock, TheTickUpdatesTheListsInOrderOncePerTimeChange) {
  ManualClock clock;
  // The nodes outlive the world, whose lists they stay on.
  std::vector<std::string> log;
  LoggingNode script(log, "script"), movie(log, "movie"), sensor(log, "sensor"), clip(log, "clip"),
      sensor2(log, "sensor2");
  OpenWorld w;
  // Joined out of the update order on purpose.
  w.world.registerScript(&script);
  w.world.registerMovieTexture(&movie);
  w.world.registerTimeSensor(&sensor);
  w.world.registerAudioClip(&clip);
  w.world.registerTimeSensor(&sensor2);

  // The first tick after an open updates at time 0.
  w.world.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"sensor@0", "sensor2@0", "clip@0", "script@0", "movie@0"}));

  log.clear();
  w.world.setTime(2.5);
  w.world.setTime(2.5);
  w.world.tick();
  w.world.tick();
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(log.front(), "sensor@2.5");

  // An external clock does not follow the system clock.
  log.clear();
  clock.now += 10;
  w.world.tick();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w.world.now(), 2.5);

  w.world.unregisterTimeSensor(&sensor);
  w.world.setTime(3);
  log.clear();
  w.world.tick();
  EXPECT_EQ(log.front(), "sensor2@3");
}

TEST(SceneClock, TheTickAnswersTheChangedFlagOfOpenWorldsOnly) {
  OpenWorld w;
  w.world.setModified(false);
  EXPECT_FALSE(w.world.tick());
  w.world.setModified(true);
  EXPECT_TRUE(w.world.tick());
  EXPECT_TRUE(w.world.modified());  // the host's poll lowers it, not the tick

  std::vector<std::string> log;
  LoggingNode sensor(log, "sensor");
  VrmlScene closed((kData + "/small.wrl").c_str());
  closed.registerTimeSensor(&sensor);
  closed.setModified(true);
  EXPECT_FALSE(closed.tick());
  EXPECT_TRUE(log.empty());
}

TEST(SceneClock, FreeRunContinuesFromTheWorldTimeAndFreezesWhenSwitchedOff) {
  ManualClock clock;
  OpenWorld w;
  w.world.setTime(5);
  w.world.setFreeRunClock(true);
  w.world.tick();
  EXPECT_EQ(w.world.now(), 5);  // no jump to the system time
  clock.now += 1.25;
  w.world.tick();
  EXPECT_DOUBLE_EQ(w.world.now(), 6.25);

  // A time set from outside while free-running is the new starting point.
  w.world.setTime(1);
  clock.now += 0.5;
  w.world.tick();
  EXPECT_DOUBLE_EQ(w.world.now(), 1.5);

  w.world.setFreeRunClock(false);
  clock.now += 3;
  w.world.tick();
  EXPECT_DOUBLE_EQ(w.world.now(), 1.5);
  // Switching on again continues from the frozen time.
  w.world.setFreeRunClock(true);
  clock.now += 2;
  w.world.tick();
  EXPECT_DOUBLE_EQ(w.world.now(), 3.5);
}

TEST(SceneClock, ScheduledRecordingStartsAndStopsWhereTheClockPassesTheInterval) {
  const struct {
    bool scheduled;
    std::vector<double> times;  // set one after the other from 0
    std::vector<bool> recording;
  } kCases[] = {
      {true, {1, 3, 4, 5}, {false, true, true, false}},
      {true, {2, 3}, {true, true}},          // landing exactly on the start
      {true, {1, 5}, {false, false}},        // a jump over the whole interval starts and stops
      {true, {3, 4.5, 3}, {true, false, false}},
      {true, {NAN, 2}, {false, true}},       // a NaN step starts nothing
      {false, {1, 3, 5}, {false, false, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "case with " << c.times.size() << " steps, first " << c.times[0]);
    VrmlScene world;
    world.setRecordScheduled(c.scheduled);
    world.setRecordInterval(2, 4);
    for (size_t i = 0; i < c.times.size(); ++i) {
      world.setTime(c.times[i]);
      EXPECT_EQ(world.recording(), c.recording[i]) << "after time " << c.times[i];
    }
  }
}

TEST(SceneClock, NodesLeavingOrJoiningDuringTheWalkAreHandledSafely) {
  std::vector<std::string> log;
  auto first = std::make_unique<LoggingNode>(log, "first");
  auto doomed = std::make_unique<LoggingNode>(log, "doomed");
  LoggingNode late(log, "late");
  LoggingNode script(log, "script");
  OpenWorld w;
  // The first sensor's events delete the second one (which leaves its list
  // from its destructor) and make a new one.
  first->action = [&] {
    w.world.unregisterTimeSensor(doomed.get());
    doomed.reset();
    w.world.registerTimeSensor(&late);
    first->action = nullptr;
  };
  w.world.registerTimeSensor(first.get());
  w.world.registerTimeSensor(doomed.get());
  w.world.registerScript(&script);
  w.world.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"first@0", "late@0", "script@0"}));
  EXPECT_EQ(w.world.timeSensors().size(), 2u);  // no null entry left behind

  // A node that closes the world from its update: the walk ends cleanly.
  script.action = [&] { w.world.close(); };
  w.world.setTime(1);
  log.clear();
  EXPECT_NO_FATAL_FAILURE(w.world.tick());
  EXPECT_FALSE(w.world.isOpen());
  EXPECT_TRUE(w.world.scripts().empty());
}

TEST(SceneClock, OnlyTheReplacementOfTwoDeferredRequestsRunsOnTheNextTick) {
  OpenWorld w;
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  std::unique_ptr<VrmlMFNode> nodes = VrmlScene::readText("DEF NEW Group { }", scope.get());
  w.world.deferReplaceWorld(*nodes, scope.release());
  const char* url = "elsewhere.wrl";
  w.world.deferLoadURL(VrmlMFString(1, &url), VrmlMFString());
  ASSERT_NE(w.world.findNodeByName("T"), nullptr);  // nothing before the tick

  w.world.tick();
  EXPECT_NE(w.world.findNodeByName("NEW"), nullptr);
  EXPECT_EQ(w.world.findNodeByName("T"), nullptr);
  EXPECT_FALSE(w.world.hasPendingRequest());
}

TEST(SceneClock, RenderDrawsTheRootAndMarksTheWorldRendered) {
  OpenWorld w;
  RecordingViewer viewer(&w.world);
  EXPECT_TRUE(w.world.forceRefresh());  // raised by the open
  w.world.render(&viewer);
  ASSERT_EQ(viewer.callsNamed("pushTransform").size(), 1u);
  EXPECT_NE(viewer.callsNamed("pushTransform")[0].find("[1 2 3]"), std::string::npos);
  // The root's state says "wholly inside": nothing asks for a cull test.
  EXPECT_EQ(viewer.count("cullTest"), 0u);
  EXPECT_TRUE(w.world.viewerObjectsExist());
  EXPECT_FALSE(w.world.forceRefresh());
  EXPECT_EQ(w.world.frameRate(), 1.0);
}

}  // namespace
