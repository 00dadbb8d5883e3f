// Background, Fog, NavigationInfo and Viewpoint in their world: the
// registries they join, binding at load, set_bind with its isBound and
// bindTime events along routes, the error for a wrong value, the end of a
// bound node, nodes that outlive their world, and the Viewpoint's frame.
#include "DrawTestSupport.h"
#include "EventLogNode.h"
#include "NodeTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/math/Mat4d.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeBackground.h"
#include "vrml/nodes/bindable/VrmlNodeFog.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/lights/VrmlNodePointLight.h"
#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

void addToRootOf(VrmlScene& scene, VrmlNode* node) {
  const VrmlMFNode list(1, &node);
  scene.root().addChildren(list);
}

bool isBound(VrmlNode* n) {
  const VrmlField* v = n->fieldValue("isBound");
  return v && static_cast<const VrmlSFBool*>(v)->get();
}

const struct Kind {
  const char* type;
  VrmlBindableKind kind;
} kKinds[] = {
    {"Background", VrmlBindableKind::Background},
    {"Fog", VrmlBindableKind::Fog},
    {"NavigationInfo", VrmlBindableKind::NavigationInfo},
    {"Viewpoint", VrmlBindableKind::Viewpoint},
};

// Two nodes A and B of the kind, and a Group between them.
std::string twoOf(const char* type) {
  return std::string("DEF A ") + type + " { } DEF G Group { } DEF B " + type + " { }";
}

TEST(Bindable, TheFirstOfEachKindIsBoundAtLoadAndIsBoundIsReadFromTheStack) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.type);
    World w(twoOf(k.type));
    EXPECT_EQ(w.scene.registry(k.kind), (std::list<VrmlNode*>{w["A"], w["B"]}));
    EXPECT_EQ(w.scene.bindStack(k.kind).nodes(), (std::list<VrmlNode*>{w["A"]}));
    EXPECT_TRUE(isBound(w["A"]));
    EXPECT_FALSE(isBound(w["B"]));
    // Stacked by hand, the stack still decides.
    w.scene.bindStack(k.kind).bindNode(w["B"]);
    EXPECT_FALSE(isBound(w["A"]));
    EXPECT_TRUE(isBound(w["B"]));
  }
  World w("DEF F Fog { } DEF N NavigationInfo { headlight FALSE } DEF V Viewpoint { }");
  EXPECT_EQ(static_cast<VrmlNode*>(w.scene.boundFog()), w["F"]);
  EXPECT_EQ(static_cast<VrmlNode*>(w.scene.boundViewpoint()), w["V"]);
  EXPECT_EQ(w.scene.boundBackground(), nullptr);
  EXPECT_FALSE(w.scene.headlightRequested());
}

TEST(Bindable, SetBindSendsIsBoundAndBindTimeAlongRoutes) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.type);
    World w(twoOf(k.type));
    VrmlNode* a = w["A"];
    VrmlNode* b = w["B"];
    Held<EventLogNode> log(new EventLogNode);
    w.scene.scope()->appendRoute(a, "isBound", log.get(), "A.isBound");
    w.scene.scope()->appendRoute(b, "isBound", log.get(), "B.isBound");
    w.scene.scope()->appendRoute(b, "bindTime", log.get(), "B.bindTime");
    const bool viewpoint = k.kind == VrmlBindableKind::Viewpoint;
    auto send = [&](double t, VrmlNode* n, bool on) {
      const VrmlSFBool value(on);
      n->eventIn(t, "set_bind", &value);
      return log->take();
    };
    auto withBindTime = [&](Log events, const char* stamp) {
      if (viewpoint) events.push_back(std::string("B.bindTime ") + stamp + " @" + stamp);
      return events;
    };

    EXPECT_EQ(send(5, b, true), withBindTime({"A.isBound FALSE @5", "B.isBound TRUE @5"}, "5"));
    EXPECT_EQ(w.scene.bindStack(k.kind).nodes(), (std::list<VrmlNode*>{b, a}));
    // The bound node again: no isBound, a Viewpoint still stamps bindTime.
    EXPECT_EQ(send(6, b, true), withBindTime({}, "6"));
    EXPECT_EQ(send(7, b, false), withBindTime({"B.isBound FALSE @7", "A.isBound TRUE @7"}, "7"));
    EXPECT_TRUE(isBound(a));
    // Not on the stack any more: no isBound at all.
    EXPECT_EQ(send(8, b, false), withBindTime({}, "8"));
    if (viewpoint) {
      EXPECT_EQ(static_cast<VrmlNodeViewpoint*>(b)->bindTime().get(), 8.0);
    }
    // Below the top, a FALSE takes it off quietly.
    send(9, b, true);
    EXPECT_EQ(send(10, a, false), Log());
    EXPECT_EQ(w.scene.bindStack(k.kind).nodes(), (std::list<VrmlNode*>{b}));
  }
}

TEST(Bindable, SetBindOfAnotherTypeWritesTheKindsErrorToStandardError) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.type);
    World w(twoOf(k.type));
    const VrmlSFFloat value(1.5f);
    testing::internal::CaptureStderr();
    w["B"]->eventIn(3, "set_bind", &value);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("Error: invalid value for ") + k.type + "::set_bind eventIn 1.5\n");
    EXPECT_TRUE(isBound(w["A"]));
  }
  // A node of no world ignores set_bind.
  Held<VrmlNodeFog> loose(new VrmlNodeFog);
  const VrmlSFBool on(true);
  testing::internal::CaptureStderr();
  loose->eventIn(1, "set_bind", &on);
  loose->eventIn(1, "set_bind", &on);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(isBound(loose.get()));
}

TEST(Bindable, ANodeMadeForItsWorldJoinsItOnce) {
  World w("DEF V1 Viewpoint { }");
  RecordingViewer viewer(&w.scene);
  viewer.activate();
  auto* made = new VrmlNodeViewpoint(&w.scene);
  EXPECT_EQ(w.scene.viewpoints().size(), 2u);
  // Added to the root afterwards (as the figure's Create Viewpoint does):
  // still once.
  addToRootOf(w.scene, made);
  EXPECT_EQ(w.scene.viewpoints(), (std::list<VrmlNode*>{w["V1"], made}));
  EXPECT_EQ(w.scene.viewpointAfter(made), w["V1"]);

  // A copy belongs to no world.
  Held<VrmlNode> copy(made->copyNode());
  EXPECT_EQ(copy->scene(), nullptr);
  EXPECT_EQ(w.scene.viewpoints().size(), 2u);
}

TEST(Bindable, ABoundNodeThatDiesLeavesTheStackAndTheViewers) {
  World w("DEF N1 NavigationInfo { speed 2 } DEF N2 NavigationInfo { speed 3 } "
          "DEF V1 Viewpoint { } DEF T Transform { children DEF V2 Viewpoint { } }");
  RecordingViewer active(&w.scene);
  active.activate();
  const VrmlSFBool on(true);
  w["N2"]->eventIn(1, "set_bind", &on);
  w["V2"]->eventIn(1, "set_bind", &on);
  // Made now, the other viewer shows the bound nodes too.
  RecordingViewer other(&w.scene);
  for (const Viewer* v : {static_cast<Viewer*>(&active), static_cast<Viewer*>(&other)}) {
    EXPECT_EQ(v->navigationSpeed(), 3.0);
    EXPECT_EQ(static_cast<VrmlNode*>(v->currentViewpoint()), w["V2"]);
  }

  w.scene.removeNode(w["N2"]);
  EXPECT_EQ(w.scene.navigationInfoStack().nodes(), (std::list<VrmlNode*>{w["N1"]}));
  EXPECT_EQ(w.scene.navigationInfos().size(), 1u);
  EXPECT_EQ(active.navigationSpeed(), 2.0);
  EXPECT_EQ(other.navigationSpeed(), 2.0);

  // The Viewpoint goes with its Transform: the active viewer takes the one
  // bound below it, the other one keeps its view without a Viewpoint.
  const CameraState seen = other.getWorldCamera();
  w.scene.removeNode(w["T"]);
  EXPECT_EQ(w.scene.viewpointStack().nodes(), (std::list<VrmlNode*>{w["V1"]}));
  EXPECT_EQ(w.scene.viewpoints(), (std::list<VrmlNode*>{w["V1"]}));
  EXPECT_EQ(static_cast<VrmlNode*>(active.currentViewpoint()), w["V1"]);
  EXPECT_EQ(other.currentViewpoint(), nullptr);
  EXPECT_NEAR(other.getWorldCamera().position().z(), seen.position().z(), 1e-9);
}

TEST(Bindable, NodesThatOutliveTheirWorldLetGoOfIt) {
  CapturedMessages messages;
  auto w = std::make_unique<World>("DEF V Viewpoint { } DEF B Background { } DEF TS TimeSensor { } "
                                   "DEF L PointLight { }");
  Held<VrmlNode> viewpoint(w->scene.findNodeByName("V"));
  Held<VrmlNode> background(w->scene.findNodeByName("B"));
  Held<VrmlNode> sensor(w->scene.findNodeByName("TS"));
  Held<VrmlNode> light(w->scene.findNodeByName("L"));
  // The world is read again: the old nodes held here are not the new
  // world's, and its first Viewpoint is the new file's.
  auto scope = std::make_unique<VrmlDefScope>();
  std::unique_ptr<VrmlMFNode> nodes = VrmlScene::readText("DEF V2 Viewpoint { }", scope.get());
  w->scene.replaceWorld(*nodes, scope.release(), nullptr, nullptr);
  EXPECT_EQ(viewpoint->scene(), nullptr);
  EXPECT_EQ(w->scene.viewpoints(), (std::list<VrmlNode*>{w->scene.findNodeByName("V2")}));
  EXPECT_TRUE(w->scene.backgrounds().empty());
  EXPECT_TRUE(w->scene.timeSensors().empty());
  EXPECT_TRUE(w->scene.scopedLights().empty());
  EXPECT_EQ(static_cast<VrmlNode*>(w->scene.boundViewpoint()), w->scene.findNodeByName("V2"));

  Held<VrmlNode> second(w->scene.findNodeByName("V2"));
  w.reset();
  EXPECT_EQ(second->scene(), nullptr);
  // Bound again without a world: nothing happens, nothing is reached.
  const VrmlSFBool on(true);
  second->eventIn(2, "set_bind", &on);
  EXPECT_FALSE(isBound(second.get()));
}

TEST(Viewpoint, ItsFrameIsTheEnclosingTransformsMovedAndTurned) {
  World w("DEF T Transform { translation 0 0 5 rotation 0 1 0 1.5707963 children [ "
          "DEF V Viewpoint { position 0 0 10 } DEF R Viewpoint { position 1 2 3 orientation 1 0 0 0.5 } ] } "
          "DEF FREE Viewpoint { position 1 2 3 }");
  Mat4d m;
  w["FREE"]->localToWorldMatrix(m);
  EXPECT_DOUBLE_EQ(m.at(0, 3), 1.0);
  EXPECT_DOUBLE_EQ(m.at(2, 3), 3.0);
  // Position 0 0 10 turned a quarter about y lands on +x, then moved to z 5.
  w["V"]->localToWorldMatrix(m);
  EXPECT_NEAR(m.at(0, 3), 10.0, 1e-5);
  EXPECT_NEAR(m.at(2, 3), 5.0, 1e-5);
  World plain("Transform { translation 0 0 5 children DEF V Viewpoint { position 0 0 10 } }");
  plain["V"]->localToWorldMatrix(m);
  EXPECT_NEAR(m.at(2, 3), 15.0, 1e-6);

  // The two matrices undo each other.
  Mat4d toWorld, toLocal;
  w["R"]->localToWorldMatrix(toWorld);
  w["R"]->worldToLocalMatrix(toLocal);
  const Mat4d product = toLocal * toWorld;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.at(r, c), r == c ? 1.0 : 0.0, 1e-6);

  // Unwound from a viewer: its own transform, then the enclosing one's.
  RecordingViewer viewer(&plain.scene);
  plain["V"]->unwindViewerTransforms(&viewer);
  const std::vector<std::string> pops = viewer.callsNamed("popTransform");
  ASSERT_EQ(pops.size(), 2u);
  EXPECT_NE(pops[0].find("[0 0 10]"), std::string::npos) << pops[0];
  EXPECT_NE(pops[1].find("[0 0 5]"), std::string::npos) << pops[1];

  // Kept beyond its Transform's end, it is in the world's frame again.
  Held<VrmlNode> kept(plain["V"]);
  plain.scene.removeNode(plain.scene.root().children().element(0));
  kept->localToWorldMatrix(m);
  EXPECT_DOUBLE_EQ(m.at(2, 3), 10.0);

  // A Viewpoint adds nothing to its group's bounds.
  EXPECT_TRUE(static_cast<const VrmlBSphere*>(w["V"]->getBVolume())->isEmpty());
}

}  // namespace
