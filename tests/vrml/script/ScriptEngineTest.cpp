// The JavaScript engine of Script nodes: which url entry runs, the names on
// the global, errors in the reporter's pieces, the eventOut setter and the
// write-back of objects, and the bounds every script runs under (time,
// heap, collections between calls).
#include "ScriptTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/grouping/VrmlNodeInline.h"
#include "vrml/script/ScriptRuntime.h"
#include "vrml/script/VrmlScripting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace {

// The expected output shows which entry ran: an entry that yields no program is passed over, and
// the search ends at the first that does. Prefixes match by case, so "JavaScript:" and
// "VRMLScript:" start nothing.
TEST(ScriptEngine, TheFirstUrlEntryWithAKnownPrefixRuns) {
  const struct {
    const char* urls;
    const char* ran;  // what the program that ran printed, "" for none
  } kCases[] = {
      {"[ \"x.js\" \"vrmlscript:print('second')\" ]", "second\n"},
      {"[ \"javascript:print('first')\" \"vrmlscript:print('second')\" ]", "first\n"},
      {"[ \"JavaScript:print('upper')\" \"VRMLScript:print('upper')\" ]", ""},
      {"[ ]", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.urls);
    // Must exist before the world, because a url program's top-level code prints while the world
    // loads.
    CapturedStdout out;
    ScriptWorld w(std::string("DEF S Script { url ") + c.urls + " }");
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(out.text(), c.ran);
    // An engine exists exactly when something ran: the rows with an empty expected text must leave
    // the node with a null engine.
    EXPECT_EQ(w.script("S")->engine() != nullptr, c.ran[0] != '\0');
  }
}

// A script kept in a file of its own is read against the document that
// names it (here an inlined file in another folder); a file that does not
// read is passed over for the next entry, and reported once when none gives
// a program, not at every later event.
TEST(ScriptEngine, AUrlEntryNamingAScriptFileRunsTheFileReadAgainstItsDocument) {
  // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to a
  // literal.
  char dir[] = "/tmp/lm_script_files_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string d = dir;
  // The unnamed stream closes at the end of the statement, which puts the text on disk before the
  // world reads it.
  std::ofstream(d + "/prog.js") << "print('from file'); function go(v) { print('go ' + v); }";
  std::ofstream(d + "/inner.wrl")
      << "#VRML V2.0 utf8\n"
         "DEF F Script { eventIn SFFloat go url [ \"missing.js\" \"prog.js\" \"javascript:print('inline')\" ] }\n"
         "DEF M Script { eventIn SFFloat go url \"missing.JS\" }\n";
  {
    CapturedStdout out;
    CapturedMessages messages;
    ScriptWorld w("DEF I Inline { url \"" + d + "/inner.wrl\" }");
    ASSERT_TRUE(w.ok()) << w.error();
    const VrmlDefScope* inner = static_cast<VrmlNodeInline*>(w.node("I"))->contentScope();
    ASSERT_NE(inner, nullptr);
    VrmlNode* f = inner->lookupDefNode("F");
    VrmlNode* m = inner->lookupDefNode("M");
    ASSERT_TRUE(f && m);
    const VrmlSFFloat v(2);
    f->eventIn(1, "go", &v);
    // If each of these events tried the load again, the warning list compared below would hold
    // more than its single entry.
    for (int i = 0; i < 3; ++i) m->eventIn(1, "go", &v);
    // The first line comes from the file's top-level code, the second from go called with 2.
    // 'inline' is absent because prog.js already gave a program, so the entry after it is not run.
    EXPECT_EQ(out.text(), "from file\ngo 2\n");
    // Only a node left without a program warns: F's missing file had others
    // after it.
    EXPECT_EQ(messages.warnings, std::vector<std::string>{"Could not load Script URL: " + d + "/missing.JS"});
    EXPECT_EQ(VrmlNodeScript::fromNode(m)->engine(), nullptr);
  }
  std::remove((d + "/prog.js").c_str());
  std::remove((d + "/inner.wrl").c_str());
  rmdir(dir);
}

TEST(ScriptEngine, PrintWritesItsArgumentsToStandardOutput) {
  CapturedStdout out;
  CapturedMessages messages;
  // print separates its arguments with a space and ends with a newline, so an empty call still
  // gives a blank line. TRUE and FALSE are names on the global that print as true and false.
  ScriptWorld w(scriptNode("S", "", "print('a', 1, true); print(); print(TRUE, FALSE, typeof Browser, _script > 0);"));
  ASSERT_TRUE(w.ok()) << w.error();
  EXPECT_EQ(out.text(), "a 1 true\n\ntrue false object true\n");
  EXPECT_TRUE(messages.errors.empty()) << joined(messages.errors);
}

TEST(ScriptEngine, ASyntaxErrorIsOneReportWithTheErrorAndWhereItIs) {
  const struct {
    const char* program;
    std::vector<std::string> pieces;
  } kCases[] = {
      {"var x = ;", {"javascript: expected expression, got ';':\nvar x = ;\n........\nJS_EvaluateScript failed\n"}},
      // Lines count from 0, so an error on the second line is on line 1;
      // the marker widens the tab to the next multiple of 8.
      {"var a = 1;\n\tvar x = ;",
       {"javascript: line 1: expected expression, got ';':\n\tvar x = ;\n................\n"
        "JS_EvaluateScript failed\n"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    CapturedMessages messages;
    ScriptWorld w(scriptNode("S", "eventIn SFFloat go", c.program));
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(messages.errors, c.pieces);
    // The engine stays; its missing functions are looked up quietly.
    messages.errors.clear();
    w.send("S", "go", VrmlSFFloat(1));
    EXPECT_TRUE(messages.errors.empty()) << joined(messages.errors);
  }
}

// Follows one nested call: A.go(2) assigns b.go, which runs B.go before the assignment returns. B
// sets sent to 2 and throws, then A continues, reads b.sent as 2 and logs 'after 2'.
TEST(ScriptEngine, AnExceptionEndsTheCallButNotTheEngineNorWhatCalledIt) {
  CapturedMessages messages;
  ScriptWorld w(scriptNode("B", "eventIn SFFloat go eventOut SFFloat sent",
                           "function go(v) { sent = v; throw new Error('boom'); }") +
                scriptNode("A", "eventIn SFFloat go field SFNode b USE B eventOut SFString log",
                           "function go(v) { b.go = v; log = 'after ' + b.sent; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("A", "go", VrmlSFFloat(2));
  // Only B's call is reported, with the exception's message and the failed function in one piece;
  // a further piece for A would mean that the exception crossed into the caller.
  const std::vector<std::string> pieces = {"javascript: boom\nJS_CallFunctionName(go) failed\n"};
  EXPECT_EQ(messages.errors, pieces);
  // B's eventOut assigned before the exception still went out; A went on.
  EXPECT_EQ(w.field("B", "sent"), "2");
  EXPECT_EQ(w.text("A", "log"), "after 2");
}

// Index 3 lies past the components 0 to 2, so the native read fails. That ends the function
// without a JavaScript exception to describe or catch: neither the catch block nor the last
// assignment runs, and the value assigned earlier still reaches the eventOut.
TEST(ScriptEngine, AFailingNativeStopsTheFunctionUncatchably) {
  CapturedMessages messages;
  ScriptWorld w(scriptNode("S", "eventIn SFFloat go eventOut SFString log",
                           "function go() { log = 'before';"
                           "  try { var v = new SFVec3f(1, 2, 3); v[3]; } catch (e) { log = 'caught'; }"
                           "  log = 'after'; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "go", VrmlSFFloat(1));
  EXPECT_EQ(w.text("S", "log"), "before");
  EXPECT_EQ(messages.errors, std::vector<std::string>{"JS_CallFunctionName(go) failed\n"});
}

// s = 5 offers a number to an SFString, so the setter fails and k = 1 is never reached; k keeps
// its initial 0.
TEST(ScriptEngine, AnEventOutTakesOnlyItsOwnTypeAndAWrongOneStopsTheFunction) {
  CapturedMessages messages;
  ScriptWorld w(scriptNode("S", "eventIn SFFloat go eventOut SFString s eventOut SFInt32 k",
                           "function go() { s = 5; k = 1; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "go", VrmlSFFloat(1));
  const std::vector<std::string> expected = {
      "jsvalToVrmlField: unhandled type (expected 8)\n", "5",
      "Error: invalid type in assignment to eventOut s\n", "JS_CallFunctionName(go) failed\n"};
  EXPECT_EQ(messages.errors, expected);
  EXPECT_EQ(w.field("S", "k"), "0");
}

// Before any assignment the fields read as declared and the eventOuts as defaults: pos is 0 0 0
// and kids has length 0. names.length + names[1] is 2 + 'b', hence 2b. The field names, unlike an
// eventOut, takes a value of another type and becomes the string 'gone'.
TEST(ScriptEngine, TheScriptSeesItsFieldsAndEventOutsAndKeepsWhatItAssigns) {
  ScriptWorld w("DEF T Transform { translation 1 2 3 }\n" +
                scriptNode("S",
                           "eventIn SFFloat go field SFNode t USE T field MFString names [ \"a\" \"b\" ] "
                           "field SFRotation r 1 0 0 3 field SFTime when 1.5 eventOut SFVec3f pos "
                           "eventOut MFNode kids eventOut SFString log",
                           "function go() {"
                           "  var before = [t.translation, names.length + names[1], r.angle, when, pos, kids.length];"
                           "  pos = new SFVec3f(4, 5, 6); names = 'gone';"
                           "  log = before.join('|') + '|' + pos + '|' + names; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "go", VrmlSFFloat(1));
  EXPECT_EQ(w.text("S", "log"), "1 2 3|2b|3|1.5|0 0 0|0|4 5 6|gone");
}

// With v = 1 the script builds 1 0 0 and copies r into g, giving 1 1 0. The event after the stop
// carries 0.5, so a script that still ran would show 0.5 0.5 0 in the old world.
TEST(ScriptEngine, AStoppedRuntimeLeavesItsScriptsInertAndRunsLaterOnesInANewContext) {
  // What a module's exit hook does: the library stays for the next load.
  const std::string text = scriptNode("S", "eventIn SFFloat go eventOut SFColor c",
                                      "function go(v) { var k = new SFColor(v, 0, 0); k.g = k.r; c = k; }");
  ScriptWorld before(text);
  ASSERT_TRUE(before.ok()) << before.error();
  before.send("S", "go", VrmlSFFloat(1));
  EXPECT_EQ(before.field("S", "c"), "1 1 0");
  vrmlStopScripting();
  before.send("S", "go", VrmlSFFloat(0.5f));
  EXPECT_EQ(before.field("S", "c"), "1 1 0");
  // Loading another world is enough to get a working engine again; no separate start call is made.
  ScriptWorld after(text);
  ASSERT_TRUE(after.ok()) << after.error();
  after.send("S", "go", VrmlSFFloat(0.5f));
  EXPECT_EQ(after.field("S", "c"), "0.5 0.5 0");
}

// Changing a part of an eventOut's object sends the eventOut without an assignment to its name.
// Writing points[1] in the empty array also fills index 0 with 0 0 0, so the field gets two
// elements.
TEST(ScriptEngine, ComponentWritesOnAnEventOutsObjectAreWrittenBack) {
  ScriptWorld w("DEF T Transform { }\n" +
                scriptNode("S",
                           "eventIn SFTime kick eventIn SFTime grow eventIn SFTime other eventOut SFVec3f pos "
                           "eventOut MFVec3f points",
                           "var kept = new SFVec3f(0, 0, 0);"
                           "function kick() { pos.x = 5; }"
                           "function grow() { points[1] = new SFVec3f(1, 2, 3); }"
                           "function other() { points.length = 4; kept.x = 7; }") +
                "ROUTE S.pos TO T.set_translation\n");
  ASSERT_TRUE(w.ok()) << w.error();
  VrmlNodeScript* s = w.script("S");
  w.send("S", "kick", VrmlSFTime(1));
  EXPECT_EQ(w.field("T", "translation"), "5 0 0");
  w.send("S", "grow", VrmlSFTime(2));
  EXPECT_EQ(w.field("S", "points"), "[0 0 0, 1 2 3 ]");
  // One event from kick and one from grow; the same count after other shows that it sent nothing.
  EXPECT_EQ(s->emittedCount(), 2);
  // A new length and objects bound to no eventOut change only the script.
  w.send("S", "other", VrmlSFTime(3));
  EXPECT_EQ(w.field("S", "points"), "[0 0 0, 1 2 3 ]");
  EXPECT_EQ(s->emittedCount(), 2);
}

// Assigning mine to c ties the object itself to the eventOut, and the tie outlasts the call:
// change, run by a later event, alters only mine.g, and c becomes 0 0.5 0.
TEST(ScriptEngine, AnAssignedObjectKeepsWritingBackIntoItsEventOut) {
  ScriptWorld w(scriptNode("S", "eventIn SFTime set eventIn SFTime change eventOut SFColor c",
                           "var mine; function set() { mine = new SFColor(0, 0, 0); c = mine; }"
                           "function change() { mine.g = 0.5; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "set", VrmlSFTime(1));
  w.send("S", "change", VrmlSFTime(2));
  EXPECT_EQ(w.field("S", "c"), "0 0.5 0");
}

// go itself leaves 'a-'; the queued reactions then append 'b' and, after the awaited step, 'cd'.
TEST(ScriptEngine, PromiseReactionsRunWhenTheCallEndsAndTheirEventOutsGoOut) {
  ScriptWorld w(scriptNode("S", "eventIn SFTime go eventOut SFString log",
                           "async function later(v) { await null; return v + 'd'; }"
                           "function go() { log = 'a'; Promise.resolve('b').then(function (v) { log += v; });"
                           "  later('c').then(function (v) { log += v; }); log += '-'; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("S", "go", VrmlSFTime(1));
  EXPECT_EQ(w.text("S", "log"), "a-bcd");
  // Four assignments to log, two in go and two in reactions, leave as one event carrying the last
  // value.
  EXPECT_EQ(w.script("S")->emittedCount(), 1);
}

TEST(ScriptEngine, ANaNWithAPayloadReachesTheScriptAsPlainNaN) {
  ScriptWorld w(scriptNode("S", "eventIn SFFloat go eventIn SFTime at eventOut SFString log",
                           "function go(v) { log = String(v) + ' ' + String(v * 2); }"
                           "function at(v, t) { log = [v, t].join(' '); }"));
  ASSERT_TRUE(w.ok()) << w.error();
  // Found by fuzzing: the library keeps its own tags in NaN bits.
  const std::uint32_t floatBits = 0xFFFFFFFFu;
  float f;
  std::memcpy(&f, &floatBits, sizeof f);
  w.send("S", "go", VrmlSFFloat(f));
  EXPECT_EQ(w.text("S", "log"), "NaN NaN");
  // The exponent bits are all ones and the fraction is not zero, so this too is a NaN. The 0
  // expected after it is t, the handler's second argument.
  const std::uint64_t doubleBits = 0xFFFF0000DEADBEEFull;
  double d;
  std::memcpy(&d, &doubleBits, sizeof d);
  w.send("S", "at", VrmlSFTime(d));
  EXPECT_EQ(w.text("S", "log"), "NaN 0");
}

TEST(ScriptEngine, ARunawayLoopIsStoppedWithinTheBudgetAndTheWorldGoesOn) {
  vrmlSetScriptTimeBudget(0.3);
  CapturedMessages messages;
  ScriptWorld w(scriptNode("S", "eventIn SFTime spin eventIn SFTime go eventOut SFString log",
                           "function spin() { log = 'spinning'; while (true) {} }"
                           "function go() { log = 'went on'; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  const auto start = std::chrono::steady_clock::now();
  w.send("S", "spin", VrmlSFTime(1));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The budget does not belong to the world, so it is raised again here, before go runs and before
  // later tests in this process.
  vrmlSetScriptTimeBudget(10);
  // Far above the 0.3 seconds allowed: this checks that the loop ends, not how exactly the limit
  // is met.
  EXPECT_LT(seconds, 5.0);
  const std::vector<std::string> expected = {"javascript: script stopped: it ran longer than 0.3 seconds\n",
                                             "JS_CallFunctionName(spin) failed\n"};
  EXPECT_EQ(messages.errors, expected);
  EXPECT_EQ(w.text("S", "log"), "spinning");
  w.send("S", "go", VrmlSFTime(2));
  EXPECT_EQ(w.text("S", "log"), "went on");
}

// The global all keeps a reference to each array of 8,000,000 bytes, so a collection cannot free
// them and the heap must grow to the limit. fill(1) writes to the whole array, so its memory is
// really used.
TEST(ScriptEngine, AScriptThatAllocatesWithoutEndIsStoppedByTheHeapLimit) {
  CapturedMessages messages;
  ScriptWorld w(scriptNode("Hog", "eventIn SFTime eat eventOut SFInt32 n",
                           "var all = []; function eat() {"
                           "  while (true) { all.push(new Float64Array(1000000).fill(1)); n = all.length; } }") +
                scriptNode("S", "eventIn SFTime go eventOut SFInt32 n",
                           "function go() { var a = []; for (var i = 0; i < 1000; i++) a.push({i: i}); n = a.length; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("Hog", "eat", VrmlSFTime(1));
  EXPECT_NE(joined(messages.errors).find("out of memory: the script is switched off"), std::string::npos)
      << joined(messages.errors);
  // What it held is freed, and the other script allocates again.
  w.send("S", "go", VrmlSFTime(2));
  EXPECT_EQ(w.field("S", "n"), "1000");
}

TEST(ScriptEngine, WhatACallAllocatesAndDropsAgainDoesNotCountAgainstTheHeapLimit) {
  // Three times the bound in all, one array at a time; an address-checking
  // build keeps what is freed resident for a while, and that is not the
  // script's.
  const std::size_t arrays = 3 * ScriptRuntime::kCallMemoryBytes / (1000000 * sizeof(double)) + 1;
  CapturedMessages messages;
  ScriptWorld w(scriptNode("Churn", "eventIn SFTime go eventOut SFInt32 n",
                           "function go() { var k = 0; for (var i = 0; i < " + std::to_string(arrays) +
                               "; i++) k += new Float64Array(1000000).fill(1)[0]; n = k; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  w.send("Churn", "go", VrmlSFTime(1));
  // Each array adds its first element, 1, so n equals the number of arrays only if the loop ran to
  // its end.
  EXPECT_EQ(w.field("Churn", "n"), std::to_string(arrays)) << joined(messages.errors);
  EXPECT_TRUE(messages.errors.empty()) << joined(messages.errors);
}

TEST(ScriptEngine, ValuesKeptAcrossCallsSurviveACollectionAfterEveryCall) {
  // Switched on before the world loads, so that what initialize creates faces a collection before
  // the first go.
  ScriptRuntime::setCollectAfterEachCall(true);
  {
    ScriptWorld w("DEF T Transform { }\n" +
                  scriptNode("S",
                             "eventIn SFTime go field SFNode t USE T eventOut SFString log eventOut MFVec3f m",
                             "var v, nodes, names, count = 0;"
                             "function initialize() { v = new SFVec3f(1, 2, 3); nodes = [t, new SFNode('Group {}')];"
                             "  names = new MFString('a', 'b'); m = new MFVec3f(v, v); }"
                             "function go() { count++; m[count] = v.add(new SFVec3f(count, 0, 0));"
                             "  log = count + ':' + v + ':' + nodes[0].translation + ':' + nodes[1] + ':' + names; }"));
    ASSERT_TRUE(w.ok()) << w.error();
    for (int i = 1; i <= 3; ++i) w.send("S", "go", VrmlSFTime(i));
    EXPECT_EQ(w.text("S", "log"), "3:1 2 3:0 0 0:Group {\n}:a,b");
    // initialize stores 1 2 3 twice; call n then sets m[n] to v with n added to x. Call 1
    // overwrites the second element, calls 2 and 3 append, which gives the x values 1, 2, 3, 4. v
    // stays 1 2 3 because add returns a new vector.
    EXPECT_EQ(w.field("S", "m"), "[1 2 3, 2 2 3, 3 2 3, 4 2 3 ]");
  }
  ScriptRuntime::setCollectAfterEachCall(false);
}

}  // namespace
