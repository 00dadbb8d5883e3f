// Group: children changes, the self-containment guard, the two render
// passes as the viewer sees them, and the bounding sphere.

#include "NodeTestSupport.h"

#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/geometry/VrmlNodeBox.h"
#include "vrml/nodes/grouping/VrmlNodeCollision.h"
#include "vrml/nodes/lights/VrmlNodeDirLight.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/nodes/grouping/VrmlNodeLOD.h"
#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"
#include "vrml/nodes/lights/VrmlNodePointLight.h"
#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The vector gives the field constructor the contiguous array of pointers it takes. Nulls are
// passed on as they are, because several tests check that the group drops them.
VrmlMFNode listOf(std::initializer_list<VrmlNode*> nodes) {
  const std::vector<VrmlNode*> v(nodes);
  return VrmlMFNode(int(v.size()), v.data());
}

// A DirectionalLight that logs its render.
class LoggedLight : public VrmlNodeDirLight {
public:
  // The log entry comes before the real render, so the light shares one sequence with the probes'
  // entries and its place among them can be compared. The viewer's own log could not show that, as
  // the probes leave no calls in it.
  void render(Viewer* viewer, VrmlRenderState state) override {
    probeLog().push_back("light.render");
    VrmlNodeDirLight::render(viewer, state);
  }
};

void setBool(VrmlNode& n, const char* field, bool on) {
  const VrmlSFBool v(on);
  n.assignField(field, &v);
}

class GroupTest : public ::testing::Test {
protected:
  // The probe log outlives a single test, so entries of an earlier one would otherwise turn up in
  // the comparisons.
  void SetUp() override { probeLog().clear(); }
  RecordingViewer viewer{nullptr};
};

// Membership and placement are separate: a node that is already a child is not appended again and
// leaves the group unchanged, yet it is given its scene and enclosing transform once more. That is
// why both counters stand at 2 after two calls while the list still has one entry.
TEST_F(GroupTest, AddChildrenAppendsOnceButHandsEveryListedNodeItsPlace) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<VrmlNodeGroup> parent(new VrmlNodeGroup);
  // The group joins its parent before the transform is handed down, so it already knows its frame
  // when the probe is added and can pass it on at once.
  parent->addChildren(listOf({g.get()}));
  parent->accumTrans(parent.get());  // stands in for an enclosing transform
  Held<ProbeNode> a(new ProbeNode("a"));
  g->addChildren(listOf({a.get(), nullptr}));
  EXPECT_EQ(g->children().size(), 1);
  EXPECT_TRUE(g->isChanged());
  EXPECT_EQ(a->enclosingTransform(), parent.get());

  g->render(&viewer, VrmlRenderState());  // clears the changed flags
  ASSERT_FALSE(g->isChanged());
  g->addChildren(listOf({a.get()}));
  EXPECT_EQ(g->children().size(), 1);
  EXPECT_FALSE(g->isChanged());
  EXPECT_EQ(a->addToSceneCalls, 2);
  EXPECT_EQ(a->accumTransCalls, 2);

  // An empty list and a list of nulls have the same outcome: no child, no changed mark.
  g->addChildren(VrmlMFNode());
  g->addChildren(listOf({nullptr, nullptr}));
  EXPECT_EQ(g->children().size(), 1);
  EXPECT_FALSE(g->isChanged());
}

TEST_F(GroupTest, ChildrenAddedToATransformHaveTheTransformAsTheirEnclosingTransform) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  Held<VrmlNodeTouchSensor> sensor(new VrmlNodeTouchSensor);
  t->addChildren(listOf({sensor.get()}));
  EXPECT_EQ(sensor->enclosingTransform(), t.get());
  Held<VrmlNodeGroup> inner(new VrmlNodeGroup);
  Held<ProbeNode> p(new ProbeNode("p"));
  // The probe enters the inner group while that group has no transform above it. Adding the group
  // to the Transform must therefore reach down through it to nodes it already holds.
  inner->addChildren(listOf({p.get()}));
  t->addChildren(listOf({inner.get()}));
  EXPECT_EQ(p->enclosingTransform(), t.get());
}

// Removing a node that is not a child must leave the changed flag alone, or the group would be
// drawn anew for nothing. The render before it clears the flag set by adding, so the check can
// tell the difference.
TEST_F(GroupTest, RemoveChildrenChangesTheGroupOnlyWhenAChildLeaves) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<ProbeNode> a(new ProbeNode("a")), b(new ProbeNode("b")), stranger(new ProbeNode("s"));
  g->addChildren(listOf({a.get(), b.get()}));
  g->render(&viewer, VrmlRenderState());
  g->removeChildren(listOf({stranger.get()}));
  EXPECT_EQ(g->children().size(), 2);
  EXPECT_FALSE(g->isChanged());
  g->removeChildren(listOf({a.get()}));
  ASSERT_EQ(g->children().size(), 1);
  EXPECT_EQ(g->children().element(0), b.get());
  EXPECT_TRUE(g->isChanged());
  // The one reference left is the test's own holder.
  EXPECT_EQ(a->refCount(), 1);  // the group let go

  Held<VrmlNodeGroup> empty(new VrmlNodeGroup);
  // The render clears the changed flag and asking for the volume clears the dirty bounds. Both are
  // needed for the last two checks to show that removeAllChildren sets them, which it does even
  // when there was nothing to remove.
  empty->render(&viewer, VrmlRenderState());
  empty->getBVolume();
  ASSERT_FALSE(empty->isChanged());
  empty->removeAllChildren();
  EXPECT_TRUE(empty->isChanged());
  EXPECT_TRUE(empty->boundsDirty());
}

// A single-node field is refused with an error even though it holds a node, since the event takes
// a list. A null value is dropped without a message, so three calls give just two errors.
TEST_F(GroupTest, ChildrenEventInsRefuseOtherTypesAndIgnoreNull) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  g->assignDefName("G", nullptr);
  CapturedMessages messages;
  const VrmlSFNode single(new ProbeNode("x"));
  g->eventIn(0.0, "addChildren", &single);
  g->eventIn(0.0, "removeChildren", &single);
  g->eventIn(0.0, "addChildren", nullptr);
  EXPECT_EQ(g->children().size(), 0);
  EXPECT_EQ(messages.errors, (Calls{"VrmlNodeGroup.G addChildren eventIn invalid field type.\n",
                                     "VrmlNodeGroup.G removeChildren eventIn invalid field type.\n"}));
  Held<ProbeNode> a(new ProbeNode("a"));
  const VrmlMFNode list = listOf({a.get()});
  g->eventIn(0.0, "addChildren", &list);
  EXPECT_EQ(g->children().size(), 1);
  g->eventIn(0.0, "removeChildren", &list);
  EXPECT_EQ(g->children().size(), 0);
}

// Unlike the eventIns, assignField passes over a value of another type in silence and leaves the
// group unmarked.
TEST_F(GroupTest, AssigningChildrenByNameReplacesTheListOrIgnoresAnotherType) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  g->render(&viewer, VrmlRenderState());
  g->getBVolume();
  CapturedMessages messages;
  const VrmlSFFloat wrong(1.0f);
  g->assignField("children", &wrong);
  EXPECT_FALSE(g->isChanged());
  EXPECT_TRUE(messages.errors.empty());

  Held<ProbeNode> a(new ProbeNode("a"));
  const VrmlMFNode list = listOf({a.get()});
  g->assignField("children", &list);
  EXPECT_EQ(g->children().size(), 1);
  EXPECT_TRUE(g->isChanged());
  EXPECT_TRUE(g->boundsDirty());
  // This group was built without a scene or a transform. A holder that has them does pass them on
  // through assignField, as the next test shows.
  EXPECT_EQ(a->addToSceneCalls, 0);  // an assignment hands nothing down
}

// A node handed to a node field at run time (a script's assignment, a route
// into set_children) belongs to the holder's world from then on, and to its
// coordinate frame.
TEST_F(GroupTest, NodesGivenToANodeFieldAtRunTimeJoinTheHoldersWorldAndFrame) {
  // The built-in types must be installed before they are looked up by name below.
  installNodeLibrary();
  VrmlDefScope scope(nullptr);
  // Declared ahead of the nodes so that it is destroyed after them, as locals go in reverse order;
  // the nodes refer to it while they live.
  VrmlScene world;
  Held<VrmlNodeTransform> outer(new VrmlNodeTransform(&world));
  const struct {
    const char* type;
    const char* field;
    // The two ways in must have the same effect. The Billboard case sends its event under the bare
    // field name, without the set_ prefix.
    bool byEvent;  // through the eventIn, else by assignField
  } kCases[] = {
      {"Group", "children", false},       {"Group", "set_children", true},
      {"Transform", "set_children", true}, {"Billboard", "children", true},
      {"Switch", "set_choice", true},      {"LOD", "level", false},
      {"Collision", "proxy", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.type) + "." + c.field);
    VrmlNodeTypeDecl* type = VrmlDefScope::builtInTypes().lookup(c.type);
    ASSERT_NE(type, nullptr);
    Held<VrmlNode> holder(type->createNode(&world));
    // The holder gets its frame before it gets the probe, so that there is a frame to hand down.
    holder->accumTrans(outer.get());
    Held<ProbeNode> p(new ProbeNode("p"));
    const VrmlMFNode list = listOf({p.get()});
    const VrmlSFNode single(p.get());
    // A proxy is a single node where the other fields are lists. The cast gives both branches of
    // the conditional the common base type.
    const VrmlField* value = std::strcmp(c.field, "proxy") == 0 ? static_cast<const VrmlField*>(&single) : &list;
    if (c.byEvent)
      holder->eventIn(1.0, c.field, value);
    else
      holder->assignField(c.field, value);
    EXPECT_EQ(p->scene(), &world);
    // A Transform or Billboard is itself the enclosing transform of its children. The other
    // holders add no frame, so the probe gets the one above them.
    const bool ownFrame = std::strcmp(c.type, "Transform") == 0 || std::strcmp(c.type, "Billboard") == 0;
    EXPECT_EQ(p->enclosingTransform(), ownFrame ? holder.get() : static_cast<VrmlNode*>(outer.get()));
  }
}

// A group that would hold itself makes every walk over its children endless:
// such a node is refused wherever children arrive.
TEST_F(GroupTest, ANodeThatIsOrHoldsTheGroupIsNeverItsChild) {
  // The group sits inside a LOD that sits inside the Transform, so the refusal has to look through
  // more than one level and through fields other than children.
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  g->assignDefName("G", nullptr);
  Held<VrmlNodeTransform> holder(new VrmlNodeTransform);
  Held<VrmlNodeLOD> lod(new VrmlNodeLOD);
  holder->addChildren(listOf({lod.get()}));
  const VrmlMFNode levels = listOf({g.get()});
  lod->assignField("level", &levels);
  Held<ProbeNode> fine(new ProbeNode("fine"));

  CapturedMessages messages;
  // Refusal is per node: the group itself and the Transform around it are skipped with one message
  // each, and the harmless probe in the same list is still added.
  g->addChildren(listOf({g.get(), holder.get(), fine.get()}));
  ASSERT_EQ(g->children().size(), 1);
  EXPECT_EQ(g->children().element(0), fine.get());
  EXPECT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0], "VrmlNodeGroup.G addChildren: a node that is or contains the group is skipped.\n");

  // Replacing the whole list applies the same filter, so the probe stays and the group is left
  // out, which brings the messages to three.
  const VrmlMFNode replacement = listOf({fine.get(), g.get()});
  g->eventIn(0.0, "set_children", &replacement);
  ASSERT_EQ(g->children().size(), 1);
  EXPECT_EQ(g->children().element(0), fine.get());
  EXPECT_EQ(messages.errors.size(), 3u);
  EXPECT_FALSE(g->isChanged() && g->children().exists(g.get()));
  g->render(&viewer, VrmlRenderState());  // terminates

  // Sharing without a cycle is no containment.
  Held<VrmlNodeGroup> shared(new VrmlNodeGroup);
  Held<VrmlNodeGroup> twice(new VrmlNodeGroup);
  twice->addChildren(listOf({shared.get()}));
  Held<VrmlNodeTransform> also(new VrmlNodeTransform);
  also->addChildren(listOf({shared.get()}));
  // The shared group is now reached along two paths, directly and through the Transform. No path
  // leads back to the group it is added to, so the message count stays at three.
  twice->addChildren(listOf({also.get()}));
  g->addChildren(listOf({twice.get()}));
  EXPECT_EQ(g->children().size(), 2);
  EXPECT_EQ(messages.errors.size(), 3u);
}

// The same cycle through the other node-valued fields: a LOD's levels, a
// Switch's choices, a Collision's proxy.
TEST_F(GroupTest, NoNodeFieldTakesANodeThatHoldsItsOwner) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<VrmlNodeLOD> lod(new VrmlNodeLOD);
  lod->assignDefName("L", nullptr);
  g->addChildren(listOf({lod.get()}));
  Held<ProbeNode> fine(new ProbeNode("fine"));
  CapturedMessages messages;
  // The list holds a harmless node, the group around the LOD, and the LOD itself. The last two are
  // refused with a message each, leaving one level.
  const VrmlMFNode levels = listOf({fine.get(), g.get(), lod.get()});
  lod->assignField("level", &levels);
  ASSERT_EQ(lod->level().size(), 1);
  EXPECT_EQ(lod->level().element(0), fine.get());
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0], "LOD.L level: a node that is or contains the node itself is skipped.\n");

  Held<VrmlNodeCollision> collision(new VrmlNodeCollision);
  Held<VrmlNodeGroup> outer(new VrmlNodeGroup);
  outer->addChildren(listOf({collision.get()}));
  const VrmlSFNode proxy(outer.get());
  collision->assignField("proxy", &proxy);
  // A single-node field has no other entry to fall back on, so a refused proxy leaves it null.
  EXPECT_EQ(collision->proxy().get(), nullptr);
  EXPECT_EQ(messages.errors.size(), 3u);
}

// The pick target is registered once for the two enabled touch sensors, ahead of the light, and a
// null registration ends it before the group closes. The disabled plane sensor adds nothing, and
// the point light makes no call here.
TEST_F(GroupTest, LightsGoFirstAndEnabledSensorsMakeTheGroupAPickTargetOnce) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  g->assignDefName("G", nullptr);
  Held<ProbeNode> a(new ProbeNode("a")), b(new ProbeNode("b"));
  Held<LoggedLight> light(new LoggedLight);
  Held<VrmlNodePointLight> point(new VrmlNodePointLight);
  Held<VrmlNodeTouchSensor> touch1(new VrmlNodeTouchSensor), touch2(new VrmlNodeTouchSensor);
  Held<VrmlNodePlaneSensor> off(new VrmlNodePlaneSensor);
  setBool(*off, "enabled", false);
  // The directional light is listed after a probe and a sensor, so its coming first in the log
  // cannot be due to the order of the list.
  g->addChildren(listOf({a.get(), touch1.get(), light.get(), off.get(), point.get(), touch2.get(), b.get()}));

  g->render(&viewer, VrmlRenderState());
  EXPECT_EQ(probeLog(), (Calls{"light.render", "a.render", "b.render"}));
  EXPECT_EQ(viewer.callNames(),
            (Calls{"beginGroup", "registerPickTarget", "addDirectionalLight", "registerPickTarget", "endGroup"}));
  EXPECT_EQ(viewer.calls()[0], "beginGroup \"G\" 1");
  ASSERT_EQ(viewer.pickTargets().size(), 2u);
  EXPECT_EQ(viewer.pickTargets()[0], g.get());
  EXPECT_EQ(viewer.pickTargets()[1], nullptr);
}

TEST_F(GroupTest, AGroupWhoseOnlySensorIsDisabledIsNoPickTarget) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<VrmlNodeTouchSensor> touch(new VrmlNodeTouchSensor);
  setBool(*touch, "enabled", false);
  // The disabled sensor still counts as a child, so the group is opened and closed, unlike one
  // with no children.
  g->addChildren(listOf({touch.get()}));
  g->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.callNames(), (Calls{"beginGroup", "endGroup"}));
  EXPECT_EQ(viewer.count("registerPickTarget"), 0u);
}

TEST_F(GroupTest, AnEmptyGroupAsksTheViewerForNothing) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  g->render(&viewer, VrmlRenderState());
  EXPECT_TRUE(viewer.calls().empty());
  // The flag is cleared although nothing was drawn, so an empty group does not stay marked as
  // changed.
  EXPECT_FALSE(g->isChanged());
}

// The forced result stands for the viewer's verdict: -1 is outside, 1 is wholly inside and 0 is
// partly inside. Outside, the children are not visited. Inside, the one test on the outer group
// also serves the inner one. Partly inside, the inner group has to be tested for itself, which
// makes two tests.
TEST_F(GroupTest, CullingStopsAnOutsideGroupAndSparesTheDescendantsOfAnInsideOne) {
  Held<VrmlNodeGroup> outer(new VrmlNodeGroup), inner(new VrmlNodeGroup);
  Held<ProbeNode> p(new ProbeNode("p"));
  inner->addChildren(listOf({p.get()}));
  outer->addChildren(listOf({inner.get()}));

  viewer.forceCullResult(-1);
  VrmlRenderState partly(VrmlRenderState::kCullPartly);
  // Shows that the sphere is drawn even for a group that is then culled.
  partly.setDrawBSpheres(true);
  outer->render(&viewer, partly);
  EXPECT_EQ(viewer.callNames(), (Calls{"cullTest", "drawBoundingSphere"}));
  EXPECT_TRUE(probeLog().empty());
  EXPECT_TRUE(outer->isChanged());  // nothing drawn, still to draw

  viewer.clearCalls();
  viewer.forceCullResult(1);
  outer->render(&viewer, VrmlRenderState(VrmlRenderState::kCullPartly));
  EXPECT_EQ(viewer.callNames(), (Calls{"cullTest", "beginGroup", "beginGroup", "endGroup", "endGroup"}));
  EXPECT_EQ(probeLog(), (Calls{"p.render"}));

  viewer.clearCalls();
  viewer.forceCullResult(0);
  outer->render(&viewer, VrmlRenderState(VrmlRenderState::kCullPartly));
  EXPECT_EQ(viewer.count("cullTest"), 2u);
}

TEST_F(GroupTest, AnUnchangedGroupReplaysItsObjectUntilTheWorldsObjectsAreLost) {
  VrmlScene world;
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<ProbeNode> p(new ProbeNode("p"));
  g->addChildren(listOf({p.get()}));
  // The group has to know its world, since whether a kept object may be replayed depends on that
  // world's flag.
  g->addToScene(&world, nullptr);
  // Lets the viewer give groups an object id; without a nonzero id there would be nothing to
  // replay.
  viewer.setGroupObjects(true);

  g->render(&viewer, VrmlRenderState());
  const int id = g->displayObject();
  ASSERT_NE(id, 0);
  // Reached again before the world's first render ended (a USE): the object
  // made earlier in the frame is replayed, not made twice.
  viewer.clearCalls();
  probeLog().clear();
  g->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.calls(), (Calls{"drawObject " + std::to_string(id)}));
  EXPECT_TRUE(probeLog().empty());

  // The viewers went away: their object is replaced, never drawn or deleted.
  world.setViewerObjectsExist(false);
  viewer.clearCalls();
  g->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.callNames(), (Calls{"beginGroup", "endGroup"}));

  // With the flag set again, the object made by the render just before is valid and is replayed.
  world.setViewerObjectsExist(true);
  viewer.clearCalls();
  probeLog().clear();
  g->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.calls(), (Calls{"drawObject " + std::to_string(g->displayObject())}));
  EXPECT_TRUE(probeLog().empty());

  // Read before the rebuild, which gives the group another object and would leave no way to check
  // which one was deleted.
  const int kept = g->displayObject();
  // The mark is on the child, not the group. The group must notice it all the same, or it would go
  // on replaying a picture of the old child.
  p->markChanged();
  viewer.clearCalls();
  g->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.callNames(), (Calls{"deleteObject", "beginGroup", "endGroup"}));
  EXPECT_EQ(viewer.calls()[0], "deleteObject " + std::to_string(kept));
  EXPECT_EQ(probeLog(), (Calls{"p.render"}));
}

TEST_F(GroupTest, TheSphereIsTheUnionOfTheChildrensVolumes) {
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<ProbeNode> box(new ProbeNode("box"));
  // The radius is half the diagonal of a 2 by 2 by 2 box: the square root of 1 + 1 + 1.
  box->setSphere(0.0f, 0.0f, 0.0f, float(std::sqrt(3.0)));
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  Held<ProbeNode> sphere(new ProbeNode("sphere"));
  sphere->setSphere(0.0f, 0.0f, 0.0f, 1.0f);
  const VrmlSFVec3f at(10.0f, 0.0f, 0.0f);
  t->assignField("translation", &at);
  t->addChildren(listOf({sphere.get()}));
  g->addChildren(listOf({t.get()}));
  const auto* s = dynamic_cast<const VrmlBSphere*>(g->getBVolume());
  ASSERT_NE(s, nullptr);
  // The child's sphere is at its own origin; the Transform's translation is what moves it to 10
  // and leaves the radius as it was.
  EXPECT_FLOAT_EQ(s->center()[0], 10.0f);
  EXPECT_FLOAT_EQ(s->radius(), 1.0f);

  g->addChildren(listOf({box.get()}));
  // Fetched again because adding a child made the old volume out of date. The new sphere spans
  // about -1.732 to 11, so its radius is about 6.366 and its centre is at about 4.634.
  s = dynamic_cast<const VrmlBSphere*>(g->getBVolume());
  // From the box's far side at -sqrt 3 to the sphere's at 11.
  EXPECT_NEAR(s->radius(), (11.0 + std::sqrt(3.0)) / 2, 1e-5);
  EXPECT_NEAR(s->center()[0], (11.0 - std::sqrt(3.0)) / 2, 1e-5);
  EXPECT_FALSE(g->boundsDirty());

  // A child without a volume of its own is unbounded, and so is its group.
  Held<ProbeNode> p(new ProbeNode("p"));
  g->addChildren(listOf({p.get()}));
  // One unbounded child outweighs the two finite spheres, because no finite sphere could be sure
  // to enclose it.
  EXPECT_TRUE(g->getBVolume()->isUnbounded());
}

TEST_F(GroupTest, ACopyIntoAScopeSharesNoChildAndKeepsUseSharing) {
  VrmlDefScope source, target;
  Held<VrmlNodeGroup> g(new VrmlNodeGroup);
  Held<VrmlNodeBox> box(new VrmlNodeBox);
  box->assignDefName("B", &source);
  Held<VrmlNodeGroup> inner(new VrmlNodeGroup);
  inner->addChildren(listOf({box.get()}));
  // The box is now held twice, directly and through the inner group, as a USE would have it.
  g->addChildren(listOf({box.get(), inner.get()}));

  Held<VrmlNode> copy(g->cloneIntoScope(&target));
  g->clearVisited();
  auto* c = dynamic_cast<VrmlNodeGroup*>(copy.get());
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->children().size(), 2);
  VrmlNode* copiedBox = c->children().element(0);
  EXPECT_NE(copiedBox, box.get());
  // The copy is entered under its name in the target scope, so a lookup there finds the new box
  // and not the source's.
  EXPECT_EQ(target.lookupDefNode("B"), copiedBox);
  auto* copiedInner = dynamic_cast<VrmlNodeGroup*>(c->children().element(1));
  ASSERT_NE(copiedInner, nullptr);
  EXPECT_NE(copiedInner, inner.get());
  // Both places in the copy must hold the same new box. Copying it once per place would pass the
  // checks above but break the sharing.
  EXPECT_EQ(copiedInner->children().element(0), copiedBox);
}

}  // namespace
