/*
 * Exercises a node type declaration from its interface to its body. Each test declares fields and
 * events on a type, and the later ones also attach body nodes, tie them to interface names with
 * addIS and call implementation(), which prepares the body once. Events then leave a cloned body
 * node through the instance that owns it, and printDeclaration writes the type back as text. The
 * interface has to be declared before addIS, and addIS has to precede implementation(), because
 * that call names the targets and pushes the defaults into them. The event log, the extern reader
 * and its counter are shared by all tests, so SetUp resets them.
 */
#include "CoreTestSupport.h"

#include "vrml/system/Doc2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>

namespace {

using Log = std::vector<std::string>;

class TypeDeclTest : public ::testing::Test {
protected:
  void SetUp() override {
    installTestHooks();
    eventLog().clear();
    // With no reader set, loading an EXTERNPROTO fails. Without this reset, a test could pick up
    // the reader that an earlier test left behind and receive that test's type.
    externReader = nullptr;
    externReads = 0;
  }
  // A new fixture is built for each test, so the expected message counts start from zero.
  CapturedMessages messages;
};

// Holds one reference to a declaration for the length of a test, so early returns from ASSERT
// still release it. Instances and scopes made in the test may add references of their own.
struct Type {
  VrmlNodeTypeDecl* t;
  explicit Type(const char* name, VrmlNodeTypeDecl::Creator c = nullptr)
      : t((new VrmlNodeTypeDecl(name, c))->retain()) {}
  ~Type() { t->release(); }
  VrmlNodeTypeDecl* operator->() const { return t; }
};

// What each lookup of a type answers for a name.
struct Lookup {
  const char* name;
  // A 0 in any column means that this lookup finds nothing. The order is the order of the four
  // checks in expectLookups.
  VrmlFieldTypeCode in, out, field, exposed;
};

void expectLookups(const VrmlNodeTypeDecl* t, std::initializer_list<Lookup> cases) {
  for (const Lookup& c : cases) {
    // Adds the looked-up name to the failure text, as the four checks look alike for every case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(t->eventInType(c.name), c.in);
    EXPECT_EQ(t->eventOutType(c.name), c.out);
    EXPECT_EQ(t->fieldType(c.name), c.field);
    EXPECT_EQ(t->exposedFieldType(c.name), c.exposed);
  }
}

// An exposed field answers under three names: translation as the field, set_translation as the
// eventIn and translation_changed as the eventOut. Asked for the bare name, the event lookups try
// the longer form as well, so translation answers in all four columns while each long name answers
// in just one. Names are case-sensitive.
TEST_F(TypeDeclTest, EventNamesFallBackToTheExposedFieldForms) {
  expectLookups(TestTransform::declareType(nullptr), {
      {"translation", VrmlField::SFVEC3F, VrmlField::SFVEC3F, VrmlField::SFVEC3F,
       VrmlField::SFVEC3F},
      {"set_translation", VrmlField::SFVEC3F, 0, 0, 0},
      {"translation_changed", 0, VrmlField::SFVEC3F, 0, 0},
      {"addChildren", VrmlField::MFNODE, 0, 0, 0},
      {"collide", 0, 0, VrmlField::SFBOOL, 0},
      {"touchTime", 0, VrmlField::SFTIME, 0, 0},
      {"Translation", 0, 0, 0, 0},
  });
}

// Being exposed follows from the parts present and not from how they were declared. Here "a" lacks
// its a_changed, and "b" has all three but set_b is SFInt32 against SFFloat, so neither counts.
// "c" is declared in one call and "d" piece by piece, and both count.
TEST_F(TypeDeclTest, ExposedNeedsAllThreeOfOneType) {
  Type t("Odd");
  t->declareField("a", VrmlField::SFFLOAT);
  t->declareEventIn("set_a", VrmlField::SFFLOAT);  // no a_changed
  t->declareField("b", VrmlField::SFFLOAT);
  t->declareEventIn("set_b", VrmlField::SFINT32);
  t->declareEventOut("b_changed", VrmlField::SFFLOAT);
  t->declareExposedField("c", VrmlField::SFFLOAT);
  // The three parts apart and in any order: exposed once the last arrives.
  t->declareEventOut("d_changed", VrmlField::SFTIME);
  t->declareField("d", VrmlField::SFTIME);
  EXPECT_EQ(t->exposedFieldType("d"), 0);
  // The third part of "d". The check just above saw 0 with two parts present, so the answer must
  // not be fixed at the time of the first lookup.
  t->declareEventIn("set_d", VrmlField::SFTIME);
  EXPECT_EQ(t->exposedFieldType("a"), 0);
  EXPECT_EQ(t->exposedFieldType("b"), 0);
  EXPECT_EQ(t->exposedFieldType("c"), VrmlField::SFFLOAT);
  EXPECT_EQ(t->exposedFieldType("d"), VrmlField::SFTIME);
}

TEST_F(TypeDeclTest, TheFirstDeclarationOfANameWinsInEveryForm) {
  Type t("Crowded");
  // Enough names that the lookups cannot rest on a few first ones.
  for (int i = 0; i < 300; ++i)
    t->declareExposedField(("f" + std::to_string(i)).c_str(), i % 2 ? VrmlField::SFFLOAT : VrmlField::SFINT32);
  t->declareField("x", VrmlField::SFBOOL);
  // A repeated declaration is dropped and not merged: "x" stays SFBool, and so does its default,
  // as checked at the end of the test.
  t->declareField("x", VrmlField::SFTIME);
  t->declareEventIn("set_x", VrmlField::SFBOOL);
  t->declareEventIn("set_x", VrmlField::SFTIME);
  t->declareEventOut("x_changed", VrmlField::SFBOOL);
  t->declareEventOut("x", VrmlField::SFTIME);  // the exact name comes before the _changed form
  // Looking up "set_y" must not reach this entry, although putting "set_" in front of it would
  // give exactly this name. Only the full name finds it.
  t->declareEventIn("set_set_y", VrmlField::SFFLOAT);
  t->declareEventOut("y_changed_changed", VrmlField::SFFLOAT);
  t->declareEventIn("set_", VrmlField::SFNODE);
  t->declareEventOut("_changed", VrmlField::MFNODE);
  // In the row for "x", the eventIn comes from set_x (SFBool), while the eventOut declared as
  // plain "x" (SFTime) hides x_changed. The field and the eventOut then differ in type, so the
  // exposed column is 0 although x, set_x and x_changed are all SFBool.
  expectLookups(t.t, {
      {"f0", VrmlField::SFINT32, VrmlField::SFINT32, VrmlField::SFINT32, VrmlField::SFINT32},
      {"f299", VrmlField::SFFLOAT, VrmlField::SFFLOAT, VrmlField::SFFLOAT, VrmlField::SFFLOAT},
      {"set_f7", VrmlField::SFFLOAT, 0, 0, 0},
      {"f7_changed", 0, VrmlField::SFFLOAT, 0, 0},
      {"f300", 0, 0, 0, 0},
      {"x", VrmlField::SFBOOL, VrmlField::SFTIME, VrmlField::SFBOOL, 0},
      {"set_x", VrmlField::SFBOOL, 0, 0, 0},
      // No second "set_" or "_changed" is put on a name that has one.
      {"set_y", 0, 0, 0, 0},
      {"y_changed", 0, 0, 0, 0},
      {"set_set_y", VrmlField::SFFLOAT, 0, 0, 0},
      {"", VrmlField::SFNODE, VrmlField::MFNODE, 0, 0},
  });
  EXPECT_TRUE(t->defaultValue("x")->equals(VrmlSFBool(false)));
  // A null name is answered like an unknown one: 0 for types, null for targets.
  EXPECT_EQ(t->eventInType(nullptr), 0);
  EXPECT_EQ(t->exposedFieldType(nullptr), 0);
  EXPECT_EQ(t->isTargets(nullptr), nullptr);
}

// Two values exist for one field: the default in the declaration, here FALSE for collide, and what
// the node's constructor sets, here TRUE. Code that compares a node with its type's default sees
// such a field as changed.
TEST_F(TypeDeclTest, DeclaredDefaultsAndConstructorValuesAreApart) {
  const VrmlNodeTypeDecl* t = TestTransform::declareType(nullptr);
  ASSERT_NE(t->defaultValue("collide"), nullptr);
  EXPECT_TRUE(t->defaultValue("collide")->equals(VrmlSFBool(false)));
  Held<TestTransform> n(new TestTransform);
  EXPECT_TRUE(n->collide.get());
  // Fresh defaults of the type for fields declared without one.
  ASSERT_NE(t->defaultValue("translation"), nullptr);
  EXPECT_TRUE(t->defaultValue("translation")->equals(VrmlSFVec3f()));
  // touchTime is an eventOut, which has no stored value and hence no default.
  EXPECT_EQ(t->defaultValue("touchTime"), nullptr);
  EXPECT_STREQ(t->name(), "Transform");
  // Asking again returns the same declaration, so types can be compared by pointer.
  EXPECT_EQ(t, TestTransform::declareType(nullptr));
}

TEST_F(TypeDeclTest, SetFieldDefault) {
  Type t("P");
  t->declareField("x", VrmlField::SFFLOAT);
  const VrmlSFFloat two(2);
  t->setFieldDefault("x", &two);
  EXPECT_TRUE(t->defaultValue("x")->equals(two));
  // Null takes the default away altogether. The lookup then answers null and not a fresh zero
  // value.
  t->setFieldDefault("x", nullptr);
  EXPECT_EQ(t->defaultValue("x"), nullptr);
  // An unknown name only reports an error. It does not add a field.
  t->setFieldDefault("y", &two);
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "setFieldDefault for field y of P failed: no such field.");
  // A default of another type than the field's is not taken.
  t->declareField("z", VrmlField::SFVEC3F, two);
  // The second error comes from the SFFloat offered for an SFVec3f field. The field is still
  // declared, with the fresh default of its own type.
  EXPECT_EQ(messages.errors.size(), 2u);
  EXPECT_TRUE(t->defaultValue("z")->equals(VrmlSFVec3f()));
}

TEST_F(TypeDeclTest, UnnamedTypesAndInterfaceType) {
  Type t(nullptr);
  // The name is never null, so callers can print it without a check.
  EXPECT_STREQ(t->name(), "<unnamed type>");
  t->declareEventIn("go", VrmlField::SFBOOL);
  // Searches just the one interface list it is handed, and answers 0 when the name is not in it.
  EXPECT_EQ(VrmlNodeTypeDecl::interfaceType(t->eventIns(), "go"), VrmlField::SFBOOL);
  EXPECT_EQ(VrmlNodeTypeDecl::interfaceType(t->eventIns(), "stop"), 0);
}

TEST_F(TypeDeclTest, CreateNodeByName) {
  VrmlDefScope scope;
  // Nothing was registered in this scope, yet the built-in type is found.
  VrmlNodeTypeDecl* builtIn = scope.lookupType("Transform");
  ASSERT_NE(builtIn, nullptr);
  Held<VrmlNode> n(builtIn->createNode(nullptr));
  EXPECT_EQ(n->typeDecl(), builtIn);
  EXPECT_NE(dynamic_cast<TestTransform*>(n.get()), nullptr);
  // A PROTO type makes instances.
  Type proto("Lamp");
  Held<VrmlNode> instance(proto->createNode(nullptr));
  EXPECT_EQ(instance->typeDecl(), proto.t);
  // One reference belongs to the test's holder and the other to the instance, which keeps its type
  // alive for as long as it exists.
  EXPECT_EQ(proto->refCount(), 2);
}

TEST_F(TypeDeclTest, NoInstancesWithoutTheHook) {
  VrmlCoreHooks none;
  // Only the built-in type declarations are carried over. The other hooks stay at their defaults,
  // so nothing is there to make an instance of a PROTO, and createNode answers null.
  none.declareBuiltInTypes = vrmlCoreHooks().declareBuiltInTypes;
  // A copy, taken before the hooks are replaced, since they are shared by the whole program.
  const VrmlCoreHooks saved = vrmlCoreHooks();
  setVrmlCoreHooks(none);
  Type proto("Lamp");
  EXPECT_EQ(proto->createNode(nullptr), nullptr);
  // The check above is an EXPECT and not an ASSERT, so this line runs even when it fails.
  setVrmlCoreHooks(saved);
}

// A PROTO "Lamp" [ exposedField SFFloat x 0.5, eventOut SFTime fired,
// field SFVec3f spot 1 2 3 ] { Transform { translation IS spot } Relay }
// with an unnamed Transform and a DEFed relay.
struct LampFixture {
  Type lamp{"Lamp"};
  // These plain pointers take no reference. Both nodes are reached through the lamp's body and
  // must not be used after the lamp is gone.
  TestTransform* body;
  TestRelay* relay;
  LampFixture() {
    lamp->declareExposedField("x", VrmlField::SFFLOAT, VrmlSFFloat(0.5f));
    lamp->declareEventOut("fired", VrmlField::SFTIME);
    lamp->declareField("spot", VrmlField::SFVEC3F, VrmlSFVec3f(1, 2, 3));
    VrmlDefScope top;
    lamp->openScope(&top);
    body = new TestTransform;
    // Gives the node a scope but no name, which leaves the naming to implementation().
    body->assignDefName(nullptr, lamp->scope());
    relay = new TestRelay;
    relay->assignDefName("R", lamp->scope());
    lamp->addImplementationNode(body);
    lamp->addImplementationNode(relay);
    lamp->addIS("spot", body, "translation");
    // The reverse of the addIS above, kept on the node itself. Printing needs it: "translation IS
    // spot" appears in the output, while the relay, which gets no such record, prints no IS line.
    body->addISRecord("translation", "spot");
    // The types differ on purpose, SFFloat x against MFFloat key. The mapping is accepted, but the
    // default of x is later not pushed into key.
    lamp->addIS("x", relay, "key");
    lamp->addIS("fired", relay, "value_changed");
  }
};

TEST_F(TypeDeclTest, AddISMapsExposedFieldsBothWays) {
  LampFixture f;
  const VrmlNodeTypeDecl* t = f.lamp.t;
  ASSERT_NE(t->isTargets("x"), nullptr);
  // Mapping the exposed x once must leave one target under each of its three names, with no
  // duplicates.
  EXPECT_EQ(t->isTargets("x")->size(), 1u);
  EXPECT_EQ(t->isTargets("spot")->front().node, f.body);
  EXPECT_EQ(t->isTargets("fired")->front().fieldName, "value_changed");
  // set_x reaches the body field; the body's change leaves as x_changed.
  for (const char* name : {"set_x", "x_changed"}) {
    SCOPED_TRACE(name);
    const VrmlISTargetList* targets = t->isTargets(name);
    ASSERT_NE(targets, nullptr);
    ASSERT_EQ(targets->size(), 1u);
    EXPECT_EQ(targets->front().node, f.relay);
    EXPECT_EQ(targets->front().fieldName, "key");
  }
  EXPECT_EQ(t->isTargets("nothing"), nullptr);
  EXPECT_GE(messages.debugCount, 3);
}

TEST_F(TypeDeclTest, ImplementationNamesUnnamedTargetsAndPushesDefaults) {
  LampFixture f;
  EXPECT_EQ(f.lamp->firstImplNode(), f.body);
  // The first call does the preparation: it names targets that have no name and copies the
  // interface defaults into the mapped fields. Later calls return the body as it is.
  VrmlMFNode* body = f.lamp->implementation();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->size(), 2);
  ASSERT_TRUE(f.body->hasDefName());
  // In VRML text "#" starts a comment, so no DEF name read from a file can be equal to an internal
  // name.
  EXPECT_EQ(f.body->defName()[0], '#');
  EXPECT_STREQ(f.relay->defName(), "R");
  // Internal names are not registered anywhere.
  EXPECT_EQ(f.lamp->scope()->lookupDefNode(f.body->defName()), nullptr);
  EXPECT_TRUE(f.body->translation.equals(VrmlSFVec3f(1, 2, 3)));
  // The MFFloat key does not take an SFFloat default: its type differs.
  EXPECT_EQ(f.relay->key.size(), 0);
  // Prepared once: a later call changes nothing.
  f.body->translation.setValue(9, 9, 9);
  // Pushing the defaults again would put 1 2 3 back over the 9 9 9 set above.
  f.lamp->implementation();
  EXPECT_TRUE(f.body->translation.equals(VrmlSFVec3f(9, 9, 9)));
}

TEST_F(TypeDeclTest, AListedUnnamedTargetIsFoundByTheNameItIsGiven) {
  // Listed unnamed before a node that already carries the name it will be
  // given (and after another one, or not): the name answers the node listed
  // first, and the next one when that one is gone.
  for (const bool withEarlier : {false, true}) {
    SCOPED_TRACE(withEarlier);
    LampFixture f;
    VrmlDefScope* scope = f.lamp->scope();
    std::ostringstream given;
    // Rebuilds the name that implementation() will give: "#" and the node's address in
    // hexadecimal, so a node at 0x55d0 becomes "#55d0". The ASSERT on defName further down keeps
    // the two in step.
    given << '#' << std::hex << reinterpret_cast<std::uintptr_t>(f.body);
    const std::string name = given.str();
    Held<TestRelay> earlier(new TestRelay);
    Held<TestRelay> later(new TestRelay);
    // Registration order is what is tested. This node is listed before the body, and "later" after
    // it, all ending up under one name.
    if (withEarlier) earlier->assignDefName(name.c_str(), scope);
    ASSERT_TRUE(scope->registerDefNode(f.body));
    later->assignDefName(name.c_str(), scope);
    EXPECT_EQ(scope->lookupDefNode(""), f.body);
    f.lamp->implementation();
    ASSERT_EQ(f.body->defName(), name);
    // Naming the node must move its entry too: the old key no longer finds it.
    EXPECT_EQ(scope->lookupDefNode(""), nullptr);
    if (withEarlier) {
      EXPECT_EQ(scope->lookupDefNode(name.c_str()), earlier.get());
      // Removing the first holder of the name must uncover the next one, which is the body and
      // then "later".
      scope->forgetNode(earlier.get());
    }
    EXPECT_EQ(scope->lookupDefNode(name.c_str()), f.body);
    scope->forgetNode(f.body);
    EXPECT_EQ(scope->lookupDefNode(name.c_str()), later.get());
  }
}

TEST_F(TypeDeclTest, EventsLeaveTheBodyThroughTheInstance) {
  LampFixture f;
  f.lamp->implementation();
  VrmlDefScope world;
  Held<TestProtoInstance> instance(new TestProtoInstance(f.lamp.t));
  instance->assignDefName("L", &world);
  // A clone of the body relay, as an instance builds it.
  VrmlDefScope instanceScope;
  Held<VrmlNode> clone(f.relay->cloneIntoScope(&instanceScope));
  f.relay->clearVisited();
  // Ties the clone to the instance. The clone is matched to its IS targets by DEF name, "R" as in
  // the type's body, and the event leaves through this owner.
  clone->setOwnerProto(instance->asProto());
  EXPECT_EQ(clone->ownerProto(), instance->asProto());
  Held<TestRelay> watcher(new TestRelay);
  Held<TestRelay> watcherChanged(new TestRelay);
  watcher->assignDefName("W", &world);
  watcherChanged->assignDefName("WC", &world);
  // The routes start at the instance and use interface names, as seen from outside. The x and
  // x_changed routes end at different nodes, so the log tells them apart.
  world.appendRoute(instance.get(), "fired", watcher.get(), "set_fraction");
  world.appendRoute(instance.get(), "x", watcher.get(), "set_fraction");
  world.appendRoute(instance.get(), "x_changed", watcherChanged.get(), "set_fraction");

  // A plain eventOut leaves under its interface name.
  const VrmlSFFloat v(0.25f);
  clone->eventOut(1.0, "value_changed", &v);
  // value_changed on the clone maps to "fired" on the instance, which then follows its own route
  // to W. The mapping goes by name: "fired" is declared SFTime, yet the SFFloat 0.25 arrives.
  EXPECT_EQ(instance->assigned, (Log{"fired"}));
  EXPECT_EQ(eventLog(), (Log{"W.set_fraction=0.25"}));

  // The body field behind an exposed interface field, changed as a node
  // changes it (key, then key_changed; some nodes send key_changed alone):
  // the instance stores x once and sends both x and x_changed.
  eventLog().clear();
  instance->assigned.clear();
  const float k[] = {0.75f};
  const VrmlMFFloat keys(1, k);
  clone->eventOut(2.0, "key", &keys);
  clone->eventOut(2.0, "key_changed", &keys);
  EXPECT_EQ(instance->assigned, (Log{"x"}));
  // Two eventOut calls went in, but each of the two routes delivers once. Handling both calls in
  // full would log every watcher twice.
  EXPECT_EQ(eventLog(), (Log{"W.set_fraction=0.75", "WC.set_fraction=0.75"}));
  ASSERT_NE(instance->fieldValue("x"), nullptr);
  EXPECT_TRUE(instance->fieldValue("x")->equals(keys));

  // A node of another name in the same instance sends nothing out.
  eventLog().clear();
  Held<TestRelay> stranger(new TestRelay);
  stranger->assignDefName("Other", &instanceScope);
  // The owner is the same as the clone's, so the name "Other" alone keeps this event inside.
  stranger->setOwnerProto(instance->asProto());
  stranger->eventOut(3.0, "value_changed", &v);
  EXPECT_TRUE(eventLog().empty());
}

TEST_F(TypeDeclTest, PrintDeclarationWritesTheInterfaceBodyAndRoutes) {
  LampFixture f;
  auto* second = new TestRelay;
  second->assignDefName("R2", f.lamp->scope());
  f.lamp->addImplementationNode(second);
  f.lamp->scope()->appendRoute(f.relay, "value_changed", second, "set_fraction");
  // The unnamed Transform cannot be named in a ROUTE line.
  f.lamp->scope()->appendRoute(f.relay, "value_changed", f.body, "set_translation");
  Type nested("Bulb");
  f.lamp->scope()->registerType(nested.t);
  // Gives the Transform its internal name before printing. That name must not show in the text:
  // the node is written without DEF, and its ROUTE is left out with a single warning.
  f.lamp->implementation();
  std::ostringstream s;
  f.lamp->printDeclaration(s, 0);
  // A mapped field is written as IS and not with its current 1 2 3. collide is written because its
  // TRUE differs from the declared default FALSE.
  EXPECT_EQ(s.str(),
            "PROTO Lamp [\n"
            "  exposedField SFFloat x 0.5\n"
            // A plain field is written as an exposed one.
            "  exposedField SFVec3f spot 1 2 3\n"
            "  eventOut SFTime fired \n"
            "]\n"
            "{\n"
            "  PROTO Bulb [\n"
            "  ]\n"
            "  {\n"
            "\n"
            "  }\n"
            "\n"
            "  Transform {\n"
            "    translation IS spot\n"
            "    collide TRUE\n"
            "  }\n"
            "  DEF R ScalarInterpolator {\n"
            "  }\n"
            "  DEF R2 ScalarInterpolator {\n"
            "  }\n"
            "  \n"
            "  ROUTE R.value_changed TO R2.set_fraction\n"
            "}\n");
  EXPECT_EQ(messages.warnings, (Log{"Reference to unnamed node can't be saved."}));
  std::ostringstream chain;
  f.lamp->writeSimpleChain(chain);
  EXPECT_EQ(chain.str(), "PPROTO Lamp##");
}

TEST_F(TypeDeclTest, NestedInstancesForwardOutwardStepByStep) {
  // Inner [ eventOut SFFloat out ] { ScalarInterpolator { value_changed IS out } }
  // Outer [ eventOut SFFloat done ] { DEF I Inner { out IS done } }
  Type inner("Inner");
  inner->declareEventOut("out", VrmlField::SFFLOAT);
  auto* relay = new TestRelay;
  inner->addImplementationNode(relay);
  inner->addIS("out", relay, "value_changed");
  // The relay has no DEF name of its own, so this call must come before the cloning below: it
  // provides the name by which the clone is matched to the target.
  inner->implementation();
  Type outer("Outer");
  outer->declareEventOut("done", VrmlField::SFFLOAT);
  auto* innerBody = new TestProtoInstance(inner.t);
  innerBody->assignDefName("I", nullptr);
  outer->addImplementationNode(innerBody);
  outer->addIS("done", innerBody, "out");

  VrmlDefScope world;
  Held<TestProtoInstance> top(new TestProtoInstance(outer.t));
  top->assignDefName("Top", &world);
  // Stands for the copy of innerBody inside Top. It has to carry the same name "I", since that is
  // how "out" is matched to "done".
  Held<TestProtoInstance> middle(new TestProtoInstance(inner.t));
  middle->assignDefName("I", nullptr);
  middle->setOwnerProto(top->asProto());
  VrmlDefScope innerScope;
  Held<VrmlNode> clone(relay->cloneIntoScope(&innerScope));
  relay->clearVisited();
  clone->setOwnerProto(middle->asProto());
  Held<TestRelay> watcher(new TestRelay);
  watcher->assignDefName("W", &world);
  world.appendRoute(top.get(), "done", watcher.get(), "set_fraction");

  const VrmlSFFloat v(0.125f);
  clone->eventOut(1.0, "value_changed", &v);
  // The value climbs one owner at a time: value_changed on the clone, "out" on middle, "done" on
  // top, and from there along the route to W.
  EXPECT_EQ(middle->assigned, (Log{"out"}));
  EXPECT_EQ(top->assigned, (Log{"done"}));
  EXPECT_EQ(eventLog(), (Log{"W.set_fraction=0.125"}));
}

TEST_F(TypeDeclTest, AnExternProtoThatNeverLoadsIsReadOnceAndWrittenBack) {
  Type ext("Far");
  ext->declareExposedField("size", VrmlField::SFFLOAT);
  ext->declareField("label", VrmlField::SFSTRING);
  ext->declareEventIn("ping", VrmlField::SFBOOL);
  ext->declareEventOut("pong", VrmlField::SFTIME);
  const char* urls[] = {"far.wrl#Far", "http://example.invalid/far.wrl"};
  // The declaration takes over the URL list. The null means there is no base document for relative
  // URLs.
  ext->setUrls(std::make_unique<VrmlMFString>(2, urls), nullptr);
  EXPECT_TRUE(ext->isUnloadedExternProto());
  EXPECT_EQ(ext->implementation(), nullptr);
  EXPECT_EQ(ext->implementation(), nullptr);
  // A failed read is remembered: the second call neither reads nor warns again.
  EXPECT_EQ(externReads, 1);
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0], "Couldn't read EXTERNPROTO Far\n");
  EXPECT_EQ(ext->firstImplNode(), nullptr);
  std::ostringstream s;
  ext->printDeclaration(s, 0);
  // An EXTERNPROTO lists types and names without default values, and here a plain field keeps the
  // word "field". Two URLs are written in brackets, whereas a single one stands bare, as the next
  // test shows.
  EXPECT_EQ(s.str(),
            "EXTERNPROTO Far [\n"
            "  exposedField SFFloat size\n"
            "  field SFString label\n"
            "  eventIn SFBool ping\n"
            "  eventOut SFTime pong\n"
            "] [\"far.wrl#Far\" \"http://example.invalid/far.wrl\" ]\n");
}

// Global because the reader lambda captures nothing and has to find the type from there.
VrmlNodeTypeDecl* gLoaded = nullptr;

TEST_F(TypeDeclTest, ALoadedExternProtoTakesOverTheBody) {
  Type ext("Far");
  ext->declareField("size", VrmlField::SFFLOAT);
  const char* urls[] = {"far.wrl"};
  const Doc2 base("http://example.invalid/worlds/w.wrl");
  ext->setUrls(std::make_unique<VrmlMFString>(1, urls), &base);
  ASSERT_NE(ext->relativeDoc(), nullptr);
  EXPECT_STREQ(ext->relativeDoc()->url(), base.url());

  gLoaded = (new VrmlNodeTypeDecl("Far"))->retain();
  gLoaded->declareField("size", VrmlField::SFFLOAT, VrmlSFFloat(3));
  gLoaded->declareEventOut("done", VrmlField::SFBOOL);
  gLoaded->setActualUrl("http://example.invalid/worlds/far.wrl");
  VrmlDefScope fileScope;
  gLoaded->openScope(&fileScope);
  auto* node = new TestRelay;
  node->assignDefName("Inside", gLoaded->scope());
  // Points the node at the type it was read into. After the takeover it must name ext instead, or
  // it would refer to a declaration that no longer has the body.
  node->setProtoDefinition(gLoaded);
  gLoaded->addImplementationNode(node);
  externReader = [](const VrmlMFString&) { return gLoaded; };

  VrmlMFNode* body = ext->implementation();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->element(0), node);
  EXPECT_EQ(node->protoDefinition(), ext.t);
  // The body's names move along with its nodes and are found in the scope of ext.
  EXPECT_EQ(ext->scope()->lookupDefNode("Inside"), node);
  // ext declared size without a value, so the 3 comes from the loaded type.
  EXPECT_TRUE(ext->defaultValue("size")->equals(VrmlSFFloat(3)));
  // An event that only the loaded type declares is added to the interface, and the printed text
  // below includes it.
  EXPECT_EQ(ext->eventOutType("done"), VrmlField::SFBOOL);
  EXPECT_STREQ(ext->actualUrl(), "http://example.invalid/worlds/far.wrl");
  EXPECT_FALSE(ext->isUnloadedExternProto());
  EXPECT_TRUE(messages.warnings.empty());
  // Written as it was declared: the body stays in its own file.
  std::ostringstream s;
  ext->printDeclaration(s, 0);
  EXPECT_EQ(s.str(), "EXTERNPROTO Far [\n  field SFFloat size\n  eventOut SFBool done\n] \"far.wrl\" \n");
  // Once it has a body, new URLs are ignored.
  const char* other[] = {"other.wrl"};
  ext->setUrls(std::make_unique<VrmlMFString>(1, other), nullptr);
  EXPECT_STREQ(ext->urls()->element(0), "far.wrl");
}

}  // namespace
