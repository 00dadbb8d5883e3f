// The poll: world ticks in id order, redraws of changed worlds, the changed
// flags, nesting, and the timer that runs it between host calls. Start-up
// runs once per process (CTest runs every test in its own).
#include "HostCall.h"

#include "RecordingViewer.h"
#include "host/Registries.h"
#include "host/Startup.h"
#include "host/WindowSystem.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/scene/VrmlTimeDependent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kWorld = std::string(LM_SOURCE_DIR) + "/tests/host/data/animated.wrl";

void startModule() {
  kaldor::installStandardFunctions();
  kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
}

VrmlScene* addOpenWorld(WorldRegistry::Id* id) {
  auto* world = new VrmlScene(kWorld.c_str());
  world->open();
  *id = worldRegistry().add(world);
  return world;
}

void removeWorld(WorldRegistry::Id id) {
  VrmlScene* world = worldRegistry().find(id);
  worldRegistry().remove(id);
  delete world;  // closes it: its figures and tick lists go with it
}

// Logs "name" at each update and runs the test's action.
struct TickProbe : VrmlTimeDependent {
  TickProbe(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
  void updateTime(const VrmlSFTime&) override {
    log.push_back(name);
    if (action) action();
  }
  std::vector<std::string>& log;
  const char* name;
  std::function<void()> action;
};

TEST(Poll, TicksWorldsInIdOrderRedrawsChangedOnesAndLowersEveryFlag) {
  startModule();
  std::vector<std::string> log;
  TickProbe p1(log, "w1"), p2(log, "w2");
  WorldRegistry::Id id1, id2;
  VrmlScene* w1 = addOpenWorld(&id1);
  VrmlScene* w2 = addOpenWorld(&id2);
  w2->registerTimeSensor(&p2);  // joined first, ticked second
  w1->registerTimeSensor(&p1);
  auto* figure1 = new RecordingViewer(w1);
  auto* figure2 = new RecordingViewer(w2);
  figureRegistry().add(figure1);
  figureRegistry().add(figure2);

  w1->setModified(false);
  w2->setModified(true);
  const int before1 = figure1->redrawRequests(), before2 = figure2->redrawRequests();
  pollAndRedraw();
  EXPECT_EQ(log, (std::vector<std::string>{"w1", "w2"}));
  EXPECT_EQ(figure1->redrawRequests(), before1);  // unchanged: not redrawn
  EXPECT_EQ(figure2->redrawRequests(), before2 + 1);
  EXPECT_FALSE(w1->modified());
  EXPECT_FALSE(w2->modified());

  // A closed world never ticks true, and its flag is lowered all the same.
  w2->close();
  w2->setModified(true);
  pollAndRedraw();
  EXPECT_FALSE(w2->modified());
  figureRegistry().deleteAll();
  removeWorld(id1);
  removeWorld(id2);
}

TEST(Poll, ANestedPollSkipsWorldsAndFiguresDeletedUnderTheOuterOne) {
  startModule();
  std::vector<std::string> log;
  TickProbe first(log, "first"), second(log, "second"), third(log, "third");
  WorldRegistry::Id id1, id2, id3;
  VrmlScene* w1 = addOpenWorld(&id1);
  VrmlScene* w2 = addOpenWorld(&id2);
  VrmlScene* w3 = addOpenWorld(&id3);
  w1->registerTimeSensor(&first);
  w2->registerTimeSensor(&second);
  w3->registerTimeSensor(&third);
  auto* doomedFigure = new RecordingViewer(w3);
  const FigureRegistry::Id figureId = figureRegistry().add(doomedFigure);

  // The first world's update runs a poll of its own (as a callback that
  // calls back into the module does), then deletes the second world and the
  // figure of the third while the outer poll is still walking the worlds.
  int nested = 0;
  first.action = [&] {
    ++nested;
    pollAndRedraw();
    removeWorld(id2);
    figureRegistry().remove(figureId);
    delete doomedFigure;
    w3->setModified(true);
  };
  pollAndRedraw();
  EXPECT_EQ(nested, 1);  // the nested poll does not update the first world again
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));  // all from the nested poll
  EXPECT_EQ(worldRegistry().find(id2), nullptr);
  EXPECT_FALSE(w3->modified());
  EXPECT_TRUE(figureRegistry().empty());

  // Later polls go on with what is left.
  first.action = nullptr;
  w1->setTime(1);
  w3->setTime(1);
  log.clear();
  pollAndRedraw();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  removeWorld(id1);
  removeWorld(id3);
}

TEST(Poll, TheTimerPollsWhileTheHostWaitsAndStopsAtShutDown) {
  startModule();
  ASSERT_TRUE(pollTimerRunning());
  std::vector<std::string> log;
  TickProbe probe(log, "tick");
  WorldRegistry::Id id;
  VrmlScene* world = addOpenWorld(&id);
  world->registerTimeSensor(&probe);
  world->setFreeRunClock(true);

  // The host's wait: its message loop, here the module's own pump.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < end) pumpEvents();
  // Polls 20 ms apart at the most, each ticking a clock that moved.
  EXPECT_GE(log.size(), 2u);
  EXPECT_LE(log.size(), 21u);

  kaldor::runExitHooks();
  EXPECT_FALSE(pollTimerRunning());
  EXPECT_FALSE(wxRunning());
  removeWorld(id);
}

}  // namespace
