// The Script node: its own interface, eventIns as function calls, eventOuts
// sent after the call in declaration order, the end-of-tick call, its
// lifecycle with engine and world, copies and its two text forms.
#include "ScriptTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/script/ScriptObject.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A script that logs every event it receives into its eventOut "log".
const std::string kCollector = scriptNode("C",
                                          "eventIn SFFloat a eventIn SFFloat a_changed eventIn SFFloat b "
                                          "eventIn SFFloat b_changed eventOut SFString log",
                                          "var acc = '';"
                                          "function a(v) { acc += 'a' + v + ' '; log = acc; }"
                                          "function a_changed(v) { acc += 'a_changed' + v + ' '; log = acc; }"
                                          "function b(v) { acc += 'b' + v + ' '; log = acc; }"
                                          "function b_changed(v) { acc += 'b_changed' + v + ' '; log = acc; }");

// Each eventOut is routed under its plain and its _changed name, so one sent value makes two log
// entries. The sender must be called S and declare both a and b.
const char* const kRoutesToCollector =
    "ROUTE S.a TO C.a ROUTE S.a_changed TO C.a_changed ROUTE S.b TO C.b ROUTE S.b_changed TO C.b_changed\n";

// The program assigns b, then a, then b again. With 5 sent in, b is first 10, a is 6 and b ends as
// 15. The log shows a first because it is declared first, and the 10 never leaves the script, so
// the count of emitted events is 2, not 3.
TEST(ScriptNode, EventOutsGoOutAfterTheCallInDeclarationOrderOnceWithTheLastValue) {
  ScriptWorld w(kCollector +
                scriptNode("S", "eventIn SFFloat go eventOut SFFloat a eventOut SFFloat b",
                           "function go(v) { b = v * 2; a = v + 1; b = v * 3; }") +
                kRoutesToCollector);
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "go", VrmlSFFloat(5));
  EXPECT_EQ(w.text("C", "log"), "a6 a_changed6 b15 b_changed15 ");
  EXPECT_EQ(w.script("S")->emittedCount(), 2);
}

// The node declares foo, so set_foo and foo both end in function foo, while url and set_url each
// reach the function of exactly that name. The time 2.5 comes from the scene's clock, which send
// passes on as the event's timestamp. The two url strings are null but still count, hence length
// 2.
TEST(ScriptNode, EventInNamesReachTheFunctionOfTheirName) {
  ScriptWorld w(scriptNode("S", "eventIn SFFloat foo eventOut SFString log",
                           "var acc = '';"
                           "function foo(v, t) { acc += 'foo' + v + '@' + t + ' '; log = acc; }"
                           "function url(v) { acc += 'url' + v.length + ' '; log = acc; }"
                           "function set_url(v) { acc += 'set_url' + v.length + ' '; log = acc; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.scene().setTime(2.5);
  w.send("S", "set_foo", VrmlSFFloat(1));
  w.send("S", "foo", VrmlSFFloat(2));
  const VrmlMFString urls(2, nullptr);
  w.send("S", "url", urls);
  w.send("S", "set_url", urls);
  EXPECT_EQ(w.text("S", "log"), "foo1@2.5 foo2@2.5 url2 set_url2 ");
  // The url field belongs to the node, not to these eventIns.
  EXPECT_EQ(w.script("S")->url().size(), 1);
  // The eventIn keeps the last value it received.
  EXPECT_EQ(w.field("S", "foo"), "2");
}

// The empty log before the first event shows that a's 7 was not sent while the world opened. It
// stays pending and goes out with the results of go, ahead of b because a is declared first.
TEST(ScriptNode, WhatInitializeAssignsWaitsForTheFirstEventIn) {
  ScriptWorld w(kCollector + scriptNode("S", "eventIn SFFloat go eventOut SFFloat a eventOut SFFloat b",
                                        "function initialize() { a = 7; } function go(v) { b = v; }") +
                kRoutesToCollector);
  ASSERT_TRUE(w.ok()) << w.error();
  EXPECT_EQ(w.text("C", "log"), "");
  w.send("S", "go", VrmlSFFloat(1));
  EXPECT_EQ(w.text("C", "log"), "a7 a_changed7 b1 b_changed1 ");
}

// The first tick follows no event, so c stays 0. The event to go makes the next tick call
// eventsProcessed once, giving 1. The value which that call assigns to c does not count as new
// activity: the third tick leaves c at 1.
TEST(ScriptNode, EventsProcessedRunsOnlyAfterATickThatSentSomething) {
  ScriptWorld w(scriptNode("S", "eventIn SFFloat go eventOut SFFloat o eventOut SFInt32 c",
                           "var cnt = 0; function go(v) { o = v; }"
                           "function eventsProcessed() { cnt++; c = cnt; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.scene().tick();
  EXPECT_EQ(w.field("S", "c"), "0");
  w.send("S", "go", VrmlSFFloat(3));
  w.scene().setTime(1);
  w.scene().tick();
  EXPECT_EQ(w.field("S", "c"), "1");
  w.scene().setTime(2);
  w.scene().tick();
  EXPECT_EQ(w.field("S", "c"), "1");
}

// The capture is declared outside the inner block so that it is still active when the world is
// destroyed and shutdown prints. Both functions are called without arguments.
TEST(ScriptNode, InitializeRunsWhenTheNodeJoinsAWorldAndShutdownWhenItGoes) {
  CapturedStdout out;
  {
    ScriptWorld w(scriptNode("S", "", "function initialize() { print('initialize', arguments.length); }"
                                      "function shutdown() { print('shutdown', arguments.length); }"));
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(out.text(), "initialize 0\n");
  }
  EXPECT_EQ(out.text(), "initialize 0\nshutdown 0\n");
}

// Sending none drops the last reference the world holds to S while S is still sending, with after
// yet to go. The node has to stay alive until its own event is done; the test passes by reaching
// the end with the group empty.
TEST(ScriptNode, ANodeItsOwnEventOutRemovesFromTheWorldFinishesItsEvent) {
  // S's eventOut empties the group that is S's only holder.
  ScriptWorld w("DEF G Group { children [ " +
                scriptNode("S", "eventIn SFBool go eventOut MFNode none eventOut SFBool after",
                           "function go() { none = new MFNode(); after = true; }") +
                " ] }\n"
                "ROUTE S.none TO G.set_children\n");
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "go", VrmlSFBool(true));
  const auto* children = static_cast<const VrmlMFNode*>(w.node("G")->fieldValue("children"));
  EXPECT_EQ(children->size(), 0);
}

// Neither entry gives an engine: no x.js lies beside the world file, and the scheme is not
// accepted in the spelling JavaScript. Once url is replaced, the next event gets an engine and is
// stored, with no need to reopen the world. None of this counts as an error in the messages.
TEST(ScriptNode, WithoutAUsableUrlEventsAreDroppedAndTheEngineIsTriedAgain) {
  CapturedMessages messages;
  ScriptWorld w("DEF S Script { eventIn SFFloat go url [ \"x.js\" \"JavaScript: function go() {}\" ] }");
  ASSERT_TRUE(w.ok()) << w.error();
  VrmlNodeScript* s = w.script("S");
  EXPECT_EQ(s->engine(), nullptr);
  w.send("S", "go", VrmlSFFloat(1));
  EXPECT_EQ(w.field("S", "go"), "0");  // dropped before it was stored
  const VrmlMFString usable("vrmlscript: function go() {}");
  s->assignField("url", &usable);
  w.send("S", "go", VrmlSFFloat(1));
  EXPECT_NE(s->engine(), nullptr);
  EXPECT_EQ(w.field("S", "go"), "1");
  EXPECT_TRUE(messages.errors.empty()) << joined(messages.errors);
}

// Five values are offered but four messages expected, since directOutput really is an SFBool and
// takes the value silently. There is no conversion between number types: SFFloat 1 does not become
// an SFInt32, and k keeps its 3. The refused event never calls go, so log stays empty.
TEST(ScriptNode, ValuesOfAnotherTypeThanDeclaredAreRefused) {
  CapturedMessages messages;
  ScriptWorld w(scriptNode("S", "eventIn SFFloat go field SFInt32 k 3 eventOut SFString log",
                           "function go(v) { log = 'called'; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  VrmlNodeScript* s = w.script("S");
  const VrmlSFFloat aFloat(1);
  s->assignField("k", &aFloat);
  const VrmlSFBool wrong(true);
  s->assignField("k", &wrong);
  s->assignField("directOutput", &wrong);
  s->assignField("url", &wrong);
  w.send("S", "go", VrmlSFInt32(1));
  EXPECT_EQ(w.field("S", "k"), "3");
  EXPECT_EQ(w.text("S", "log"), "");
  const std::vector<std::string> expected = {
      "Invalid type (SFFloat) for k field of Script node.\n",
      "Invalid type (SFBool) for k field of Script node.\n",
      "Invalid type (SFBool) for url field of Script node (expected MFString).\n",
      "Invalid type (SFInt32) for go field of Script node.\n",
  };
  EXPECT_EQ(messages.errors, expected);
}

// The instance's gain of 3 replaces the default 2 and reaches the script as k, so 5 comes out as
// 15; the default would give 10. Only C.a is routed here, hence a single log entry.
TEST(ScriptNode, AScriptInAProtoBodyWorksThroughIsAndItsBodyCopyGoesWithoutAWorld) {
  ScriptWorld w("PROTO Doubler [ eventIn SFFloat in eventOut SFFloat out field SFFloat gain 2 ] {\n" +
                scriptNode("D", "eventIn SFFloat go IS in eventOut SFFloat result IS out field SFFloat k IS gain",
                           "function go(v) { result = v * k; }") +
                "}\n"
                "DEF I Doubler { gain 3 }\n" +
                kCollector + "ROUTE I.out TO C.a\n");
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("I", "in", VrmlSFFloat(5));
  EXPECT_EQ(w.text("C", "log"), "a15 ");
}

TEST(ScriptNode, ACopyHasTheDeclarationsTheFieldValuesAndNoEngine) {
  ScriptWorld w("DEF T Transform { }\n" +
                scriptNode("S", "eventIn SFFloat go eventOut SFFloat o field SFNode t USE T field SFFloat k 4 "
                                "directOutput TRUE",
                           "function go(v) { o = v; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  // This gives go and o the value 9 in the original, so the zeros found in the copy below show
  // that event values are not carried over, unlike the field k.
  w.send("S", "go", VrmlSFFloat(9));
  VrmlDefScope scope;
  VrmlNode* copy = w.node("S")->cloneIntoScope(&scope);
  // This reference keeps the copy alive for the checks and is given back by the release at the
  // end.
  copy->retain();
  w.node("S")->clearVisited();
  const VrmlNodeScript* c = VrmlNodeScript::fromNode(copy);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->engine(), nullptr);
  EXPECT_EQ(c->scene(), nullptr);
  EXPECT_EQ(fieldText(c->fieldValue("k")), "4");
  EXPECT_EQ(fieldText(c->fieldValue("o")), "0");
  EXPECT_EQ(fieldText(c->fieldValue("go")), "0");
  EXPECT_TRUE(c->directOutput().get());
  // The held node was cloned into the copy's scope.
  const VrmlNode* held = static_cast<const VrmlSFNode*>(c->fieldValue("t"))->get();
  EXPECT_NE(held, nullptr);
  EXPECT_NE(held, w.node("T"));
  EXPECT_EQ(held, scope.lookupDefNode("T"));
  copy->release();
}

// directOutput is left out of the text because it has its default value, while mustEvaluate was
// set and is written. The expected piece is searched for inside the output, as the enclosing Group
// is written around it.
TEST(ScriptNode, ItsTextNamesItsDeclarationsAndASecondUseIsAReference) {
  ScriptWorld w("DEF G Group { children [\n" +
                scriptNode("S", "eventIn SFFloat go field SFInt32 k 3 eventOut SFFloat o mustEvaluate TRUE", "") +
                " USE S ] }\n");
  ASSERT_TRUE(w.ok()) << w.error();
  std::ostringstream text;
  w.scene().write(text);
  const std::string expected =
      "    DEF S Script {\n"
      "      eventIn SFFloat go \n"
      "      field SFInt32 k 3\n"
      "      eventOut SFFloat o \n"
      "\n"
      "      mustEvaluate TRUE\n"
      "      url \"javascript:\" \n"
      "    }\n"
      "    USE S\n";
  EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
}

// The declarations stand in the order go, a, m on purpose, the reverse of the expected m, a, go,
// so the chain must be grouped by kind and not follow the source.
TEST(ScriptNode, ItsSimpleChainListsTheFixedFieldsThenFieldsEventOutsAndEventIns) {
  ScriptWorld w("DEF S Script { eventIn SFFloat go eventOut SFFloat a field MFString m [] url \"javascript:\" }");
  ASSERT_TRUE(w.ok()) << w.error();
  std::ostringstream chain;
  w.scene().writeSimpleChain(chain);
  EXPECT_EQ(chain.str(),
            "#RNS# (Script)#Furl# (MFString)#X#FdirectOutput# (SFBool)#1#FmustEvaluate# (SFBool)#1#"
            "Fm# (MFString)#C#Fa#(SFFloat)#1#Fgo# (SFFloat)#1###");
}

TEST(ScriptNode, TickListNodesThatOutliveTheirWorldNeverReachItAgain) {
  // Held beyond the world's close and end, as a host or another script may
  // hold them: they leave its lists with it and die later without it.
  auto w = std::make_unique<ScriptWorld>(
      scriptNode("S", "eventIn SFFloat go eventOut SFFloat a", "function go(v) { a = v; }") +
      "DEF T TimeSensor { loop TRUE } DEF A AudioClip { } Shape { appearance Appearance { texture DEF M MovieTexture { } } }\n");
  ASSERT_TRUE(w->ok()) << w->error();
  std::vector<VrmlNode*> held;
  for (const char* name : {"S", "T", "A", "M"}) {
    ASSERT_NE(w->node(name), nullptr) << name;
    held.push_back(w->node(name)->retain());
  }
  // This reference is usable after close, which empties the lists but keeps the scene object, and
  // must not be used once w is reset.
  const VrmlScene& world = w->scene();
  EXPECT_EQ(world.scripts().size() + world.timeSensors().size() + world.audioClips().size() +
                world.movieTextures().size(),
            4u);
  w->scene().close();
  for (VrmlNode* n : held) EXPECT_EQ(n->scene(), nullptr) << n->defName();
  EXPECT_TRUE(world.scripts().empty() && world.timeSensors().empty() && world.audioClips().empty() &&
              world.movieTextures().empty());
  w.reset();
  const VrmlSFFloat v(1);
  // S is first in the list of names, so held[0] is the script. It receives an event after its
  // scene object is gone and must handle it without touching that scene.
  held[0]->eventIn(2, "go", &v);
  for (VrmlNode* n : held) n->release();
}

TEST(ScriptNode, AScriptThatMovesToAnotherWorldLeavesTheFirstWorldsTickList) {
  ScriptWorld first(scriptNode("S", "", ""));
  ScriptWorld second("Group {}");
  ASSERT_TRUE(first.ok() && second.ok());
  VrmlNodeScript* s = first.script("S");
  s->addToScene(&second.scene(), nullptr);
  EXPECT_TRUE(first.scene().scripts().empty());
  EXPECT_EQ(second.scene().scripts().size(), 1u);
  // The script goes back because first still holds the node, while second, declared later, is
  // destroyed earlier. The move back also checks that leaving works in both directions.
  s->addToScene(&first.scene(), nullptr);
  EXPECT_TRUE(second.scene().scripts().empty());
}

}  // namespace
