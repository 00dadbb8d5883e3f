/*
 * Checks how a DEF scope finds nodes and types, and who owns them. Nodes enter a scope's DEF list
 * through assignDefName or registerDefNode and leave it when they are renamed, moved, forgotten or
 * deleted; types are registered by reference count and looked up through the parents, then in the
 * built-in list. The fixture wires the core hooks first, because built-in lookups answer only with
 * the classes those hooks supply. Several tests compare the scope with a plain list or walk kept
 * beside it, so that its answers stay equal to registration order.
 */
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace {

// SetUp runs before each test body, so every test starts with Transform and ScalarInterpolator
// wired in as built-ins. The captured warnings belong to one test, as the fixture is built anew
// for each.
class ScopeTest : public ::testing::Test {
protected:
  void SetUp() override { installTestHooks(); }
  CapturedMessages messages;
};

// A PROTO type with one reference held by the test.
struct Proto {
  // A new descriptor starts with no references, so the retain here makes the count 1. A scope that
  // accepts the type raises it to 2, one that refuses it leaves 1, and the tests read those
  // numbers.
  VrmlNodeTypeDecl* type;
  explicit Proto(const char* name) : type((new VrmlNodeTypeDecl(name))->retain()) {}
  ~Proto() { type->release(); }
};

TEST_F(ScopeTest, DefNamesAreNotLookedUpInTheParent) {
  VrmlDefScope parent;
  VrmlDefScope child(&parent);
  Held<TestTransform> a(new TestTransform);
  a->assignDefName("A", &parent);
  EXPECT_EQ(parent.lookupDefNode("A"), a.get());
  EXPECT_EQ(child.lookupDefNode("A"), nullptr);
  EXPECT_EQ(parent.lookupDefNode("a"), nullptr);
  // No node is listed under an empty name here, so the lookup finds nothing. A node registered
  // without a name would be found under "".
  EXPECT_EQ(parent.lookupDefNode(""), nullptr);
}

TEST_F(ScopeTest, TheFirstNodeOfANameWins) {
  VrmlDefScope scope;
  Held<TestTransform> first(new TestTransform);
  Held<TestTransform> second(new TestTransform);
  first->assignDefName("X", &scope);
  second->assignDefName("X", &scope);
  EXPECT_EQ(scope.lookupDefNode("X"), first.get());
  // The second node is shadowed, not refused: it stays in the list and can answer once the first
  // one goes.
  EXPECT_EQ(scope.defNodes(), (std::vector<VrmlNode*>{first.get(), second.get()}));
}

TEST_F(ScopeTest, TypesAreFoundHereThenInAncestorsThenBuiltIn) {
  VrmlDefScope top;
  VrmlDefScope middle(&top);
  VrmlDefScope inner(&middle);
  Proto outer("Outer");
  Proto local("Local");
  ASSERT_TRUE(top.registerType(outer.type));
  ASSERT_TRUE(inner.registerType(local.type));
  EXPECT_EQ(inner.lookupType("Outer"), outer.type);
  EXPECT_EQ(inner.lookupType("Local"), local.type);
  // Lookup goes up only: a type registered in an inner scope stays hidden from the scopes around
  // it.
  EXPECT_EQ(middle.lookupType("Local"), nullptr);
  EXPECT_EQ(inner.lookupLocalType("Outer"), nullptr);
  EXPECT_EQ(inner.lookupType("Transform"), TestTransform::declareType(nullptr));
  EXPECT_EQ(inner.lookupType("transform"), nullptr);
  // One reference is the test's and one the scope's. lookupType adds none, so its callers must not
  // release what it returns.
  EXPECT_EQ(outer.type->refCount(), 2);
}

TEST_F(ScopeTest, AVisibleNameIsNotRegisteredAgain) {
  VrmlDefScope top;
  VrmlDefScope body(&top);
  Proto outer("Outer");
  ASSERT_TRUE(top.registerType(outer.type));
  // One name is visible through the built-in list and the other through the parent scope; both
  // block registration in the body even though its own list is empty.
  const char* const names[] = {"Transform", "Outer"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    messages.warnings.clear();
    Proto again(name);
    EXPECT_FALSE(body.registerType(again.type));
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0], std::string("PROTO ") + name + " already defined\n");
    EXPECT_EQ(again.type->refCount(), 1);  // the caller's only
    EXPECT_TRUE(body.types().empty());
  }
  EXPECT_EQ(body.lookupType("Transform"), TestTransform::declareType(nullptr));
  // Two PROTOs of one name in one scope: the second stays out.
  Proto twin("Outer");
  EXPECT_FALSE(top.registerType(twin.type));
  EXPECT_EQ(top.types().size(), 1u);
}

TEST_F(ScopeTest, FirstLocalTypeComesWithAReference) {
  VrmlDefScope scope;
  EXPECT_EQ(scope.firstLocalType(), nullptr);
  Proto a("A");
  Proto b("B");
  scope.registerType(a.type);
  scope.registerType(b.type);
  VrmlNodeTypeDecl* first = scope.firstLocalType();
  EXPECT_EQ(first, a.type);
  // Three references: the test's, the scope's and the one firstLocalType took for its caller. The
  // caller has to give that one back, unlike with lookupType.
  EXPECT_EQ(a.type->refCount(), 3);
  first->release();
}

TEST_F(ScopeTest, ADyingScopeReleasesItsTypes) {
  // Not wrapped in Proto on purpose of the count: the scope's reference must be the only one, so
  // that the type goes with the scope. The pointer must not be used after the block.
  auto* type = new VrmlNodeTypeDecl("Once");
  {
    VrmlDefScope scope;
    scope.registerType(type);
    EXPECT_EQ(type->refCount(), 1);
  }
  // Deleted with the scope: a second scope can define the name again.
  VrmlDefScope scope;
  Proto again("Once");
  EXPECT_TRUE(scope.registerType(again.type));
}

TEST_F(ScopeTest, ADyingScopeUnlinksNodesAndChildScopes) {
  auto parent = std::make_unique<VrmlDefScope>();
  VrmlDefScope child(parent.get());
  Held<TestRelay> named(new TestRelay);
  Held<TestRelay> unnamed(new TestRelay);
  named->assignDefName("N", parent.get());
  // A null name still ties the node to the scope, so the dying scope has to clear this back
  // pointer too, not just those of named nodes.
  unnamed->assignDefName(nullptr, parent.get());
  EXPECT_EQ(unnamed->scope(), parent.get());
  parent->appendRoute(named.get(), "value_changed", unnamed.get(), "set_fraction");
  parent.reset();
  EXPECT_EQ(named->scope(), nullptr);
  EXPECT_EQ(unnamed->scope(), nullptr);
  EXPECT_EQ(child.parent(), nullptr);
  // With its parent gone the child goes straight to the built-in list.
  EXPECT_EQ(child.lookupType("Transform"), TestTransform::declareType(nullptr));
  // Events after the scope died go nowhere, safely.
  eventLog().clear();
  const VrmlSFFloat f(1);
  named->eventIn(0, "set_fraction", &f);
  // The one entry is the event named itself received. Had the route still worked, unnamed would
  // have logged value_changed as a second entry.
  EXPECT_EQ(eventLog().size(), 1u);
}

TEST_F(ScopeTest, AChildScopeLeavesItsParent) {
  VrmlDefScope parent;
  { VrmlDefScope child(&parent); }
  // Would touch the dead child if the parent still listed it.
  SUCCEED();
}

TEST_F(ScopeTest, ForgetNodeDropsEntriesAndRoutes) {
  VrmlDefScope scope;
  Held<TestRelay> a(new TestRelay);
  Held<TestRelay> b(new TestRelay);
  a->assignDefName("A", &scope);
  b->assignDefName("B", &scope);
  // Listing a node again in its own scope succeeds and adds a second entry, so forgetNode below
  // has two entries of a to remove.
  EXPECT_TRUE(scope.registerDefNode(a.get()));
  // A node of another scope would stay listed here after it died.
  VrmlDefScope other;
  EXPECT_FALSE(other.registerDefNode(a.get()));
  EXPECT_TRUE(other.defNodes().empty());
  // The node is the source of one route and the target of the other, so both ends must be checked
  // when it is forgotten.
  scope.appendRoute(a.get(), "value_changed", b.get(), "set_fraction");
  scope.appendRoute(b.get(), "value_changed", a.get(), "set_fraction");
  scope.forgetNode(a.get());
  EXPECT_EQ(scope.lookupDefNode("A"), nullptr);
  EXPECT_EQ(scope.defNodes(), (std::vector<VrmlNode*>{b.get()}));
  EXPECT_TRUE(scope.routes().empty());
}

TEST_F(ScopeTest, ManyNodesDyingInAnyOrderKeepTheRestListedInOrder) {
  // The first, the last or every other one first (a closing world drops its
  // last node first); some nodes are listed twice.
  const int kNodes = 300;
  std::vector<int> inOrder, reversed, alternate;
  for (int i = 0; i < kNodes; ++i) {
    inOrder.push_back(i);
    reversed.push_back(kNodes - 1 - i);
  }
  // All even indices come first, then all odd ones, so the first half of the deletions leaves gaps
  // throughout the list.
  for (int start : {0, 1})
    for (int i = start; i < kNodes; i += 2) alternate.push_back(i);
  for (const std::vector<int>* order : {&inOrder, &reversed, &alternate}) {
    VrmlDefScope scope;
    std::vector<TestRelay*> nodes;
    std::vector<VrmlNode*> listed;
    for (int i = 0; i < kNodes; ++i) {
      auto* n = new TestRelay;
      // This is the node's only reference, so the release in the loop below deletes it at once.
      n->retain();
      n->assignDefName(("N" + std::to_string(i)).c_str(), &scope);
      nodes.push_back(n);
      listed.push_back(n);
      // Every seventh node gets a second entry right after its first: 43 extra ones, 343 entries
      // in all. A death must remove both.
      if (i % 7 == 0) {
        scope.registerDefNode(n);
        listed.push_back(n);
      }
    }
    for (int k = 0; k < kNodes; ++k) {
      VrmlNode* dying = nodes[(*order)[k]];
      // The expected list drops every entry of the node while keeping the order of the rest. It is
      // updated before the release, since the pointer is dead afterwards.
      listed.erase(std::remove(listed.begin(), listed.end(), dying), listed.end());
      dying->release();
      // The whole list is compared after every tenth death and after each of the last four (k from
      // 296 to 299), where it runs empty.
      if (k % 10 == 0 || k > kNodes - 5) {
        ASSERT_EQ(scope.defNodes(), listed) << "after " << k + 1;
      }
    }
    EXPECT_EQ(scope.lookupDefNode("N0"), nullptr);
  }
}

TEST_F(ScopeTest, ANodeListedAfterTheListEmptiedFromBothEndsIsFound) {
  VrmlDefScope scope;
  auto* a = new TestRelay;
  auto* b = new TestRelay;
  // Plain references instead of Held, because the test has to choose the moment and the order in
  // which the two nodes die.
  a->retain();
  b->retain();
  a->assignDefName("A", &scope);
  b->assignDefName("B", &scope);
  a->release();  // the front goes first,
  b->release();  // then the back takes the rest
  // The list is empty by now. Anything the scope still remembered about the places of a and b
  // would show as a wrong answer for C.
  Held<TestRelay> c(new TestRelay);
  c->assignDefName("C", &scope);
  EXPECT_EQ(scope.lookupDefNode("C"), c.get());
  EXPECT_EQ(scope.defNodes(), (std::vector<VrmlNode*>{c.get()}));
}

TEST_F(ScopeTest, ANameAnswersTheFirstListedNodeThatStillHasIt) {
  // Nodes take a few names in turn, are listed again, forgotten, moved to
  // another scope and die, in a fixed mixed order; after every step each
  // name answers what a walk of the DEF list in registration order finds.
  const char* const names[] = {"A", "B", "C", ""};
  VrmlDefScope scope, other;
  std::vector<TestRelay*> live;
  // A fixed seed makes the sequence the same on every run, so a failing step can be reached again.
  // Taking the remainder avoids the standard distributions, whose results differ between
  // libraries.
  std::mt19937 random(7);
  const auto pick = [&random](std::size_t n) { return std::size_t(random() % n); };
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(step);
    // With no live node only creation is possible; otherwise the six operations are drawn alike,
    // and 5 falls to the default case.
    const std::size_t op = live.empty() ? 0 : pick(6);
    TestRelay* n = live.empty() ? nullptr : live[pick(live.size())];
    switch (op) {
      case 0: {
        auto* made = new TestRelay;
        made->retain();
        made->assignDefName(names[pick(3)], &scope);
        live.push_back(made);
        break;
      }
      case 1: n->assignDefName(names[pick(4)], &scope); break;  // "": unnamed, unlisted
      case 2: scope.registerDefNode(n); break;  // an unnamed node is listed under ""
      // The node stays alive and in live, so later steps may name it or list it again.
      case 3: scope.forgetNode(n); break;
      case 4: n->assignDefName(names[pick(3)], &other); break;
      // Taken out of live first, since the release drops the last reference and deletes the node.
      default:
        live.erase(std::find(live.begin(), live.end(), n));
        n->release();
    }
    for (const char* name : names) {
      // The expected answer comes from a plain walk of the list: the first entry whose current
      // name matches, or null. This catches a lookup that still answers by a name the node had
      // earlier.
      VrmlNode* expected = nullptr;
      for (VrmlNode* listed : scope.defNodes())
        if (std::strcmp(listed->defName(), name) == 0) {
          expected = listed;
          break;
        }
      ASSERT_EQ(scope.lookupDefNode(name), expected) << "name \"" << name << "\"";
    }
  }
  // The survivors go while both scopes still exist, so each is unlisted by its own death and the
  // final lookup finds nothing.
  for (TestRelay* n : live) n->release();
  EXPECT_EQ(scope.lookupDefNode("A"), nullptr);
}

TEST_F(ScopeTest, BuiltInListHasItsFixedOrder) {
  EXPECT_EQ(VrmlBuiltInTypes::kCount, 54u);
  // The order is not strictly alphabetical: ImageTexture comes after IndexedLineSet. Sorting the
  // table would change the indices and fail here.
  const char* const expected[] = {
      "Anchor", "Appearance", "AudioClip", "Background", "Billboard", "Box", "Collision",
      "Color", "ColorInterpolator", "Cone", "Coordinate", "CoordinateInterpolator", "Cylinder",
      "CylinderSensor", "DirectionalLight", "ElevationGrid", "Extrusion", "Fog", "FontStyle",
      "Group", "IndexedFaceSet", "IndexedLineSet", "ImageTexture", "Inline", "LOD", "Material",
      "MovieTexture", "NavigationInfo", "Normal", "NormalInterpolator",
      "OrientationInterpolator", "PixelTexture", "PlaneSensor", "PointLight", "PointSet",
      "PositionInterpolator", "ProximitySensor", "ScalarInterpolator", "Script", "Shape",
      "Sound", "Sphere", "SphereSensor", "SpotLight", "Switch", "Text", "TextureCoordinate",
      "TextureTransform", "TimeSensor", "TouchSensor", "Transform", "Viewpoint",
      "VisibilitySensor", "WorldInfo"};
  static_assert(sizeof expected / sizeof expected[0] == VrmlBuiltInTypes::kCount, "54 names");
  for (std::size_t i = 0; i < VrmlBuiltInTypes::kCount; ++i) {
    SCOPED_TRACE(expected[i]);
    EXPECT_STREQ(VrmlBuiltInTypes::kNames[i], expected[i]);
    EXPECT_EQ(VrmlBuiltInTypes::indexOf(expected[i]), int(i));
  }
  EXPECT_EQ(VrmlBuiltInTypes::indexOf("Thing"), -1);
  EXPECT_EQ(VrmlBuiltInTypes::indexOf(nullptr), -1);
}

TEST_F(ScopeTest, BuiltInSlotsTakeOnlyTheirOwnType) {
  VrmlBuiltInTypes& list = VrmlDefScope::builtInTypes();
  VrmlNodeTypeDecl* transform = TestTransform::declareType(nullptr);
  EXPECT_EQ(list.at(VrmlBuiltInTypes::indexOf("Transform")), transform);
  EXPECT_EQ(list.lookup("ScalarInterpolator"), TestRelay::declareType(nullptr));
  EXPECT_EQ(list.lookup("Group"), nullptr);  // its class never registered
  // size counts the filled slots, not the 54 places: only the two test classes are wired in.
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(list.add(transform));  // the same one again is fine
  Proto impostor("Transform");
  Proto stranger("Thing");
  EXPECT_FALSE(list.add(impostor.type));
  EXPECT_FALSE(list.add(stranger.type));
  EXPECT_FALSE(list.add(nullptr));
  // A refused type gains no reference, so its owner's count is unchanged.
  EXPECT_EQ(impostor.type->refCount(), 1);
  EXPECT_EQ(list.lookup("Transform"), transform);
  // The index one past the last slot answers null instead of reading beyond the table.
  EXPECT_EQ(list.at(VrmlBuiltInTypes::kCount), nullptr);
}

TEST_F(ScopeTest, AnEmptyListIsFilledOnceByTheNodeClasses) {
  VrmlBuiltInTypes list;
  list.fillIfEmpty();
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.lookup("Transform"), TestTransform::declareType(nullptr));
  // Filled lists are left alone, and so is every list while no classes are
  // wired in.
  list.fillIfEmpty();
  EXPECT_EQ(list.size(), 2u);
  // The hooks are shared by the whole program, so the test puts them back before it ends. The
  // check in between is an EXPECT, which does not leave the function, so the restore is reached.
  const VrmlCoreHooks saved = vrmlCoreHooks();
  setVrmlCoreHooks(VrmlCoreHooks());
  VrmlBuiltInTypes bare;
  bare.fillIfEmpty();
  EXPECT_TRUE(bare.empty());
  setVrmlCoreHooks(saved);
}

// A type's constructor hook is a plain function pointer and can carry no state, so the deletion
// counter has to be a global.
int gStartNodesDeleted = 0;
VrmlNode* countedTransform(VrmlScene* scene) { return new TestTransform(scene, &gStartNodesDeleted); }

TEST_F(ScopeTest, ReleaseFreesEveryBuiltInDescriptorAndItsStartNode) {
  // As the module unloads: the list's references, a class's own (in its
  // slot, which is emptied so the class makes a new one when next asked)
  // and the node each type keeps for its start values.
  VrmlBuiltInTypes list;
  VrmlNodeTypeDecl* classSlot = (new VrmlNodeTypeDecl("Transform", &countedTransform))->retain();
  TestTransform::declareType(classSlot);
  // The list keeps the address of the class's pointer, not just its value, which is how release
  // can set classSlot to null later.
  EXPECT_TRUE(list.keepClassSlot(&classSlot));
  VrmlNodeTypeDecl* stranger = (new VrmlNodeTypeDecl("Thing"))->retain();
  EXPECT_FALSE(list.keepClassSlot(&stranger)) << "no built-in type";
  stranger->release();
  ASSERT_TRUE(list.add(classSlot));
  VrmlNodeTypeDecl* type = classSlot->retain();  // watched here
  // Three references: the class slot's, the list's and the one watched by the test.
  EXPECT_EQ(type->refCount(), 3);
  ASSERT_NE(type->startValue("collide"), nullptr);  // makes the start node
  gStartNodesDeleted = 0;

  list.release();
  EXPECT_EQ(classSlot, nullptr);
  EXPECT_TRUE(list.empty());
  // The start node is freed although the type itself is still alive, so release drops it
  // explicitly and does not leave it to the descriptor's end.
  EXPECT_EQ(gStartNodesDeleted, 1);
  // The list's and the slot's references are gone, leaving the one taken above.
  EXPECT_EQ(type->refCount(), 1);
  type->release();
  list.release();  // a second time finds nothing to free
}

}  // namespace
