/*
 * Exercises prototype instances: nodes that hold their own interface values and build a private
 * clone of the type's body when first needed. The usual test parses a small world, fetches an
 * instance by its DEF name, sets off the build with addToScene, eventIn or render, and compares
 * the clones in instanceScope() with the type's body or with another instance. Values go down and
 * events go both ways along the IS lines, and the log written by the test nodes shows what arrived
 * and in which order. That log is shared, so a test that reads it clears it first.
 */
#include "ParserTestNodes.h"

#include "vrml/math/VrmlRenderState.h"
#include "vrml/parser/VrmlNodeProto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cast gives null for a node that is not a prototype instance.
VrmlNodeProto* instance(const ParsedWorld& w, const char* name) {
  return dynamic_cast<VrmlNodeProto*>(w.def(name));
}

// The clone of a body node in a built instance, by its DEF name.
TestNode* clone(VrmlNodeProto* p, const char* name) {
  // Null for a missing instance or instance scope, and also for a clone that is not a TestNode. A
  // nested prototype instance is such a clone, so the tests look it up in the scope themselves and
  // cast it to VrmlNodeProto.
  return p && p->instanceScope() ? dynamic_cast<TestNode*>(p->instanceScope()->lookupDefNode(name))
                                 : nullptr;
}

const char* const kRelayProto =
    "PROTO Relay [ eventIn SFFloat set_fraction eventOut SFFloat value_changed\n"
    "              exposedField SFFloat level 1 field MFFloat keys [ 0 1 ] ] {\n"
    "  DEF I ScalarInterpolator { set_fraction IS set_fraction value_changed IS value_changed\n"
    "                             key IS keys }\n"
    "  DEF B Background { level IS level }\n"
    "}\n";

TEST(VrmlNodeProto, InstancesAreProtoNodesBuiltOnFirstUse) {
  CapturedMessages messages;
  ParsedWorld w(std::string(kRelayProto) + "DEF X Relay { keys [ 2 3 4 ] }");
  VrmlNodeProto* x = instance(w, "X");
  ASSERT_NE(x, nullptr);
  EXPECT_FALSE(x->isInstantiated());
  EXPECT_EQ(fieldText(x, "keys"), "[2, 3, 4 ]");
  EXPECT_EQ(fieldText(x, "level"), "1");
  // Before the build, the type's body stands behind the instance.
  EXPECT_EQ(x->firstImplNode(), w.scope.lookupType("Relay")->firstImplNode());
  // Asking for the volume does not build the instance: the render call below still finds it
  // unbuilt.
  EXPECT_EQ(x->getBVolume(), nullptr);

  x->render(nullptr, VrmlRenderState());
  EXPECT_TRUE(messages.debugged("VrmlNodeProto::X render before instantiation"));
  ASSERT_TRUE(x->isInstantiated());
  TestNode* i = clone(x, "I");
  ASSERT_NE(i, nullptr);
  EXPECT_NE(i, w.scope.lookupType("Relay")->firstImplNode());
  EXPECT_EQ(x->firstImplNode(), i);
  EXPECT_EQ(nodeBehindProto(x), i);
  // The value the instance was given reached the IS-mapped clone field; the
  // body keeps the default.
  EXPECT_EQ(fieldText(i, "key"), "[2, 3, 4 ]");
  EXPECT_EQ(fieldText(w.scope.lookupType("Relay")->firstImplNode(), "key"), "[0, 1 ]");
  // The link from a clone back to its instance. It has to be cleared when the instance dies before
  // the clone, which AnInstanceOutlivedByItsClonesLeavesThemSafe checks.
  EXPECT_EQ(i->ownerProto(), x);
}

TEST(VrmlNodeProto, ARouteIntoTheInstanceReachesTheBodyAndTheBodyAnswersThroughIs) {
  eventLog().clear();
  ParsedWorld w(std::string(kRelayProto) +
                "DEF T TimeSensor {} DEF X Relay {} DEF OUT ScalarInterpolator {}\n"
                "ROUTE T.fraction_changed TO X.set_fraction\n"
                "ROUTE X.value_changed TO OUT.set_fraction\n");
  instance(w, "X")->addToScene(nullptr, nullptr);
  const VrmlSFFloat f(0.5f);
  w.def("T")->eventOut(2.0, "fraction_changed", &f);
  ASSERT_EQ(eventLog().size(), 2u);
  EXPECT_EQ(eventLog()[0], "I.set_fraction=0.5");
  EXPECT_EQ(eventLog()[1], "OUT.set_fraction=0.5");
  // The instance keeps what it sent last.
  EXPECT_EQ(fieldText(w.def("X"), "value_changed"), "0.5");
}

TEST(VrmlNodeProto, AnExposedFieldIsReachedAsNameAndSetNameAndAnswersAsBoth) {
  eventLog().clear();
  ParsedWorld w(std::string(kRelayProto) +
                "DEF X Relay { level 4 } DEF A ScalarInterpolator {} DEF C ScalarInterpolator {}\n"
                "ROUTE X.level TO A.set_fraction ROUTE X.level_changed TO C.set_fraction\n");
  VrmlNodeProto* x = instance(w, "X");
  x->addToScene(nullptr, nullptr);
  TestNode* b = clone(x, "B");
  ASSERT_NE(b, nullptr);
  // An exposed field mapped by IS keeps the value given to the instance.
  EXPECT_EQ(fieldText(b, "level"), "4");

  const VrmlSFFloat v(7.0f);
  // Both spellings, set_level here and level below, have to reach B and update the instance's own
  // value.
  x->eventIn(3.0, "set_level", &v);
  EXPECT_EQ(fieldText(b, "level"), "7");
  EXPECT_EQ(fieldText(x, "level"), "7");
  const VrmlSFFloat v2(8.0f);
  x->eventIn(4.0, "level", &v2);
  EXPECT_EQ(fieldText(b, "level"), "8");
  EXPECT_EQ(fieldText(x, "level"), "8");
  // Its eventOut answers the field's current value, as a built-in node's does.
  EXPECT_EQ(fieldText(x, "level_changed"), "8");
  // Compares pointers: both names give the same field object, not two objects with equal contents.
  EXPECT_EQ(x->fieldValue("level_changed"), x->fieldValue("level"));
  // For each event the body node comes first, then the two routes in the order they were written.
  // A listens to level and C to level_changed, and both get both values.
  const std::vector<std::string> expected = {"B.level=7", "A.set_fraction=7", "C.set_fraction=7",
                                             "B.level=8",     "A.set_fraction=8", "C.set_fraction=8"};
  EXPECT_EQ(eventLog(), expected);
}

TEST(VrmlNodeProto, TwoInstancesAreIndependent) {
  ParsedWorld w(std::string(kRelayProto) + "DEF X Relay {} DEF Y Relay {}");
  VrmlNodeProto* x = instance(w, "X");
  VrmlNodeProto* y = instance(w, "Y");
  const VrmlSFFloat v(5.0f);
  x->eventIn(0, "set_level", &v);  // builds X on the way
  y->addToScene(nullptr, nullptr);
  EXPECT_EQ(fieldText(clone(x, "B"), "level"), "5");
  // Y keeps the default 1 although X, of the same type, was set to 5 before Y was built.
  EXPECT_EQ(fieldText(clone(y, "B"), "level"), "1");
  EXPECT_NE(clone(x, "B"), clone(y, "B"));
}

TEST(VrmlNodeProto, ABodyNodeUsedTwiceStaysOneNodeInTheInstance) {
  ParsedWorld w("PROTO P [ ] { DEF G Group { children [ DEF M Material {} USE M ] } USE M }\n"
                "DEF X P {}");
  VrmlNodeProto* x = instance(w, "X");
  x->addToScene(nullptr, nullptr);
  const VrmlMFNode* impl = x->implementationNodes();
  // The body has two top-level nodes, G and the M that USE repeats. M is reached three ways, twice
  // as a child of G and once here, and the clone must keep that as one node.
  ASSERT_EQ(impl->size(), 2);
  TestNode* g = clone(x, "G");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->child(0), g->child(1));
  EXPECT_EQ(g->child(0), impl->element(1));
  EXPECT_EQ(g->child(0), clone(x, "M"));
}

TEST(VrmlNodeProto, ADefaultNodeTwoIsLinesShareStaysOneNodeInEachInstance) {
  // An unnamed default reached twice: through each IS line once.
  ParsedWorld w("PROTO P [ field MFNode kids [ Material {} ] ] {\n"
                "  DEF G1 Group { children IS kids } DEF G2 Group { children IS kids } }\n"
                "DEF X P {} DEF Y P {}");
  VrmlNodeProto* x = instance(w, "X");
  VrmlNodeProto* y = instance(w, "Y");
  x->addToScene(nullptr, nullptr);
  y->addToScene(nullptr, nullptr);
  for (VrmlNodeProto* p : {x, y}) {
    ASSERT_NE(clone(p, "G1"), nullptr);
    ASSERT_NE(clone(p, "G1")->child(0), nullptr);
    EXPECT_EQ(clone(p, "G1")->child(0), clone(p, "G2")->child(0));
  }
  // The sharing ends at the instance: X and Y each have their own Material.
  EXPECT_NE(clone(x, "G1")->child(0), clone(y, "G1")->child(0));
}

TEST(VrmlNodeProto, AValueGivenToAnInstanceInsideABodyIsClonedWithTheBody) {
  ParsedWorld w("PROTO Inner [ field MFNode kids [ ] ] { DEF G Group { children IS kids } }\n"
                "PROTO Outer [ ] { DEF I Inner { kids DEF M Material {} } DEF H Group { children USE M } }\n"
                "DEF X Outer {} DEF Y Outer {}");
  // Reads the node from the inner instance's own kids value, not from the clone of G behind it.
  // The outer instance must be built first, since its scope is used without a check; a list of any
  // length but one gives null.
  const auto given = [](VrmlNodeProto* outer) -> VrmlNode* {
    auto* inner = dynamic_cast<VrmlNodeProto*>(outer->instanceScope()->lookupDefNode("I"));
    const auto* kids = inner ? dynamic_cast<const VrmlMFNode*>(inner->fieldValue("kids")) : nullptr;
    return kids && kids->size() == 1 ? kids->element(0) : nullptr;
  };
  VrmlNodeProto* x = instance(w, "X");
  VrmlNodeProto* y = instance(w, "Y");
  x->addToScene(nullptr, nullptr);
  y->addToScene(nullptr, nullptr);
  for (VrmlNodeProto* p : {x, y}) {
    ASSERT_NE(given(p), nullptr);
    // The inner instance and its sibling share the node, as the body does.
    EXPECT_EQ(given(p), clone(p, "H")->child(0));
  }
  EXPECT_NE(given(x), given(y));
}

TEST(VrmlNodeProto, BodyRoutesWorkInsideEveryInstance) {
  eventLog().clear();
  ParsedWorld w("PROTO P [ ] { DEF T TimeSensor {} DEF I ScalarInterpolator {}\n"
                "              ROUTE T.fraction_changed TO I.set_fraction }\n"
                "DEF X P {} DEF Y P {}");
  for (const char* name : {"X", "Y"}) {
    VrmlNodeProto* p = instance(w, name);
    p->addToScene(nullptr, nullptr);
    // The clone's scope has its own copy of the body's route.
    EXPECT_EQ(p->instanceScope()->routes().size(), 1u);
    const VrmlSFFloat f(0.75f);
    // Sent from the cloned T, so the event can arrive only if the route was remapped to the
    // clones.
    clone(p, "T")->eventOut(1.0, "fraction_changed", &f);
  }
  const std::vector<std::string> expected = {"I.set_fraction=0.75", "I.set_fraction=0.75"};
  EXPECT_EQ(eventLog(), expected);
}

TEST(VrmlNodeProto, NestedPrototypesPassValuesAndEventsThroughBothLevels) {
  eventLog().clear();
  ParsedWorld w(std::string(kRelayProto) +
                "PROTO Outer [ exposedField SFFloat level 3 eventIn SFFloat go eventOut SFFloat done ] {\n"
                "  Group { children DEF R Relay { level IS level set_fraction IS go value_changed IS done } }\n"
                "}\n"
                "DEF O Outer { level 6 } DEF SINK ScalarInterpolator {}\n"
                "ROUTE O.done TO SINK.set_fraction\n");
  VrmlNodeProto* o = instance(w, "O");
  o->addToScene(nullptr, nullptr);
  auto* r = dynamic_cast<VrmlNodeProto*>(o->instanceScope()->lookupDefNode("R"));
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(r->isInstantiated());  // built when the outer one joined the world
  // The 6 given to O passes through R.level to B.level and replaces both defaults on the way, 3 in
  // Outer and 1 in Relay.
  EXPECT_EQ(fieldText(clone(r, "B"), "level"), "6");

  const VrmlSFFloat f(0.125f);
  // Down through O.go, R.set_fraction and I, then up through R.value_changed and O.done, and by
  // the route to SINK.
  o->eventIn(1.0, "go", &f);
  const std::vector<std::string> expected = {"I.set_fraction=0.125", "SINK.set_fraction=0.125"};
  EXPECT_EQ(eventLog(), expected);
}

TEST(VrmlNodeProto, UndeclaredEventsFallToTheGenericEventIn) {
  CapturedMessages messages;
  ParsedWorld w(std::string(kRelayProto) + "DEF X Relay {}");
  const VrmlSFFloat f(1.0f);
  // An undeclared event builds the instance too, hence the debug message checked below next to the
  // warning.
  instance(w, "X")->eventIn(0, "set_nothing", &f);
  EXPECT_TRUE(messages.warned("unhandled eventIn Relay::X.set_nothing"));
  EXPECT_TRUE(messages.debugged("VrmlNodeProto::X eventIn before instantiation"));
}

TEST(VrmlNodeProto, ValuesOfAnotherTypeAreNotStored) {
  ParsedWorld w(std::string(kRelayProto) + "DEF X Relay {}");
  const VrmlSFVec3f wrong(1, 2, 3);
  // A vector offered to an SFFloat field is dropped and the default 1 stays.
  w.def("X")->assignField("level", &wrong);
  EXPECT_EQ(fieldText(w.def("X"), "level"), "1");
}

TEST(VrmlNodeProto, ACopyStartsAgainUnbuiltWithTheValues) {
  ParsedWorld w(std::string(kRelayProto) + "DEF X Relay { level 9 }");
  VrmlNodeProto* x = instance(w, "X");
  x->addToScene(nullptr, nullptr);
  // Copied after the build, so there are clones that the copy must leave behind while it takes the
  // value 9.
  VrmlNode* copy = x->copyNode();
  copy->retain();
  auto* c = dynamic_cast<VrmlNodeProto*>(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isInstantiated());
  EXPECT_FALSE(c->isChanged());
  EXPECT_EQ(c->typeDecl(), x->typeDecl());
  c->addToScene(nullptr, nullptr);
  EXPECT_EQ(fieldText(clone(c, "B"), "level"), "9");
  copy->release();
}

TEST(VrmlNodeProto, AFieldWithoutADefaultIsReported) {
  installParserTestTypes();
  CapturedMessages messages;
  VrmlNodeTypeDecl* t = new VrmlNodeTypeDecl("Bare");
  t->retain();
  t->declareField("x", VrmlField::SFFLOAT);
  // Declares the field and leaves it without a value. Creating a node still works: it warns, and
  // fieldValue() answers null.
  t->setFieldDefault("x", nullptr);
  VrmlNode* n = t->createNode(nullptr);
  ASSERT_NE(n, nullptr);
  n->retain();
  EXPECT_TRUE(messages.warned("Default for field \"x\" of PROTO \"Bare\" is NULL!"));
  EXPECT_EQ(n->fieldValue("x"), nullptr);
  // An empty body: nothing to draw, volumes null.
  n->addToScene(nullptr, nullptr);
  EXPECT_EQ(n->getBVolume(), nullptr);
  n->release();
  t->release();
}

TEST(VrmlNodeProto, InstanceBuildingStopsAtItsDepthCap) {
  CapturedMessages messages;
  // P99 holds a P98, which holds a P97 and so on down to P0, a chain of 100 instances that is
  // longer than the cap allows.
  std::string text = "PROTO P0 [ ] { Group { } }\n";
  for (int i = 1; i < 100; ++i)
    text += "PROTO P" + std::to_string(i) + " [ ] { P" + std::to_string(i - 1) + " { } }\n";
  text += "DEF X P99 { }";
  ParsedWorld w(text);
  w.def("X")->addToScene(nullptr, nullptr);
  EXPECT_TRUE(messages.warned("nested too deeply; instance left empty"));
  // Down to the cap every level is built.
  VrmlNode* n = w.def("X");
  int levels = 0;
  while (auto* p = dynamic_cast<VrmlNodeProto*>(n)) {
    // An instance without implementation nodes is where the building stopped.
    if (!p->implementationNodes() || p->implementationNodes()->size() == 0) break;
    n = p->implementationNodes()->element(0);
    ++levels;
  }
  // The count includes X itself, with kMaxBuildDepth further instances built below it.
  EXPECT_EQ(levels, VrmlNodeProto::kMaxBuildDepth + 1);
}

// A node read with an IS line and then dropped by its field (written twice)
// stays alive as long as the type that names it.
TEST(VrmlNodeProto, AnIsTargetDroppedFromTheBodyIsStillSafe) {
  ParsedWorld w("PROTO P [ exposedField SFFloat level 1 ] {\n"
                "  DEF G Group { children Background { level IS level } children [ ] } }\n"
                "DEF X P { level 2 }\n");
  auto* x = dynamic_cast<VrmlNodeProto*>(w.def("X"));
  x->addToScene(nullptr, nullptr);
  // The second children value, an empty list, replaced the one with the Background, so G has no
  // child although level still names that Background as its target.
  EXPECT_EQ(dynamic_cast<TestNode*>(x->firstImplNode())->child(0), nullptr);
  const VrmlSFFloat f(3.0f);
  x->eventIn(0, "set_level", &f);
  EXPECT_EQ(fieldText(x, "level"), "3");
}

// The hook below captures nothing and reaches the test's local list through this pointer.
VrmlMFNode* gHolder = nullptr;

TEST(VrmlNodeProto, AnEventThatDropsTheInstanceEndsSafely) {
  ParsedWorld w(std::string(kRelayProto) + "PROTO Two [ eventIn SFFloat go ] {\n"
                "  DEF A ScalarInterpolator { set_fraction IS go } DEF B ScalarInterpolator { set_fraction IS go } }\n");
  // Made straight from the type, so no scope or node list holds a reference to it.
  VrmlNode* x = w.scope.lookupType("Two")->createNode(nullptr);
  VrmlMFNode holder(1, &x);  // the only reference
  gHolder = &holder;
  testEventHook = [](const std::string& logged) {
    // Runs while the event is still on its way: A has it, B does not yet. Emptying the list drops
    // the last outside reference to the instance in the middle of its eventIn.
    if (logged == "A.set_fraction=0.5") *gHolder = VrmlMFNode();
  };
  eventLog().clear();
  const VrmlSFFloat f(0.5f);
  x->eventIn(0, "go", &f);
  // The hook would outlive the test, and gHolder points to a local variable.
  testEventHook = nullptr;
  EXPECT_EQ(holder.size(), 0);
  EXPECT_EQ(eventLog().size(), 2u);  // both targets still got it
}

TEST(VrmlNodeProto, AnInstanceOutlivedByItsClonesLeavesThemSafe) {
  eventLog().clear();
  VrmlNode* kept = nullptr;
  {
    ParsedWorld w(std::string(kRelayProto) + "DEF X Relay {}");
    VrmlNodeProto* x = instance(w, "X");
    x->addToScene(nullptr, nullptr);
    kept = clone(x, "I");
    // This reference carries the clone past the end of the block, where the world and X go away.
    kept->retain();
  }
  EXPECT_EQ(kept->ownerProto(), nullptr);
  const VrmlSFFloat f(1.0f);
  kept->eventIn(0, "set_fraction", &f);  // sends value_changed: must not reach the dead instance
  kept->release();
}

}  // namespace
