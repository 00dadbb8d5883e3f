// Pointer events from the world's dispatch to the group picked and on to its
// first enabled sensor: which sensor gets them, what TouchSensor,
// PlaneSensor and SphereSensor send, and what an Anchor does.
#include "EventLogNode.h"
#include "NodeTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Log = std::vector<std::string>;

struct World {
  explicit World(const std::string& text) {
    auto scope = std::make_unique<VrmlDefScope>();
    std::unique_ptr<VrmlMFNode> nodes = VrmlScene::readText(text.c_str(), scope.get());
    scene.replaceWorld(*nodes, scope.release(), nullptr, nullptr);
  }
  VrmlNode* operator[](const char* name) const { return scene.findNodeByName(name); }
  // Routes the node's eventOuts into the log as "name.eventOut".
  void listen(const char* name, std::initializer_list<const char*> eventOuts) {
    for (const char* e : eventOuts)
      scene.scope()->appendRoute((*this)[name], e, log.get(), (std::string(name) + "." + e).c_str());
  }
  // One pointer event on the group G at the world point p.
  Log point(double time, bool over, bool active, double x, double y, double z) {
    const double p[3] = {x, y, z};
    scene.dispatchPointerEvent((*this)["G"], time, over, active, p);
    return log->take();
  }
  VrmlScene scene;
  Held<EventLogNode> log{new EventLogNode};
};

TEST(PointerDispatch, TheGroupsFirstEnabledSensorGetsTheEvents) {
  const struct {
    const char* children;
    bool firstTouchHears, secondTouchHears;
  } kCases[] = {
      {"DEF T1 TouchSensor { } DEF T2 TouchSensor { }", true, false},
      {"DEF T1 TouchSensor { enabled FALSE } PlaneSensor { enabled FALSE } DEF T2 TouchSensor { }", false, true},
      // Sending nothing itself, it still takes the events.
      {"CylinderSensor { } DEF T1 TouchSensor { } DEF T2 TouchSensor { }", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.children);
    World w(std::string("DEF G Group { children [ Shape { } ") + c.children + " ] }");
    w.listen("T1", {"isOver"});
    w.listen("T2", {"isOver"});
    w.scene.setModified(false);
    Log expected;
    if (c.firstTouchHears) expected.push_back("T1.isOver TRUE @1");
    if (c.secondTouchHears) expected.push_back("T2.isOver TRUE @1");
    EXPECT_EQ(w.point(1, true, false, 0, 0, 0), expected);
    EXPECT_TRUE(w.scene.modified());
  }
  // Not a group, or none: nothing.
  World w("DEF S Shape { }");
  const double p[3] = {0, 0, 0};
  w.scene.dispatchPointerEvent(w["S"], 1, true, true, p);
  w.scene.dispatchPointerEvent(nullptr, 1, true, true, p);
}

TEST(PointerDispatch, ATouchSensorTellsOverActiveTouchAndTheHitInItsOwnFrame) {
  World w("Transform { translation 0 0 5 children DEF G Group { children [ DEF TS TouchSensor { } Shape { } ] } }");
  w.listen("TS", {"isOver", "isActive", "touchTime", "hitPoint_changed"});
  EXPECT_EQ(w.point(1, true, false, 1, 1, 5), Log({"TS.isOver TRUE @1", "TS.hitPoint_changed 1 1 0 @1"}));
  EXPECT_EQ(w.point(2, true, true, 1, 1, 5), Log({"TS.isActive TRUE @2", "TS.hitPoint_changed 1 1 0 @2"}));
  // Released over the geometry: a touch.
  EXPECT_EQ(w.point(3, true, false, 0, 2, 5),
            Log({"TS.touchTime 3 @3", "TS.isActive FALSE @3", "TS.hitPoint_changed 0 2 0 @3"}));
  // Released after leaving it: none.
  w.point(4, true, true, 0, 0, 5);
  EXPECT_EQ(w.point(5, false, false, 0, 0, 5),
            Log({"TS.isOver FALSE @5", "TS.isActive FALSE @5", "TS.hitPoint_changed 0 0 0 @5"}));
}

TEST(PointerDispatch, APlaneSensorTranslatesByTheDragInThePlaneOfThePress) {
  const struct {
    const char* fields;
    const char* translation;
  } kCases[] = {
      {"", "2 3 0"},
      {"minPosition 0 0 maxPosition 1 1", "1 1 0"},
      {"offset 1 1 9", "3 4 0"},  // the offset's z is not used
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    World w(std::string("DEF G Group { children [ DEF PS PlaneSensor { ") + c.fields + " } Shape { } ] }");
    w.listen("PS", {"isActive", "translation_changed", "trackPoint_changed", "offset_changed"});
    EXPECT_EQ(w.point(1, true, true, 0, 0, 0), Log({"PS.isActive TRUE @1"}));
    EXPECT_EQ(w.point(2, true, true, 2, 3, 0),
              Log({"PS.trackPoint_changed 2 3 0 @2", std::string("PS.translation_changed ") + c.translation + " @2"}));
    // autoOffset: the translation becomes the offset before isActive goes.
    EXPECT_EQ(w.point(3, true, false, 2, 3, 0),
              Log({std::string("PS.offset_changed ") + c.translation + " @3", "PS.isActive FALSE @3"}));
  }
  // The next drag goes on from there; without autoOffset from the offset.
  for (const bool autoOffset : {true, false}) {
    World w(std::string("DEF G Group { children [ DEF PS PlaneSensor { autoOffset ") +
            (autoOffset ? "TRUE" : "FALSE") + " } ] }");
    w.listen("PS", {"translation_changed"});
    w.point(1, true, true, 0, 0, 0);
    w.point(2, true, true, 1, 0, 0);
    w.point(3, true, false, 1, 0, 0);
    w.point(4, true, true, 5, 5, 0);
    EXPECT_EQ(w.point(5, true, true, 6, 5, 0),
              Log({std::string("PS.translation_changed ") + (autoOffset ? "2" : "1") + " 0 0 @5"}));
  }
}

TEST(PointerDispatch, ASphereSensorTurnsByTheArcScaledByItsDistance) {
  for (const double r : {1.0, 2.0}) {
    SCOPED_TRACE(r);
    World w("DEF G Group { children [ DEF SS SphereSensor { } Shape { } ] }");
    w.listen("SS", {"isActive", "offset_changed"});
    w.point(1, true, true, r, 0, 0);
    w.point(2, true, true, 0, r, 0);  // a quarter circle about +z
    const auto* rotation = static_cast<const VrmlSFRotation*>(w["SS"]->fieldValue("rotation"));
    EXPECT_NEAR(rotation->angle(), M_PI / 2 * r, 1e-5);
    EXPECT_NEAR(rotation->z(), 1.0, 1e-5);
    w.log->take();
    // isActive goes first, then the rotation becomes the offset.
    const Log release = w.point(3, true, false, 0, r, 0);
    ASSERT_EQ(release.size(), 2u);
    EXPECT_EQ(release[0], "SS.isActive FALSE @3");
    EXPECT_EQ(release[1].rfind("SS.offset_changed", 0), 0u);
  }
}

TEST(PointerDispatch, AnAnchorNamesItsLinkWhenOverAndFollowsItWhenPressed) {
  CapturedMessages messages;
  const struct {
    const char* fields;
    const char* debug;
  } kCases[] = {
      {"description \"Hall\" url \"#V2\"", "Hall (#V2)"},
      {"url \"#V2\"", "#V2"},
      {"description \"Hall\"", "Hall"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    World w(std::string("DEF V1 Viewpoint { } DEF V2 Viewpoint { } DEF G Anchor { ") + c.fields +
            " children Shape { } }");
    messages.debug.clear();
    w.scene.setModified(false);
    w.point(1, true, false, 0, 0, 0);
    EXPECT_TRUE(messages.debugged(c.debug));
    EXPECT_FALSE(w.scene.modified());
    // A release, or a press outside, does nothing.
    w.point(2, false, true, 0, 0, 0);
    w.point(2, true, false, 0, 0, 0);
    EXPECT_EQ(static_cast<VrmlNode*>(w.scene.boundViewpoint()), w["V1"]);
  }
  World w("DEF V1 Viewpoint { } DEF V2 Viewpoint { } DEF G Anchor { url [ \"#NONE\" \"#V2\" ] children Shape { } }");
  w.point(3, true, true, 0, 0, 0);
  EXPECT_EQ(static_cast<VrmlNode*>(w.scene.boundViewpoint()), w["V2"]);
  EXPECT_EQ(static_cast<const VrmlNodeViewpoint*>(w["V2"])->bindTime().get(), 0.0);  // the world's time
}

TEST(PointerDispatch, AnAnchorLinkToAWorldFileReplacesTheWorldWithIt) {
  // A world named relative to the working directory, linking to its
  // neighbour: resolved once against the Anchor's file, not twice.
  char dir[] = "lmanchorXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string a = std::string(dir) + "/a.wrl", b = std::string(dir) + "/b.wrl";
  std::ofstream(a) << "#VRML V2.0 utf8\nDEF G Anchor { url \"b.wrl\" children Shape { } }\n";
  std::ofstream(b) << "#VRML V2.0 utf8\nDEF FROM_B Group { }\n";
  VrmlScene world(a.c_str());
  world.open();
  const double p[3] = {0, 0, 0};
  world.dispatchPointerEvent(world.findNodeByName("G"), 1, true, true, p);
  EXPECT_NE(world.findNodeByName("FROM_B"), nullptr);
  EXPECT_EQ(world.findNodeByName("G"), nullptr);
  world.close();
  std::remove(a.c_str());
  std::remove(b.c_str());
  rmdir(dir);
}

}  // namespace
