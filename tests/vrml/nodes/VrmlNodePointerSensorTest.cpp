// Pointer events from the world's dispatch to the group picked and on to its
// first enabled sensor: which sensor gets them, what TouchSensor,
// PlaneSensor, SphereSensor and CylinderSensor send, and what an Anchor
// does.
#include "DrawTestSupport.h"
#include "EventLogNode.h"
#include "NodeTestSupport.h"

#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/grouping/VrmlNodeInline.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Log = std::vector<std::string>;

// A world whose sensors' eventOuts can be routed into a log.
struct SensorWorld : World {
  using World::World;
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
  Held<EventLogNode> log{new EventLogNode};
};

TEST(PointerDispatch, TheGroupsFirstEnabledSensorGetsTheEvents) {
  const struct {
    const char* children;
    bool firstTouchHears, secondTouchHears;
  } kCases[] = {
      {"DEF T1 TouchSensor { } DEF T2 TouchSensor { }", true, false},
      {"DEF T1 TouchSensor { enabled FALSE } PlaneSensor { enabled FALSE } DEF T2 TouchSensor { }", false, true},
      // The first enabled sensor takes the events from those after it.
      {"CylinderSensor { } DEF T1 TouchSensor { } DEF T2 TouchSensor { }", false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.children);
    SensorWorld w(std::string("DEF G Group { children [ Shape { } ") + c.children + " ] }");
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
  SensorWorld w("DEF S Shape { }");
  const double p[3] = {0, 0, 0};
  w.scene.dispatchPointerEvent(w["S"], 1, true, true, p);
  w.scene.dispatchPointerEvent(nullptr, 1, true, true, p);
}

TEST(PointerDispatch, ATouchSensorTellsOverActiveTouchAndTheHitInItsOwnFrame) {
  SensorWorld w("Transform { translation 0 0 5 children DEF G Group { children [ DEF TS TouchSensor { } Shape { } ] } }");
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
    SensorWorld w(std::string("DEF G Group { children [ DEF PS PlaneSensor { ") + c.fields + " } Shape { } ] }");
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
    SensorWorld w(std::string("DEF G Group { children [ DEF PS PlaneSensor { autoOffset ") +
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
    SensorWorld w("DEF G Group { children [ DEF SS SphereSensor { } Shape { } ] }");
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

TEST(PointerDispatch, ACylinderSensorSeenFromTheSideTurnsByTheArcOverItsRadius) {
  const struct {
    const char* fields;
    double radius;
    const char* rotation;
  } kCases[] = {
      // The pressed point on the near side follows the pointer sideways.
      {"", 1, "0 1 0 0.5"},
      {"", 2, "0 1 0 0.25"},
      {"offset 1", 1, "0 1 0 1.5"},
      {"minAngle 0 maxAngle 0.3", 1, "0 1 0 0.3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    // Without a viewer the bearing is straight into the screen.
    SensorWorld w(std::string("DEF G Group { children [ DEF CS CylinderSensor { ") + c.fields + " } Shape { } ] }");
    w.listen("CS", {"isActive", "rotation_changed", "trackPoint_changed", "offset_changed"});
    EXPECT_EQ(w.point(1, true, true, 0, 0, c.radius), Log({"CS.isActive TRUE @1"}));
    EXPECT_EQ(w.point(2, true, true, 0.5, 3, c.radius),
              Log({"CS.trackPoint_changed 0.5 3 " + std::to_string(int(c.radius)) + " @2",
                   std::string("CS.rotation_changed ") + c.rotation + " @2"}));
    const std::string angle = std::string(c.rotation).substr(6);
    EXPECT_EQ(w.point(3, true, false, 0.5, 3, c.radius), Log({"CS.isActive FALSE @3", "CS.offset_changed " + angle + " @3"}));
  }
  // The next drag goes on from there; without autoOffset from the offset.
  for (const bool autoOffset : {true, false}) {
    SensorWorld w(std::string("DEF G Group { children [ DEF CS CylinderSensor { autoOffset ") +
            (autoOffset ? "TRUE" : "FALSE") + " } ] }");
    w.listen("CS", {"rotation_changed"});
    w.point(1, true, true, 0, 0, 1);
    w.point(2, true, true, 0.5, 0, 1);
    w.point(3, true, false, 0.5, 0, 1);
    w.point(4, true, true, 0, 0, 1);
    EXPECT_EQ(w.point(5, true, true, 0.5, 0, 1), Log({std::string("CS.rotation_changed 0 1 0 ") + (autoOffset ? "1" : "0.5") + " @5"}));
  }
}

TEST(PointerDispatch, ACylinderSensorSeenAlongItsAxisTurnsLikeADisk) {
  const struct {
    Vec3d camera;
    double diskAngle;
    bool disk;
  } kCases[] = {
      {{0, 10, 0}, 0.262, true},    // from above
      {{0, -10, 0}, 0.262, true},   // from below
      {{0, 10, 5}, 0.262, false},   // too far off the axis
      {{0, 10, 5}, 0.5, true},      // within a wider disk angle
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.camera.z());
    SensorWorld w("DEF G Group { children [ DEF CS CylinderSensor { diskAngle " + std::to_string(c.diskAngle) +
            " } Shape { } ] }");
    RecordingViewer viewer(&w.scene);
    viewer.setLocalCamera(CameraState(c.camera, Vec3d(0, 0, 0) - c.camera, Vec3d(0, 0, -1)));
    // A quarter turn about the axis, from +x round to -z, then on round
    // to +z: three quarters.
    w.point(1, true, true, 1, 0, 0);
    w.point(2, true, true, 0, 0, -1);
    const auto* rotation = static_cast<const VrmlSFRotation*>(w["CS"]->fieldValue("rotation"));
    if (!c.disk) {
      EXPECT_GT(std::fabs(rotation->angle() - M_PI / 2), 0.1);
      continue;
    }
    EXPECT_NEAR(rotation->angle(), M_PI / 2, 1e-5);
    w.point(3, true, true, -1, 0, 0);
    w.point(4, true, true, 0, 0, 1);
    EXPECT_NEAR(rotation->angle(), 3 * M_PI / 2, 1e-5);
  }
}

TEST(PointerDispatch, WhatAnAnchorsChildrenDrawIsPickedAsTheAnchor) {
  SensorWorld w("DEF G Anchor { url \"#V\" children [ Shape { geometry Box { } } "
          "DEF IN Group { children [ TouchSensor { } Shape { geometry Box { } } ] } ] }");
  RecordingViewer viewer(&w.scene);
  w.scene.render(&viewer);
  // Opened around the children; a sensor group inside it is a target of
  // its own, nested in the Anchor's.
  EXPECT_EQ(viewer.pickTargets(), std::vector<VrmlNode*>({w["G"], w["IN"], nullptr, nullptr}));
  EXPECT_EQ(viewer.count("makeBox"), 2u);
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
    SensorWorld w(std::string("DEF V1 Viewpoint { } DEF V2 Viewpoint { } DEF G Anchor { ") + c.fields +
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
  SensorWorld w("DEF V1 Viewpoint { } DEF V2 Viewpoint { } DEF G Anchor { url [ \"#NONE\" \"#V2\" ] children Shape { } }");
  w.point(3, true, true, 0, 0, 0);
  EXPECT_EQ(static_cast<VrmlNode*>(w.scene.boundViewpoint()), w["V2"]);
  EXPECT_EQ(static_cast<const VrmlNodeViewpoint*>(w["V2"])->bindTime().get(), 0.0);  // the world's time
}

TEST(PointerDispatch, AnAnchorLinkToAWorldFileReplacesTheWorldWithIt) {
  // Worlds named relative to the working directory, linking to their
  // neighbours: resolved once, against the Anchor's own file, not again
  // against the world's.
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;  // name, body
    const char* loaded;                                      // the new world
  } kCases[] = {
      {"an Anchor of the world", {{"a.wrl", "DEF G Anchor { url \"b.wrl\" children Shape { } }"}, {"b.wrl", ""}},
       "b.wrl"},
      // A '#' name that is no Viewpoint is passed over; the Anchor's file is
      // the Inline's, in another folder.
      {"an Anchor of an Inline",
       {{"a.wrl", "DEF IN Inline { url \"sub/i.wrl\" }"},
        {"sub/i.wrl", "DEF G Anchor { url [ \"#Missing\" \"c.wrl\" ] children Shape { } }"},
        {"sub/c.wrl", ""}},
       "sub/c.wrl"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    char dir[] = "lmanchorXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string sub = std::string(dir) + "/sub";
    mkdir(sub.c_str(), 0700);
    for (const auto& [name, body] : c.files)
      std::ofstream(std::string(dir) + "/" + name) << "#VRML V2.0 utf8\n" << body << "\nDEF LOADED Group { }\n";
    VrmlScene world((std::string(dir) + "/a.wrl").c_str());
    world.open();
    VrmlNode* anchor = world.findNodeByName("G");
    if (auto* in = dynamic_cast<VrmlNodeInline*>(world.findNodeByName("IN")))
      anchor = in->contentScope()->lookupDefNode("G");
    ASSERT_NE(anchor, nullptr);
    const double p[3] = {0, 0, 0};
    world.dispatchPointerEvent(anchor, 1, true, true, p);
    EXPECT_EQ(std::string(world.worldUrl()), std::string(dir) + "/" + c.loaded);
    EXPECT_NE(world.findNodeByName("LOADED"), nullptr);
    EXPECT_EQ(world.findNodeByName("G"), nullptr);
    world.close();
    for (const auto& file : c.files) std::remove((std::string(dir) + "/" + file.first).c_str());
    rmdir(sub.c_str());
    rmdir(dir);
  }
}

}  // namespace
