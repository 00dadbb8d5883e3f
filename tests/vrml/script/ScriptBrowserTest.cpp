// The Browser object: what it answers about the world, nodes made from text
// and from URLs, routes added and removed at run time, and the world
// replaced or loaded at the next tick.
#include "ScriptTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/grouping/VrmlNodeInline.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

// A script that runs the code it is sent; "stopped" when the code made a
// native fail.
std::string runner(const std::string& declarations = "") {
  // The first assignment to out is overwritten once eval returns, so it stays only when the code
  // broke off early. The variable kept is global to the script, so a node stored there by one run
  // is still at hand in the next. Extra declarations become fields of S that the code can use by
  // name.
  return scriptNode("S", "eventIn SFString run eventOut SFString out " + declarations,
                    "var kept; function run(code) { out = 'stopped'; out = String(eval(code)); }");
}

// Works only because the event is handled before send returns, so out already holds the answer.
// The answer is the value of the code's last expression turned into text, so a call that gives
// nothing back reads as "undefined".
std::string run(ScriptWorld& w, const std::string& code) {
  w.send("S", "run", VrmlSFString(code.c_str()));
  return w.text("S", "out");
}

void writeFile(const std::string& path, const std::string& text) {
  // The header goes in front of whatever is written, so callers pass VRML statements only and
  // other kinds of file can't be written with this.
  std::ofstream(path, std::ios::binary) << "#VRML V2.0 utf8\n" << text;
}

TEST(ScriptBrowser, ItAnswersTheWorldsNameVersionSpeedRateAndUrl) {
  ScriptWorld w(runner());
  ASSERT_TRUE(w.ok()) << w.error();
  EXPECT_EQ(run(w, "[Browser.getName(), Browser.getVersion(), Browser.getCurrentSpeed(),"
                   " Browser.getCurrentFrameRate()].join(' ')"),
            "LMVRML 0.10.0 0 0");
  EXPECT_EQ(run(w, "Browser.getWorldURL()"), w.path("world.wrl"));
  // A script whose node belongs to no world has no world to ask about.
  CapturedMessages messages;
  EXPECT_EQ(run(w, "kept = new SFNode('Script { eventIn SFBool go eventOut SFString name"
                   " url \"javascript: function go() { name = Browser.getName(); }\" }');"
                   "kept.go = true; kept.name"),
            "");
  // Only the inner script's go breaks off. The outer code runs on to read kept.name, which is
  // still empty, so the answer above is "" and not "stopped".
  EXPECT_EQ(joined(messages.errors), "JS_CallFunctionName(go) failed\n");
}

TEST(ScriptBrowser, CreateVrmlFromStringAnswersSFNodesWhoseRoutesKeepWorking) {
  CapturedMessages messages;
  ScriptWorld w(runner());
  ASSERT_TRUE(w.ok()) << w.error();
  // The text holds two nodes and a route, and only the nodes count towards the length. Keeping
  // them in kept lets the next run drive the first and look at the second.
  EXPECT_EQ(run(w, "kept = Browser.createVrmlFromString("
                   "'DEF P PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ] } DEF T Transform { }"
                   " ROUTE P.value_changed TO T.set_translation');"
                   "kept.length + ' ' + (kept[0] instanceof SFNode) + ' ' + kept[1].translation"),
            "2 true 0 0 0");
  // The text's routes outlive the call that read it.
  EXPECT_EQ(run(w, "kept[0].set_fraction = 0.5; kept[1].translation"), "5 0 0");
  // The closing brace is missing, so the text doesn't parse and the call ends the script's code.
  // Only the start of the first error is compared, up to the line number, which leaves the
  // parser's wording free to change.
  EXPECT_EQ(run(w, "Browser.createVrmlFromString('Transform {')"), "stopped");
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0].rfind("Javascript: createVrmlFromString() failed: line 1: ", 0), 0u)
      << messages.errors[0];
  EXPECT_EQ(run(w, "Browser.createVrmlFromString()"), "stopped");
  EXPECT_EQ(run(w, "Browser.createVrmlFromString(null)"), "stopped");
}

TEST(ScriptBrowser, CreateVrmlFromUrlSendsTheNodesToTheEventInAtOnce) {
  CapturedMessages messages;
  // G has to come before the script in the text, because the script's field refers to it with USE,
  // which finds only names already defined.
  ScriptWorld w("DEF G Group { }\n" + runner("field SFNode g USE G"));
  ASSERT_TRUE(w.ok()) << w.error();
  writeFile(w.path("part.wrl"), "Transform { } Shape { }");
  // The length is read in the same piece of code as the call, so a 2 shows that the nodes reached
  // g before the call returned, without a tick.
  EXPECT_EQ(run(w, "Browser.createVrmlFromURL('part.wrl', g, 'addChildren'); g.children.length"), "2");
  // The URL that can't be read is passed over and the next one is tried. The same file adds its
  // two nodes again, 2 + 2 = 4, and the check below expects no error for the one passed over.
  EXPECT_EQ(run(w, "Browser.createVrmlFromURL(['missing.wrl', 'part.wrl'], g, 'addChildren'); g.children.length"),
            "4");
  EXPECT_TRUE(messages.errors.empty()) << joined(messages.errors);
  // With no further URL to fall back on, the missing file is now a failure of the call itself.
  EXPECT_EQ(run(w, "Browser.createVrmlFromURL('missing.wrl', g, 'addChildren')"), "stopped");
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0].rfind("Javascript: createVrmlFromUrl() failed: ", 0), 0u) << messages.errors[0];
  messages.errors.clear();
  // Each case lists only the messages that come before the function's own. A missing argument, a
  // null node or a number as the event name gives none, while a value that can't be converted
  // gives two: the complaint and the value itself.
  const struct {
    const char* call;
    std::vector<std::string> errors;
  } kRefused[] = {
      {"Browser.createVrmlFromURL('part.wrl', g)", {}},
      {"Browser.createVrmlFromURL('part.wrl', null, 'addChildren')", {}},
      {"Browser.createVrmlFromURL('part.wrl', 5, 'addChildren')",
       {"jsvalToVrmlField: unhandled type (expected 6)\n", "5"}},
      {"Browser.createVrmlFromURL('part.wrl', g, 7)", {}},
      {"Browser.createVrmlFromURL(7, g, 'addChildren')", {"jsvalToVrmlField: unhandled type (expected 136)\n", "7"}},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.call);
    messages.errors.clear();
    // One more than listed, for the function's own message: passing 5 as the node gives 2 + 1 = 3.
    // This has to be an ASSERT, as the comparison below reads as many messages as the case lists
    // and would run past the end of a shorter vector.
    EXPECT_EQ(run(w, c.call), "stopped");
    // The function's own failure is reported after the conversion's.
    ASSERT_EQ(messages.errors.size(), c.errors.size() + 1);
    EXPECT_TRUE(std::equal(c.errors.begin(), c.errors.end(), messages.errors.begin()));
  }
  // Four are the nodes of the two successful calls, so no refused call added anything before it
  // failed.
  EXPECT_EQ(static_cast<const VrmlMFNode*>(w.node("G")->fieldValue("children"))->size(), 4);
}

// A fetched file's relative URLs are its own: its Inlines, scripts and
// EXTERNPROTOs, at its top level and deeper, are read from its folder
// (where the world's folder has none of them), also when its nodes join a
// group of the world.
TEST(ScriptBrowser, CreateVrmlFromUrlContentResolvesItsUrlsAgainstItsOwnFile) {
  CapturedStdout out;
  CapturedMessages messages;
  ScriptWorld w("DEF G Group { }\n" + runner("field SFNode g USE G"));
  ASSERT_TRUE(w.ok()) << w.error();
  ASSERT_EQ(mkdir(w.path("parts").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(w.path("parts/lib").c_str(), 0700), 0);
  // Five statements but four nodes, since the EXTERNPROTO only declares a type. In g they are 0
  // the Inline, 1 the Transform, 2 the Script and 3 the Thing, which are the indexes used below.
  writeFile(w.path("parts/part.wrl"),
            "EXTERNPROTO Thing [ ] \"lib/things.wrl#Thing\"\n"
            "Inline { url \"inner.wrl\" }\n"
            "Transform { children Inline { url \"lib/inner.wrl\" } }\n"
            "Script { url \"prog.js\" }\n"
            "Thing { }\n");
  // Two files are called inner.wrl, and each defines a different name. An Inline that read the
  // wrong one would open without complaint, and only the name lookups below would tell.
  writeFile(w.path("parts/inner.wrl"), "DEF Inside Transform { }");
  writeFile(w.path("parts/lib/inner.wrl"), "DEF Deeper Transform { }");
  writeFile(w.path("parts/lib/things.wrl"), "PROTO Thing [ ] { Group { } }");
  // Written directly, because writeFile would put the VRML header in front of the JavaScript.
  std::ofstream(w.path("parts/prog.js")) << "function initialize() { print('prog'); }";
  ASSERT_EQ(run(w, "Browser.createVrmlFromURL('parts/part.wrl', g, 'addChildren'); g.children.length"), "4");
  EXPECT_EQ(out.text(), "prog\n");
  const auto* kids = static_cast<const VrmlMFNode*>(w.node("G")->fieldValue("children"));
  const auto* top = dynamic_cast<const VrmlNodeInline*>(kids->element(0));
  const auto* deeper = dynamic_cast<const VrmlNodeInline*>(
      static_cast<const VrmlMFNode*>(kids->element(1)->fieldValue("children"))->element(0));
  // Both casts give null for a node of another type, so this must hold before the scopes are asked
  // for. The names are then looked up in each Inline's own scope.
  ASSERT_TRUE(top && deeper);
  ASSERT_TRUE(top->contentScope() && deeper->contentScope());
  EXPECT_NE(top->contentScope()->lookupDefNode("Inside"), nullptr);
  EXPECT_NE(deeper->contentScope()->lookupDefNode("Deeper"), nullptr);
  EXPECT_FALSE(kids->element(3)->typeDecl()->isUnloadedExternProto());
  EXPECT_TRUE(messages.warnings.empty()) << joined(messages.warnings);
  EXPECT_TRUE(messages.errors.empty()) << joined(messages.errors);
}

TEST(ScriptBrowser, RoutesAddedAtRunTimeAreLiveAtOnceAndGoWhenDeleted) {
  CapturedMessages messages;
  ScriptWorld w("DEF P PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ] }\n"
                "DEF T Transform { }\n" +
                runner("field SFNode p USE P field SFNode t USE T"));
  ASSERT_TRUE(w.ok()) << w.error();
  // Route, event and reading happen in one run: fraction 0.5 lies halfway between 0 0 0 and 10 0
  // 0, which gives 5 0 0.
  EXPECT_EQ(run(w, "Browser.addRoute(p, 'value_changed', t, 'set_translation'); p.set_fraction = 0.5; t.translation"),
            "5 0 0");
  EXPECT_NE(std::find(messages.debug.begin(), messages.debug.end(),
                      "addRoute(PositionInterpolator::P::value_changed, Transform::T::set_translation)\n"),
            messages.debug.end());
  // Were the route still there, fraction 1 would move T to 10 0 0. It keeps the value from before.
  EXPECT_EQ(run(w, "Browser.deleteRoute(p, 'value_changed', t, 'set_translation'); p.set_fraction = 1; t.translation"),
            "5 0 0");
  // A source node in no scope adds nothing, and that is no failure.
  EXPECT_EQ(run(w, "Browser.addRoute(new SFNode('PositionInterpolator { }'), 'value_changed', t, 'translation')"),
            "undefined");
  // In turn: an argument left out, a number as an event name, null as a node, and a list of nodes
  // where a single one belongs.
  for (const char* refused : {"Browser.addRoute(p, 'value_changed', t)", "Browser.addRoute(p, 1, t, 'set_translation')",
                              "Browser.deleteRoute(p, 'value_changed', null, 'set_translation')",
                              "Browser.addRoute(new SFNode('Group { }').children, 'x', t, 'y')"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(run(w, refused), "stopped");
  }
}

// The world's text with the header line dropped, as ScriptWorld takes it.
std::string savedBody(VrmlScene& scene) {
  std::ostringstream text;
  scene.write(text);
  const std::string s = text.str();
  // The writer puts an empty line after the header, so the result begins with a line break. Two
  // results can be compared directly, as both start that way.
  return s.substr(s.find('\n') + 1);
}

TEST(ScriptBrowser, ASavedWorldKeepsTheTypesRoutesAndNamesOfContentScriptsAdded) {
  // The world has a node P and a PROTO Mover of its own; the script's text
  // brings another P, another Mover and routes between its nodes.
  const std::string content =
      "PROTO Mover [ eventIn SFFloat set_fraction exposedField SFVec3f where 0 0 0 ] {"
      "  PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 4 0 0 ]"
      "    set_fraction IS set_fraction value_changed IS where } }"
      " DEF P PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ] }"
      " DEF T Transform { } DEF M Mover { } DEF Q Transform { } DEF Alone Transform { }"
      " PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 0 8 0 ] } Transform { }"
      " ROUTE P.value_changed TO T.set_translation";
  CapturedMessages messages;
  // Three names clash with the content on purpose: Mover, P and Alone. The world's Mover has no
  // events or fields, so it can't stand in for the content's type of that name.
  ScriptWorld w("PROTO Mover [ ] { Group { } }\nDEF P Transform { }\nDEF Alone Group { }\nDEF G Group { }\n" +
                runner("field SFNode g USE G"));
  ASSERT_TRUE(w.ok()) << w.error();
  // The content's nodes are 0 P, 1 T, 2 M, 3 Q, 4 Alone, then 5 an interpolator and 6 a Transform
  // without names. The first added route therefore gives P a second target, Q, and the other joins
  // the two unnamed nodes.
  ASSERT_EQ(run(w, "kept = Browser.createVrmlFromString('" + content + "'); g.addChildren = kept;"
                   "Browser.addRoute(kept[0], 'value_changed', kept[3], 'set_translation');"
                   "Browser.addRoute(kept[5], 'value_changed', kept[6], 'set_translation'); kept.length"),
            "7");
  // The same PROTO from a second text is declared once.
  const std::string again = content.substr(0, content.find(" DEF P ")) + " DEF M2 Mover { }";
  // The second text is the PROTO declaration cut from the first plus one instance of it, so g
  // grows by one node, 7 + 1 = 8.
  ASSERT_EQ(run(w, "g.addChildren = Browser.createVrmlFromString('" + again + "'); g.children.length"), "8");
  const std::string first = savedBody(w.scene());
  EXPECT_TRUE(messages.warnings.empty()) << joined(messages.warnings);
  SCOPED_TRACE(first);
  // The content's P and Mover take names of their own, and the nodes of a
  // route that have none are named after their types.
  EXPECT_NE(first.find("ROUTE PositionInterpolator_1.value_changed TO Transform_1.set_translation"),
            std::string::npos);
  // Its Alone, which nothing refers to and which comes after the world's,
  // keeps its name: read back, it is left unnamed and the world's Alone
  // keeps the name.
  EXPECT_NE(first.find("DEF Alone Transform"), std::string::npos);
  EXPECT_NE(first.find("PROTO Mover_1 ["), std::string::npos);
  EXPECT_NE(first.find("DEF M Mover_1 {"), std::string::npos);
  EXPECT_NE(first.find("DEF M2 Mover_1 {"), std::string::npos);
  // M2 above is already an instance of Mover_1. A Mover_2 would mean the second, identical
  // declaration had been taken for a new type.
  EXPECT_EQ(first.find("PROTO Mover_2"), std::string::npos);
  EXPECT_NE(first.find("ROUTE P_1.value_changed TO T.set_translation"), std::string::npos);
  EXPECT_NE(first.find("ROUTE P_1.value_changed TO Q.set_translation"), std::string::npos);
  EXPECT_NE(first.find("DEF P Transform"), std::string::npos);
  // The world's simple chain lists the content's routes too.
  std::ostringstream chain;
  w.scene().writeSimpleChain(chain);
  // The chain gives the content's node its own name P, where the saved text had to call it P_1.
  EXPECT_NE(chain.str().find("TROUTE P.value_changed TO T.set_translation##"), std::string::npos) << chain.str();

  ScriptWorld back(first);
  ASSERT_TRUE(back.ok()) << back.error();
  std::string second = first;
  // The 19 characters searched for are replaced by the type alone, which drops the name. That is
  // the one difference allowed between the first save and the second.
  second.replace(second.find("DEF Alone Transform"), 19, "Transform");
  EXPECT_EQ(savedBody(back.scene()), second);
  ASSERT_NE(back.node("Alone"), nullptr);
  EXPECT_STREQ(back.node("Alone")->typeDecl()->name(), "Group");
  // One event drives both routes from P_1, the one in the text and the one added by the script, so
  // T and Q move alike. The world's own P stays at 0 0 0.
  back.send("P_1", "set_fraction", VrmlSFFloat(0.5f));
  EXPECT_EQ(back.field("T", "translation"), "5 0 0");
  EXPECT_EQ(back.field("Q", "translation"), "5 0 0");
  EXPECT_EQ(back.field("P", "translation"), "0 0 0");
  // Halfway to 4 0 0 is 2 0 0, which comes out of the body through where. M2 was sent nothing and
  // stays at its start value, so the two instances don't share the interpolator inside.
  back.send("M", "set_fraction", VrmlSFFloat(0.5f));
  EXPECT_EQ(back.field("M", "where"), "2 0 0");
  EXPECT_EQ(back.field("M2", "where"), "0 0 0");
  back.send("PositionInterpolator_1", "set_fraction", VrmlSFFloat(0.5f));
  EXPECT_EQ(back.field("Transform_1", "translation"), "0 4 0");
}

TEST(ScriptBrowser, ReplaceWorldWaitsForTheNextTickAndBeatsALaterLoad) {
  CapturedMessages messages;
  ScriptWorld w(runner());
  ASSERT_TRUE(w.ok()) << w.error();
  writeFile(w.path("other.wrl"), "DEF Other Group { }");
  // Unlike the create calls, a wrong argument here is reported but doesn't end the script's code,
  // and no request is left waiting.
  EXPECT_EQ(run(w, "Browser.replaceWorld('not nodes'); 'went on'"), "went on");
  EXPECT_EQ(joined(messages.errors), "jsvalToVrmlField: unhandled type (expected 134)\nnot nodes");
  EXPECT_FALSE(w.scene().hasPendingRequest());
  EXPECT_EQ(run(w, "Browser.replaceWorld(Browser.createVrmlFromString('Group { } Shape { }'));"
                   "Browser.loadURL(['other.wrl']); 'asked'"),
            "asked");
  EXPECT_NE(w.node("S"), nullptr);  // nothing replaced yet
  w.scene().tick();
  // Had the load won, there would be a single Group named Other. Two nodes starting with a Group
  // are those made from the text. S went with the old world, so nothing can be run through it from
  // here on.
  const VrmlMFNode& top = w.scene().root().children();
  ASSERT_EQ(top.size(), 2);
  EXPECT_STREQ(top.element(0)->typeDecl()->name(), "Group");
  EXPECT_EQ(w.node("S"), nullptr);
  EXPECT_FALSE(w.scene().hasPendingRequest());
}

TEST(ScriptBrowser, LoadURLTakesAnArrayAndOnlyTheFirstRequestWaits) {
  CapturedMessages messages;
  ScriptWorld w(runner());
  ASSERT_TRUE(w.ok()) << w.error();
  writeFile(w.path("other.wrl"), "DEF Other Group { }");
  writeFile(w.path("third.wrl"), "DEF Third Group { }");
  // A plain string is not accepted in place of an array. The error is reported, the code goes on
  // and nothing is queued, so the next call still counts as the first request.
  EXPECT_EQ(run(w, "Browser.loadURL('other.wrl'); 'went on'"), "went on");
  EXPECT_EQ(joined(messages.errors), "jsvalToVrmlField: unhandled type (expected 136)\nother.wrl");
  EXPECT_FALSE(w.scene().hasPendingRequest());
  EXPECT_EQ(run(w, "Browser.loadURL(['other.wrl'], ['target=x']); Browser.loadURL(['third.wrl']); 'asked'"), "asked");
  w.scene().tick();
  EXPECT_NE(w.node("Other"), nullptr);
  EXPECT_EQ(w.node("Third"), nullptr);
}

TEST(ScriptBrowser, SetDescriptionShowsTheTextAsAnEngineMessage) {
  CapturedMessages messages;
  ScriptWorld w(runner());
  ASSERT_TRUE(w.ok()) << w.error();
  // The percent sign followed by " d" would be a conversion in a printf format, so this also shows
  // that the text is passed on as it is. The number 12 is turned into text.
  EXPECT_EQ(run(w, "Browser.setDescription('50% done'); Browser.setDescription(12)"), "undefined");
  EXPECT_EQ(messages.infos, (std::vector<std::string>{"50% done", "12"}));
  EXPECT_EQ(run(w, "Browser.setDescription()"), "stopped");
}

}  // namespace
