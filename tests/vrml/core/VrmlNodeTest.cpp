/*
 * Checks what every node inherits from the node core: reference counting, field assignment,
 * events, cloning, and the changed and bounds flags. An event arrives at eventIn, is matched to a
 * field by its stripped name, stored, and sent on along the scope's routes to relays that log it.
 * The tests read the path back from that log, the flags and the captured messages. Nodes are held
 * by counted references, and most scopes are declared before them so that the nodes die first.
 */
#include "CoreTestSupport.h"

#include "vrml/math/Mat4d.h"
#include "vrml/math/VrmlBVolume.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The event log is one global list, so it must be emptied before each test or entries of the
// previous one would be compared.
class NodeTest : public ::testing::Test {
protected:
  void SetUp() override {
    installTestHooks();
    eventLog().clear();
  }
  CapturedMessages messages;
};

TEST_F(NodeTest, ANodeReachedByDefAndUseIsOneObjectFreedOnce) {
  int deleted = 0;
  VrmlDefScope scope;
  auto* shared = new TestTransform(nullptr, &deleted);
  shared->assignDefName("S", &scope);
  {
    auto* group = new TestTransform(nullptr, &deleted);
    Held<TestTransform> g(group);
    // DEF S ... USE S: the lookup answers the same object.
    g->children.append(shared);
    VrmlNode* used = scope.lookupDefNode("S");
    ASSERT_EQ(used, shared);
    g->proxy.setValue(used);
    // One reference comes from children and one from proxy. Neither the scope's DEF entry nor the
    // lookup counts, so a scope never keeps a node alive.
    EXPECT_EQ(shared->refCount(), 2);
  }
  // The group held both references; both went with it, and the node once.
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(scope.lookupDefNode("S"), nullptr);
}

TEST_F(NodeTest, StripEventName) {
  // The prefix is tried first and only one affix is removed, so set_x_changed gives x_changed. The
  // suffix needs something before it: _changed stays whole, while set_ gives an empty name.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"set_translation", "translation"}, {"translation_changed", "translation"},
      {"_changed", "_changed"},           {"x_changed", "x"},
      {"set_x_changed", "x_changed"},     {"set_", ""},
      {"translation", "translation"},     {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(VrmlNode::stripEventName(c.in), c.out);
  }
}

TEST_F(NodeTest, AssignFieldStoresMatchingTypesOnly) {
  Held<TestTransform> t(new TestTransform);
  const VrmlSFVec3f v(1, 2, 3);
  const VrmlSFFloat wrong(4);
  // The name strips to a real field but the type differs. assignField drops this silently, and an
  // unknown name as well, where eventIn reports both.
  t->assignField("set_translation", &wrong);
  t->assignField("nosuch", &v);
  EXPECT_FALSE(t->isChanged());
  EXPECT_TRUE(t->changedFields.empty());
  // The field itself as the value: nothing at all happens.
  t->assignField("translation", &t->translation);
  EXPECT_TRUE(t->changedFields.empty());
  // Any of the three spellings reaches the field. fieldChanged then gets the name as the caller
  // wrote it, not the stripped one.
  t->assignField("translation_changed", &v);
  EXPECT_TRUE(t->translation.equals(v));
  EXPECT_TRUE(t->isChanged());
  EXPECT_EQ(t->changedFields, (Log{"translation_changed"}));
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_TRUE(messages.warnings.empty());
}

TEST_F(NodeTest, AnExposedFieldEventStoresSendsBothNamesAndMarksChanged) {
  VrmlScene scene;
  VrmlDefScope scope;
  // Given a scene, the node passes its change on to it, which is what scene.modified() shows
  // below.
  Held<TestTransform> t(new TestTransform(&scene));
  t->assignDefName("T", &scope);
  Held<TestRelay> byName(new TestRelay);
  Held<TestRelay> byChanged(new TestRelay);
  byName->assignDefName("N", &scope);
  byChanged->assignDefName("C", &scope);
  // Routes carry SFVec3f into an SFFloat eventIn here only to see arrivals:
  // the relay logs what it receives whatever its type.
  scope.appendRoute(t.get(), "translation", byName.get(), "set_fraction");
  scope.appendRoute(t.get(), "translation_changed", byChanged.get(), "set_fraction");
  const VrmlSFVec3f v(1, 2, 3);
  t->eventIn(2.0, "set_translation", &v);
  EXPECT_TRUE(t->translation.equals(v));
  EXPECT_TRUE(t->isChanged());
  EXPECT_TRUE(scene.modified());
  // The value goes out first under the bare name and then as translation_changed, whatever order
  // or spelling the receiver uses. A change of that order would show here.
  EXPECT_EQ(eventLog(), (Log{"N.set_fraction=1 2 3", "C.set_fraction=1 2 3"}));
  // The bare name works as the eventIn too.
  eventLog().clear();
  const VrmlSFVec3f w(4, 5, 6);
  t->eventIn(3.0, "translation", &w);
  EXPECT_TRUE(t->translation.equals(w));
  EXPECT_EQ(eventLog().size(), 2u);
}

TEST_F(NodeTest, EventsTheTypeDoesNotHandleChangeNothing) {
  VrmlDefScope scope;
  Held<TestTransform> t(new TestTransform);
  t->assignDefName("T", &scope);
  // The value is FALSE while collide starts TRUE, so a store that should not happen would be seen
  // in the check below.
  const VrmlSFBool on(false);
  const VrmlSFTime time(1);
  const struct {
    const char* eventIn;
    const VrmlField* value;
    const char* warning;
  } cases[] = {
      // collide is a field without an eventIn; touchTime an eventOut.
      {"set_collide", &on, "Error: unhandled eventIn Transform::T.set_collide\n"},
      {"collide", &on, "Error: unhandled eventIn Transform::T.collide\n"},
      {"touchTime", &time, "Error: unhandled eventIn Transform::T.touchTime\n"},
      {"set_bogus", &on, "Error: unhandled eventIn Transform::T.set_bogus\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.eventIn);
    // Emptied for each case, so that the count of one belongs to this event alone. The warning
    // quotes the event name as sent, not stripped.
    messages.warnings.clear();
    t->eventIn(1.0, c.eventIn, c.value);
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0], c.warning);
    EXPECT_TRUE(t->collide.get());
    EXPECT_FALSE(t->isChanged());
  }
}

TEST_F(NodeTest, AnEventOfTheWrongTypeIsDroppedWithTheTypeError) {
  VrmlDefScope scope;
  Held<TestTransform> t(new TestTransform);
  Held<TestRelay> r(new TestRelay);
  t->assignDefName("T", &scope);
  r->assignDefName("R", &scope);
  scope.appendRoute(t.get(), "translation_changed", r.get(), "set_fraction");
  const VrmlSFFloat f(1);
  t->eventIn(1.0, "set_translation", &f);
  // A missing value is treated like one of the wrong type: an error, no store, nothing sent.
  t->eventIn(1.0, "set_translation", nullptr);
  EXPECT_TRUE(eventLog().empty());
  EXPECT_FALSE(t->isChanged());
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0],
            "Invalid type (SFFloat) for translation field of Transform node (expected SFVec3f).\n");
}

TEST_F(NodeTest, EmitFieldChangedAndFieldValueForEventOut) {
  VrmlDefScope scope;
  Held<TestTransform> t(new TestTransform);
  Held<TestRelay> r(new TestRelay);
  Held<TestRelay> s(new TestRelay);
  t->assignDefName("T", &scope);
  r->assignDefName("R", &scope);
  s->assignDefName("S", &scope);
  scope.appendRoute(t.get(), "translation", r.get(), "set_fraction");
  scope.appendRoute(t.get(), "translation_changed", s.get(), "set_fraction");
  // Setting the field directly sends nothing. The log below holds exactly the two events of
  // emitFieldChanged, which reads the current value from the field.
  t->translation.setValue(7, 8, 9);
  EXPECT_TRUE(t->emitFieldChanged(1.0, "translation"));
  EXPECT_EQ(eventLog(), (Log{"R.set_fraction=7 8 9", "S.set_fraction=7 8 9"}));
  // The answer is the address of the node's own field, not a copy. touchTime is declared but has
  // no field behind it, so it gives null.
  EXPECT_EQ(t->fieldValueForEventOut("translation_changed"), &t->translation);
  EXPECT_EQ(t->fieldValueForEventOut("translation"), &t->translation);
  EXPECT_EQ(t->fieldValueForEventOut("touchTime"), nullptr);
}

TEST_F(NodeTest, CloneIntoScopeKeepsSharedNodesShared) {
  VrmlDefScope source;
  VrmlDefScope target;
  Held<TestTransform> group(new TestTransform);
  auto* shared = new TestTransform;
  // The name matters: it is what lets the copy stay shared. Without one the node would be copied
  // at each reference.
  shared->assignDefName("S", &source);
  shared->translation.setValue(1, 1, 1);
  group->children.append(shared);
  group->proxy.setValue(shared);
  VrmlNode* c = group->cloneIntoScope(&target);
  ASSERT_NE(c, nullptr);
  Held<TestTransform> copy(static_cast<TestTransform*>(c));
  // Cloning leaves marks on the source nodes, and the caller has to clear them once the copy is
  // done. The check of isVisited below covers the nested node too.
  group->clearVisited();
  ASSERT_EQ(copy->children.size(), 1);
  VrmlNode* sharedCopy = copy->children.element(0);
  EXPECT_NE(sharedCopy, shared);
  EXPECT_EQ(copy->proxy.get(), sharedCopy);
  // The copy is registered in the target scope under the same name, while the original stays in
  // its own scope.
  EXPECT_EQ(target.lookupDefNode("S"), sharedCopy);
  EXPECT_TRUE(static_cast<TestTransform*>(sharedCopy)->translation.equals(shared->translation));
  EXPECT_FALSE(shared->isVisited());
  // A copy is fresh: no scene, no PROTO links, changed.
  EXPECT_EQ(sharedCopy->scene(), nullptr);
  EXPECT_TRUE(sharedCopy->isChanged());
}

TEST_F(NodeTest, AnUnnamedNodeUsedTwiceIsCopiedTwice) {
  Held<TestTransform> group(new TestTransform);
  auto* shared = new TestTransform;
  group->children.append(shared);
  group->proxy.setValue(shared);
  VrmlDefScope target;
  Held<TestTransform> copy(static_cast<TestTransform*>(group->cloneIntoScope(&target)));
  group->clearVisited();
  ASSERT_NE(copy->proxy.get(), nullptr);
  // Two references to one unnamed node become two separate copies, so its sharing is lost.
  EXPECT_NE(copy->proxy.get(), copy->children.element(0));
}

TEST_F(NodeTest, TheWorldLearnsOfDirtyBoundsAndSettlesThemOnTheNextQuery) {
  VrmlScene scene;
  Held<TestTransform> node(new TestTransform(&scene));
  // A new node's bounds are unknown.
  EXPECT_TRUE(scene.boundsUpdatePending());
  const VrmlBVolume* v = node->getBVolume();
  ASSERT_NE(v, nullptr);
  // The test class computes no bounds of its own, so the base class answers with an unbounded
  // volume.
  EXPECT_TRUE(v->isUnbounded());
  EXPECT_FALSE(node->boundsDirty());
  EXPECT_FALSE(scene.boundsUpdatePending());
  node->markBoundsDirty(true);
  // This must be read before boundsDirty: asking any node settles what the world has pending, as
  // the check two lines down shows, while the node's own flag stays set until getBVolume.
  EXPECT_TRUE(scene.boundsUpdatePending());
  EXPECT_TRUE(node->boundsDirty());
  EXPECT_FALSE(scene.boundsUpdatePending());
  node->getBVolume();
  EXPECT_FALSE(node->boundsDirty());
  // A node outside any world keeps its flag to itself.
  Held<TestTransform> loose(new TestTransform);
  EXPECT_TRUE(loose->boundsDirty());
}

TEST_F(NodeTest, MarkNodePathAndPropagateChange) {
  VrmlScene scene;
  Held<TestTransform> a(new TestTransform(&scene));
  Held<TestTransform> b(new TestTransform(&scene));
  Held<TestTransform> leaf(new TestTransform(&scene));
  // New nodes start with dirty bounds. Without this the checks that nothing reached the path would
  // fail from the start.
  for (auto* n : {a.get(), b.get(), leaf.get()}) n->getBVolume();  // bounds clean
  // The path holds the ancestors only. The leaf is the node that reports and is not part of it.
  VrmlAncestorPath path{a.get(), b.get()};
  // Clean and unchanged: nothing reaches the path.
  leaf->propagateChange(path, 3);
  EXPECT_FALSE(a->isChanged());
  EXPECT_FALSE(a->boundsDirty());
  leaf->markChanged();
  // The last argument selects the flags: 1 passes on only the changed mark, 2 only the bounds
  // mark, 3 both. Here the ancestors become changed while their bounds stay clean.
  leaf->propagateChange(path, 1);
  EXPECT_TRUE(a->isChanged());
  EXPECT_TRUE(b->isChanged());
  EXPECT_FALSE(b->boundsDirty());
  leaf->propagateChange(path, 2);
  EXPECT_TRUE(a->boundsDirty());
  // With false the same call clears the selected flags on each node of the path.
  VrmlNode::markNodePath(path, false, 3);
  EXPECT_FALSE(a->isChanged());
  EXPECT_FALSE(b->boundsDirty());
}

TEST_F(NodeTest, ClearChangedReachesHeldNodes) {
  Held<TestTransform> t(new TestTransform);
  auto* child = new TestTransform;
  auto* proxy = new TestTransform;
  t->children.append(child);
  t->proxy.setValue(proxy);
  // New nodes start unchanged, so each is marked by hand. Otherwise the checks after clearChanged
  // would hold even if it never reached the child or the proxy.
  for (VrmlNode* n : {static_cast<VrmlNode*>(t.get()), static_cast<VrmlNode*>(child),
                      static_cast<VrmlNode*>(proxy)})
    n->markChanged();
  t->clearChanged();
  EXPECT_FALSE(t->isChanged());
  EXPECT_FALSE(child->isChanged());
  EXPECT_FALSE(proxy->isChanged());
}

TEST_F(NodeTest, DefaultsOfTheBaseOperations) {
  VrmlScene scene;
  Held<TestTransform> t(new TestTransform(&scene));
  Mat4d m;
  // Both matrices are filled with values that are not the identity, so the checks prove that the
  // calls overwrite them and do not merely leave them alone.
  m.at(0, 3) = 5;
  t->localToWorldMatrix(m);
  EXPECT_EQ(m.at(0, 3), 0.0);
  double inv[4][4] = {{2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}, {2, 2, 2, 2}};
  t->multiplyInverseTransforms(inv);
  EXPECT_EQ(inv[0][0], 1.0);
  EXPECT_EQ(inv[0][1], 0.0);
  t->markChanged();
  // The base render draws nothing and needs no viewer here, but it does clear the changed mark.
  t->render(nullptr, VrmlRenderState());
  EXPECT_FALSE(t->isChanged());
  std::ostringstream s;
  t->printFields(s, 0);
  EXPECT_EQ(s.str(), "# Error: Transform::printFields unimplemented.\n");
  EXPECT_EQ(t->declaredFieldType("translation"), VrmlField::SFVEC3F);
  EXPECT_EQ(t->declaredEventInType("translation"), VrmlField::SFVEC3F);
  EXPECT_EQ(t->declaredEventOutType("touchTime"), VrmlField::SFTIME);
  EXPECT_EQ(t->ownerProto(), nullptr);
}

TEST_F(NodeTest, RenamingOrMovingANodeLeavesNoStaleEntry) {
  // Held by pointer so that this scope can be destroyed in the middle of the test, while the node
  // lives on in the second one.
  auto first = std::make_unique<VrmlDefScope>();
  VrmlDefScope second;
  Held<TestTransform> t(new TestTransform);
  t->assignDefName("A", first.get());
  t->assignDefName("B", first.get());
  EXPECT_EQ(first->lookupDefNode("B"), t.get());
  // The rename replaced the entry for A. A second entry would leave one behind when the node
  // moves.
  EXPECT_EQ(first->defNodes().size(), 1u);
  t->assignDefName("B", &second);
  EXPECT_EQ(first->lookupDefNode("B"), nullptr);
  EXPECT_EQ(second.lookupDefNode("B"), t.get());
  // The first scope no longer knows the node; deleting it must not touch it.
  first.reset();
  EXPECT_EQ(t->scope(), &second);
  // A null name takes the node off the list, and defName then gives an empty string, never null,
  // so callers can compare it directly.
  t->assignDefName(nullptr, &second);
  EXPECT_EQ(second.lookupDefNode("B"), nullptr);
  EXPECT_STREQ(t->defName(), "");
}

}  // namespace
