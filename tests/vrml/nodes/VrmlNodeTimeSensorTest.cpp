// TimeSensor: when it starts and ends, the fraction with its cycle marks, the
// events it sends with their timestamps and order, the eventIns it ignores
// while running, set_enabled, and its place in its world's tick.

#include "EventLogNode.h"
#include "NodeTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Log = std::vector<std::string>;

// A sensor named TS whose every eventOut is routed into a log.
struct Sensor {
  Sensor() : ts(new VrmlNodeTimeSensor), log(new EventLogNode) {
    ts->assignDefName("TS", &scope);
    log->listenTo(*ts, {"isActive", "time", "fraction_changed", "cycleTime", "startTime_changed",
                        "cycleInterval_changed", "enabled_changed", "loop_changed"});
  }
  Sensor& set(const char* field, const VrmlField& value) {
    ts->assignField(field, &value);
    return *this;
  }
  // The world's tick at time t; answers what it sent.
  Log tick(double t) {
    ts->updateTime(VrmlSFTime(t));
    return log->take();
  }
  Log send(double time, const char* eventIn, const VrmlField& value) {
    ts->eventIn(time, eventIn, &value);
    return log->take();
  }

  VrmlDefScope scope{nullptr};
  Held<VrmlNodeTimeSensor> ts;
  Held<EventLogNode> log;
};

TEST(TimeSensor, OneCycleStartsAtTheFirstTickPastStartTimeAndEndsAtItsEndTime) {
  CapturedMessages messages;
  Sensor s;
  s.set("cycleInterval", VrmlSFTime(2));
  EXPECT_EQ(s.send(9, "set_startTime", VrmlSFTime(10)), Log({"startTime_changed 10 @9"}));
  EXPECT_EQ(s.tick(9.5), Log());
  EXPECT_EQ(s.tick(10.5), Log({"isActive TRUE @10.5", "time 10.5 @10.5", "fraction_changed 0 @10.5",
                               "cycleTime 10.5 @10.5"}));
  EXPECT_TRUE(messages.debugged("TimeSensor.TS isActive TRUE\n"));
  EXPECT_EQ(s.tick(11), Log({"fraction_changed 0.5 @11", "time 11 @11"}));
  // Past the cycle's end: the last events stand at the end time, 12.
  EXPECT_EQ(s.tick(12.3), Log({"fraction_changed 1 @12", "time 12 @12", "cycleTime 12 @12", "isActive FALSE @12"}));
  EXPECT_FALSE(s.ts->isActive().get());
  EXPECT_EQ(s.tick(13), Log());
  // The start time was passed: only a new one can start the sensor again.
  EXPECT_EQ(s.tick(14), Log());
}

TEST(TimeSensor, WithTheDefaultsOnlyALoopingSensorRunsAndItMarksEveryCycle) {
  Sensor idle;
  EXPECT_EQ(idle.tick(5), Log());

  Sensor s;
  s.set("loop", VrmlSFBool(true));
  EXPECT_EQ(s.tick(5), Log({"isActive TRUE @5", "time 5 @5", "fraction_changed 0 @5", "cycleTime 5 @5"}));
  EXPECT_EQ(s.tick(5.25), Log({"fraction_changed 0.25 @5.25", "time 5.25 @5.25"}));
  // A tick on a cycle boundary sends 1, not 0, and the cycle mark.
  EXPECT_EQ(s.tick(6), Log({"fraction_changed 1 @6", "time 6 @6", "cycleTime 6 @6"}));
  EXPECT_EQ(s.tick(106.5), Log({"fraction_changed 0.5 @106.5", "time 106.5 @106.5"}));
}

TEST(TimeSensor, StopTimeAndCycleLengthDecideTheEnd) {
  // Without a loop a sensor runs only with a stopTime after its startTime, or
  // a startTime after its stopTime.
  const struct {
    const char* what;
    double start, cycle, stop;
    bool loop;
    double lastTick;
    Log end;
  } kCases[] = {
      {"a loop stopping within its first cycle ends at stopTime", 0, 1, 0.5, true, 0.75,
       {"fraction_changed 0.5 @0.5", "time 0.5 @0.5", "isActive FALSE @0.5"}},
      {"a loop stopping after its first cycle ends at the cycle's end", 0, 1, 3.5, true, 4,
       {"fraction_changed 1 @1", "time 1 @1", "cycleTime 1 @1", "isActive FALSE @1"}},
      {"a single cycle stopped early ends at stopTime", 0, 2, 1.5, false, 1.75,
       {"fraction_changed 0.75 @1.5", "time 1.5 @1.5", "isActive FALSE @1.5"}},
      {"a cycle of length 0 ends at the first tick after it started", 0.125, 0, 0, false, 7,
       {"fraction_changed 1 @0.125", "time 0.125 @0.125", "cycleTime 0.125 @0.125", "isActive FALSE @0.125"}},
      {"a negative cycle counts as 0", 0.125, -1, 0, false, 7,
       {"fraction_changed 1 @-0.875", "time -0.875 @-0.875", "cycleTime -0.875 @-0.875",
        "isActive FALSE @-0.875"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Sensor s;
    s.set("startTime", VrmlSFTime(c.start))
        .set("cycleInterval", VrmlSFTime(c.cycle))
        .set("stopTime", VrmlSFTime(c.stop))
        .set("loop", VrmlSFBool(c.loop));
    EXPECT_EQ(s.tick(0.25).size(), 4u);  // started
    EXPECT_EQ(s.tick(c.lastTick), c.end);
    EXPECT_EQ(s.tick(c.lastTick + 10), Log());
  }
  Sensor never;
  never.set("cycleInterval", VrmlSFTime(0));
  EXPECT_EQ(never.tick(0.25), Log());

  // A loop of length 0 marks a cycle at every tick.
  Sensor s;
  s.set("cycleInterval", VrmlSFTime(0)).set("loop", VrmlSFBool(true));
  s.tick(1);
  EXPECT_EQ(s.tick(2.5), Log({"fraction_changed 1 @2.5", "time 2.5 @2.5", "cycleTime 2.5 @2.5"}));
}

TEST(TimeSensor, ARunningCycleKeepsItsStartAndLength) {
  Sensor s;
  s.set("loop", VrmlSFBool(true)).set("cycleInterval", VrmlSFTime(4));
  s.tick(1);
  EXPECT_EQ(s.send(2, "set_startTime", VrmlSFTime(3)), Log());
  EXPECT_EQ(s.send(2, "cycleInterval", VrmlSFTime(8)), Log());
  EXPECT_EQ(s.ts->startTime().get(), 0);
  EXPECT_EQ(s.ts->cycleInterval().get(), 4);
  // Other fields change as exposed fields do.
  EXPECT_EQ(s.send(2, "set_loop", VrmlSFBool(false)), Log({"loop_changed FALSE @2"}));
  EXPECT_EQ(s.tick(4.5), Log({"fraction_changed 1 @4", "time 4 @4", "cycleTime 4 @4", "isActive FALSE @4"}));

  // Inactive again, it takes both; a value of another type is refused.
  EXPECT_EQ(s.send(5, "set_cycleInterval", VrmlSFTime(2)), Log({"cycleInterval_changed 2 @5"}));
  CapturedMessages messages;
  EXPECT_EQ(s.send(5, "set_startTime", VrmlSFFloat(6)), Log());
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "Invalid type (SFFloat) for startTime field of TimeSensor node (expected SFTime).\n");
  EXPECT_EQ(s.ts->startTime().get(), 0);
}

TEST(TimeSensor, AStartTimeOnlyCountsWhenNotBeforeTheEventThatSetIt) {
  Sensor late;
  EXPECT_EQ(late.send(20, "set_startTime", VrmlSFTime(15)).size(), 1u);
  EXPECT_EQ(late.tick(21), Log());

  Sensor now;
  now.send(20, "set_startTime", VrmlSFTime(20));
  EXPECT_EQ(now.tick(20).size(), 4u);
}

TEST(TimeSensor, AClockSetBackBeforeStartTimeStartsTheSensorAgain) {
  Sensor s;
  s.set("startTime", VrmlSFTime(10));
  EXPECT_EQ(s.tick(10.25).size(), 4u);
  EXPECT_EQ(s.tick(11.5).back(), "isActive FALSE @11");
  // Back to a time after startTime: passed already.
  EXPECT_EQ(s.tick(10.5), Log());
  // Back before it: reached anew when the clock comes round.
  EXPECT_EQ(s.tick(5), Log());
  EXPECT_EQ(s.tick(10.125), Log({"isActive TRUE @10.125", "time 10.125 @10.125", "fraction_changed 0 @10.125",
                                 "cycleTime 10.125 @10.125"}));
}

TEST(TimeSensor, SetEnabledStartsAndStopsAtOnce) {
  Sensor s;
  s.set("cycleInterval", VrmlSFTime(2)).set("startTime", VrmlSFTime(1));
  // Enabled and idle: TRUE starts it whatever its times say.
  EXPECT_EQ(s.send(5.5, "set_enabled", VrmlSFBool(true)),
            Log({"time 5.5 @5.5", "fraction_changed 0.25 @5.5", "isActive TRUE @5.5", "enabled_changed TRUE @5.5"}));
  // Its cycle is long over: the next tick ends it.
  EXPECT_EQ(s.tick(6).back(), "isActive FALSE @3");

  Sensor r;
  r.set("loop", VrmlSFBool(true)).set("cycleInterval", VrmlSFTime(4));
  r.tick(1);
  EXPECT_EQ(r.send(3, "set_enabled", VrmlSFBool(false)),
            Log({"time 3 @3", "fraction_changed 0.75 @3", "isActive FALSE @3", "enabled_changed FALSE @3"}));
  // Disabled, it ignores the clock, and does not note the time either.
  EXPECT_EQ(r.tick(4), Log());
  EXPECT_EQ(r.send(3.5, "set_enabled", VrmlSFBool(false)), Log({"enabled_changed FALSE @3.5"}));
}

TEST(TimeSensor, EventsNeverAskForARedrawOfTheSensor) {
  Sensor s;
  s.send(1, "set_loop", VrmlSFBool(true));
  s.send(1, "set_startTime", VrmlSFTime(2));
  EXPECT_FALSE(s.ts->isChanged());
}

TEST(TimeSensor, ACopyKeepsItsStateButNoWorld) {
  VrmlScene world;
  Held<VrmlNodeTimeSensor> ts(new VrmlNodeTimeSensor(&world));
  const VrmlSFBool on(true);
  ts->assignField("loop", &on);
  ts->updateTime(VrmlSFTime(3));
  Held<VrmlNode> copy(ts->copyNode());
  auto* c = dynamic_cast<VrmlNodeTimeSensor*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isActive().get());
  EXPECT_TRUE(c->loop().get());
  EXPECT_EQ(c->scene(), nullptr);
  EXPECT_EQ(world.timeSensors().size(), 1u);
  // No bounds of its own: its group's stay as they are.
  const auto* bounds = dynamic_cast<const VrmlBSphere*>(c->getBVolume());
  ASSERT_NE(bounds, nullptr);
  EXPECT_TRUE(bounds->isEmpty());
}

TEST(TimeSensor, ASensorTicksInTheOneWorldItBelongsTo) {
  VrmlScene first, second;
  auto* ts = new VrmlNodeTimeSensor(&first);
  ts->retain();
  const auto listed = [ts](const VrmlScene& w) {
    const auto& l = w.timeSensors();
    return std::count(l.begin(), l.end(), static_cast<VrmlTimeDependent*>(ts));
  };
  EXPECT_EQ(listed(first), 1);
  ts->addToScene(&first, nullptr);
  EXPECT_EQ(listed(first), 1);  // the same world again adds nothing
  ts->addToScene(&second, nullptr);
  EXPECT_EQ(listed(first), 0);
  EXPECT_EQ(listed(second), 1);
  ts->addToScene(nullptr, nullptr);
  EXPECT_EQ(listed(second), 0);
  ts->addToScene(&second, nullptr);
  ts->release();
  EXPECT_EQ(listed(second), 0);

  // The parser's nodes have no world until the world takes them.
  Held<VrmlNodeTimeSensor> parsed(new VrmlNodeTimeSensor);
  EXPECT_TRUE(first.timeSensors().empty() && second.timeSensors().empty());
}

TEST(TimeSensor, ASensorDroppedByAReceiverFinishesItsUpdateFirst) {
  VrmlScene world;
  VrmlDefScope scope(nullptr);
  auto* ts = new VrmlNodeTimeSensor(&world);
  ts->retain();  // the one holder, as a group's children would be
  ts->assignDefName("TS", &scope);
  ts->assignField("loop", std::unique_ptr<VrmlField>(new VrmlSFBool(true)).get());
  Held<EventLogNode> log(new EventLogNode);
  log->listenTo(*ts, {"isActive", "time", "fraction_changed", "cycleTime"});
  VrmlNodeTimeSensor* holder = ts;
  log->onEvent = [&holder] {
    if (holder) holder->release();
    holder = nullptr;
  };
  ts->updateTime(VrmlSFTime(1));
  EXPECT_EQ(log->log.size(), 4u);
  EXPECT_TRUE(world.timeSensors().empty());
}

TEST(TimeSensor, TheWorldsTickDrivesAnAnimationAlongItsRoutes) {
  installNodeLibrary();
  char dir[] = "/tmp/lmtimesensorXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/clock.wrl";
  std::ofstream(file) << "#VRML V2.0 utf8\n"
                         "DEF T Transform { }\n"
                         "DEF Clock TimeSensor { cycleInterval 4 loop TRUE }\n"
                         "DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 8 0 0 ] }\n"
                         "ROUTE Clock.fraction_changed TO Path.set_fraction\n"
                         "ROUTE Path.value_changed TO T.set_translation\n";
  VrmlScene world(file.c_str());
  try {
    world.open();
  } catch (const VrmlLoadingError& e) {
    FAIL() << e.message();
  }
  auto* t = dynamic_cast<VrmlNodeTransform*>(world.findNodeByName("T"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(world.timeSensors().size(), 1u);
  const struct { double time; float x; } kSteps[] = {{0, 0}, {1, 2}, {3, 6}, {4, 8}, {5, 2}};
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.time);
    world.setTime(step.time);
    world.tick();
    EXPECT_FLOAT_EQ(t->translation().x(), step.x);
  }
  world.close();
  EXPECT_TRUE(world.timeSensors().empty());
  std::remove(file.c_str());
  rmdir(dir);
}

// A sensor behind a PROTO's exposed fields: a new start sent to the
// instance reaches the sensor, and the sensor's startTime_changed comes back
// out as the instance's start and start_changed, once each.
TEST(TimeSensor, ItsChangesLeaveAPrototypeThroughIS) {
  installNodeLibrary();
  char dir[] = "/tmp/lmtimesensorXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/fan.wrl";
  std::ofstream(file) << "#VRML V2.0 utf8\n"
                         "PROTO Fan [ exposedField SFTime start 1e9 exposedField SFTime period 2 ] {\n"
                         "  TimeSensor { startTime IS start cycleInterval IS period loop TRUE }\n"
                         "}\n"
                         "DEF F Fan { }\n";
  VrmlScene world(file.c_str());
  try {
    world.open();
  } catch (const VrmlLoadingError& e) {
    FAIL() << e.message();
  }
  VrmlNode* fan = world.findNodeByName("F");
  ASSERT_NE(fan, nullptr);
  Held<EventLogNode> log(new EventLogNode);
  log->listenTo(*fan, {"start", "start_changed", "period_changed"});
  const VrmlSFTime start(0.5), period(3);
  fan->eventIn(0, "set_start", &start);
  fan->eventIn(0, "set_period", &period);
  EXPECT_EQ(log->take(), Log({"start 0.5 @0", "start_changed 0.5 @0", "period_changed 3 @0"}));
  const auto* stored = dynamic_cast<const VrmlSFTime*>(fan->fieldValue("start"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->get(), 0.5);
  world.close();
  std::remove(file.c_str());
  rmdir(dir);
}

}  // namespace
