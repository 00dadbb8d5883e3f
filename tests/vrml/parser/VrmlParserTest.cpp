/*
 * Reads worlds from text and checks what comes out: nodes, values, DEF names, routes and prototype
 * types, or the exact error. Bad text goes through parseError, which hands back the
 * VrmlLoadingError; good text goes through ParsedWorld, which keeps the node list and the scope
 * for the checks. The tables kBad and kFields hold one case a row, and one test walks each of
 * them. Other tests press on the limits: nesting depth, the number of nodes a world unfolds to, a
 * small thread stack, and a world cut short at each length.
 */
#include "ParserTestNodes.h"

#include "vrml/parser/VrmlParser.h"
#include "vrml/system/Doc2.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// A thread stack of this size holds the deepest parse, also with the
// address sanitizer's larger frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSmallStackBytes = 4 << 20;
#else
// 1 << 20 is 1048576 bytes, a quarter of the size used with the sanitizer.
constexpr int kSmallStackBytes = 1 << 20;
#endif

// ---- Errors: message, line and column of each ----

struct BadInput {
  const char* text;
  // Without the "line N: " in front, which the test adds from the line below.
  const char* message;
  // Line and column count from 1. The end of the file lies one past the last character: "Group {"
  // has seven characters and fails at column 8.
  int line;
  int column;
};

// The position is that of the token the parser could not take. In "ROUTE A.5" this is column 8,
// because ".5" is read as a number, and "1.2.3" fails at its second dot. Values are gathered
// before they are matched to the field's type, so six numbers for an SFVec3f are reported
// together, at the place where the first one starts. A type is not known inside its own body,
// which makes "PROTO P [ ] { P { } }" an unknown node type and rules out direct recursion.
const BadInput kBad[] = {
    // Statements
    {"]", "Unexpected symbol ']'", 1, 1},
    {"Group {}\n  5", "Unexpected number", 2, 3},
    {"Foo {}", "Unknown node type \"Foo\"", 1, 1},
    {"Group ]", "Unexpected symbol ']' (should be symbol '{')", 1, 7},
    {"DEF 5 Group {}", "Unexpected number (should be node name)", 1, 5},
    {"DEF A 5", "Unexpected number (should be node type)", 1, 7},
    {"DEF A Foo {}", "Unknown node type \"Foo\"", 1, 7},
    {"USE B", "Can't find node \"B\" referenced by USE", 1, 5},
    {"USE \"B\"", "Unexpected string (should be node name)", 1, 5},
    {"DEF A Group { children USE A }", "Node \"A\" is used inside its own definition", 1, 28},
    {"DEF A Group { children Group { children [ Group {} USE A ] } }",
     "Node \"A\" is used inside its own definition", 1, 56},
    // Node bodies
    {"Group { foo 1 }", "Unknown field \"foo\" for a Group node", 1, 9},
    {"Group { 5 }", "Unexpected number (should be a field name or '}')", 1, 9},
    {"Group {", "Unexpected end of file (should be a field name or '}')", 1, 8},
    {"Group { children }", "Unexpected symbol '}' (should be a field value)", 1, 18},
    {"Script { exposedField SFFloat x 1 }",
     "Unexpected keyword \"exposedField\" (should be a field name or '}')", 1, 10},
    {"Group { eventIn SFFloat x }", "Events can't be added to a non-Script node", 1, 9},
    {"Group { eventOut SFFloat x }", "Events can't be added to a non-Script node", 1, 9},
    {"Group { field SFFloat x 1 }", "Fields can't be added to a non-Script node", 1, 9},
    {"Script { eventIn SFFoo x }", "Unknown event type \"identifier \"SFFoo\"\"", 1, 18},
    {"Script { eventIn 5 x }", "Unexpected number (should be event type)", 1, 18},
    {"Script { eventOut SFFloat 5 }", "Unexpected number (should be event name)", 1, 27},
    {"Script { field SFFoo x 1 }", "Unknown field type \"SFFoo\"", 1, 16},
    {"Script { field 5 x 1 }", "Unexpected number (should be field type)", 1, 16},
    {"Script { field SFFloat 5 }", "Unexpected number (should be field name)", 1, 24},
    {"Script { field SFFloat x }", "Unexpected symbol '}' (should be a field value)", 1, 26},
    {"Script { eventIn SFFloat x IS 5 }",
     "Unexpected number (should be a field or event name)", 1, 31},
    {"Script { field SFFloat x IS 5 }", "Unexpected number (should be a field/event name)", 1, 29},
    {"Script { field SFFloat x 1 IS 5 }", "Unexpected number (should be a field/event name)", 1, 31},
    {"Script { eventIn SFFloat x IS y }", "Unexpected keyword \"IS\"", 1, 28},
    {"Script { field SFFloat x IS y }", "Unexpected keyword \"IS\"", 1, 26},
    {"Group { children IS kids }", "Unexpected keyword \"IS\"", 1, 18},
    {"Group { children IS 5 }", "Unexpected number (should be interface name)", 1, 21},
    // Values
    {"Transform { scale 1 1 1 2 2 2 }", "Invalid value (6 x number) for a SFVec3f field", 1, 19},
    {"Transform { translation TRUE }", "Invalid value (1 x boolean) for a SFVec3f field", 1, 25},
    {"WorldInfo { title [ \"a\" \"b\" ] }", "Invalid value (2 x string) for a SFString field", 1, 19},
    {"WorldInfo { title 5 }", "Invalid value (1 x number) for a SFString field", 1, 19},
    {"Shape { geometry [ Group {} Group {} ] }", "Invalid value (2 x node) for a SFNode field", 1, 18},
    {"Group { children \"a\" }", "Invalid value (1 x string) for a MFNode field", 1, 18},
    {"Transform { translation [] }", "Invalid value (empty vector) for a SFVec3f field", 1, 25},
    {"WorldInfo { info [ \"a\" 1 ] }", "Unexpected number in a string list", 1, 24},
    {"Coordinate { point [ 1 2 3 \"a\" ] }", "Unexpected string in a number list", 1, 28},
    {"Coordinate { point [ 1 2 3", "Unexpected end of file in a number list", 1, 27},
    {"Group { children [ Group {} 5 ] }", "Unexpected number in a node list", 1, 29},
    {"Group { children [ NULL ] }", "Unexpected keyword \"NULL\" after '['", 1, 20},
    {"Group { children [ TRUE ] }", "Unexpected keyword \"TRUE\" after '['", 1, 20},
    {"Group { children ] }", "Unexpected symbol ']' (should be a field value)", 1, 18},
    {"Coordinate { point 1.2.3 }", "Unrecognized token \"1.2.\"", 1, 23},
    // Routes
    {"ROUTE 5", "Unexpected number (should be node name)", 1, 7},
    {"ROUTE A 5", "Unexpected number (should be symbol '.')", 1, 9},
    {"ROUTE A.5", "Unexpected number (should be symbol '.')", 1, 8},
    {"ROUTE A.b c", "Unexpected identifier \"c\" (should be keyword \"TO\")", 1, 11},
    {"ROUTE A.b 5", "Unexpected number (should be keyword \"TO\")", 1, 11},
    {"ROUTE A.b TO B.c", "Can't find node \"A\" referenced by ROUTE", 1, 7},
    {"DEF A Group {} ROUTE A.b TO B.c", "Can't find node \"B\" referenced by ROUTE", 1, 29},
    // PROTO and EXTERNPROTO declarations
    {"PROTO 5", "Unexpected number (should be PROTO name)", 1, 7},
    {"PROTO P { }", "Unexpected symbol '{' (should be symbol '[')", 1, 9},
    {"PROTO Group [ ] { }", "Prototype \"Group\" already exists", 1, 7},
    {"PROTO P [ ] { } PROTO P [ ] { }", "Prototype \"P\" already exists", 1, 23},
    {"PROTO P [ eventIn SFFoo x ] { }", "Unknown event type \"SFFoo\"", 1, 19},
    {"PROTO P [ eventIn SFFloat 5 ] { }", "Unexpected number (should be event name)", 1, 27},
    {"PROTO P [ field SFFoo x 1 ] { }", "Unknown field type \"SFFoo\"", 1, 17},
    {"PROTO P [ exposedField 5 x 1 ] { }", "Unexpected number (should be field type)", 1, 24},
    {"PROTO P [ field SFFloat x ] { }", "Unexpected symbol ']' (should be a field value)", 1, 27},
    {"PROTO P [ field SFFloat x TRUE FALSE ] { }",
     "Unexpected keyword \"FALSE\" (should be a field name or '}')", 1, 32},
    {"PROTO P [ 5 ] { }", "Unexpected number (should be a field name or '}')", 1, 11},
    {"PROTO P [ ] [", "Unexpected symbol '[' (should be symbol '{')", 1, 13},
    {"PROTO P [ ] { ] }", "Unexpected symbol ']'", 1, 15},
    {"PROTO P [ ] { Group { }", "Unexpected end of file", 1, 24},
    {"PROTO P [ ] { Group { } } P { foo 1 }", "Unknown field \"foo\" for a P node", 1, 31},
    {"PROTO P [ ] { P { } }", "Unknown node type \"P\"", 1, 15},
    {"EXTERNPROTO 5", "Unexpected number (should be EXTERNPROTO name)", 1, 13},
    {"EXTERNPROTO E [ ] [ ]", "EXTERNPROTO \"E\" has no URLs", 1, 21},
    {"EXTERNPROTO E [ ] ]", "EXTERNPROTO \"E\" has no URLs", 1, 19},
    {"EXTERNPROTO E [ ] [ \"a.wrl\" 5 ]", "Unexpected number in a string list", 1, 29},
    {"EXTERNPROTO E [ field SFFloat x 1 ] \"a.wrl\"",
     "Unexpected number (should be a field name or '}')", 1, 33},
    {"EXTERNPROTO Group [ ] \"a.wrl\"", "Prototype \"Group\" already exists", 1, 13},
    // Names in messages are cut to 64 characters.
    {"Foo0123456789012345678901234567890123456789012345678901234567890123456789 {}",
     "Unknown node type \"Foo0123456789012345678901234567890123456789012345678901234567890\"", 1, 1},
};

TEST(VrmlParserErrors, EachMessageWithItsLineAndColumn) {
  for (const BadInput& c : kBad) {
    SCOPED_TRACE(c.text);
    const VrmlLoadingError e = parseError(c.text);
    EXPECT_STREQ(e.message(), (std::string("line ") + std::to_string(c.line) + ": " + c.message).c_str());
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.column(), c.column);
  }
}

TEST(VrmlParserErrors, MessagesNameTheDocument) {
  const VrmlLoadingError e = parseError("Group {}\nFoo {}", "http://h/w.wrl");
  EXPECT_STREQ(e.message(), "http://h/w.wrl, line 2: Unknown node type \"Foo\"");
}

TEST(VrmlParserErrors, MessagesAreCutHoweverLongTheUrl) {
  const std::string url(2000, 'u');
  const VrmlLoadingError e = parseError("Foo {}", url.c_str());
  // The URL alone fills the message, so its length is exactly the limit; strlen leaves out the
  // closing null character.
  EXPECT_EQ(std::strlen(e.message()), VrmlException::kMaxMessage);
}

TEST(VrmlParserErrors, DeepNestingIsAnErrorNotAStackOverflow) {
  // Three ways into a nested node: a bare value of a list field, a bracketed list, and a single
  // node field.
  for (const char* open : {"Group { children ", "Group { children [ ", "Shape { geometry "}) {
    SCOPED_TRACE(open);
    std::string text;
    // The nodes are left open, so the depth error has to come long before the parser could reach
    // the end of the text and complain about that.
    for (int i = 0; i < 100000; ++i) text += open;
    const VrmlLoadingError e = parseError(text);
    EXPECT_NE(std::strstr(e.message(), "Nesting too deep (more than 200 levels)"), nullptr)
        << e.message();
  }
  std::string protos;
  // Prototype bodies nested in each other count towards the same limit.
  for (int i = 0; i < 100000; ++i) protos += "PROTO P" + std::to_string(i) + " [ ] { ";
  EXPECT_NE(std::strstr(parseError(protos).message(), "Nesting too deep"), nullptr);
}

TEST(VrmlParserErrors, NestingUpToTheCapIsRead) {
  std::string text;
  // The loop opens one level less than the cap and the innermost Group is the last one: 199 + 1
  // for a cap of 200.
  for (int i = 1; i < VrmlParser::kMaxNestingDepth; ++i) text += "Group { children ";
  text += "Group { }";
  for (int i = 1; i < VrmlParser::kMaxNestingDepth; ++i) text += "}";
  ParsedWorld w(text);
  ASSERT_EQ(w.nodes.size(), 1);
}

TEST(VrmlParserErrors, WorldsThatUnfoldToTooManyNodesAreRefused) {
  // Each level doubles the tree that the one above holds.
  std::string uses = "DEF L0 Group { }\n";
  // The same doubling by way of prototypes, where each body holds two instances of the type before
  // it.
  std::string protos = "PROTO P0 [ ] { Group { } }\n";
  for (int i = 1; i < 40; ++i) {
    const std::string n = std::to_string(i), m = std::to_string(i - 1);
    uses += "DEF L" + n + " Group { children [ USE L" + m + " USE L" + m + " ] }\n";
    protos += "PROTO P" + n + " [ ] { P" + m + " { } P" + m + " { } }\n";
  }
  for (const std::string& text : {uses, protos}) {
    const VrmlLoadingError e = parseError(text);
    EXPECT_NE(std::strstr(e.message(), "Too many nodes (more than 8388608"), nullptr) << e.message();
    // Each text has 40 lines. The error must come at the level that passes the limit, not after
    // the whole text has been read.
    EXPECT_LT(e.line(), 30);
  }
  // Twenty levels is about a million: still read.
  std::string fine = "DEF L0 Group { }\n";
  // L19 unfolds to 2^20 - 1 = 1048575 nodes, and even the twenty levels added up make 2097130,
  // well below the cap.
  for (int i = 1; i < 20; ++i)
    fine += "DEF L" + std::to_string(i) + " Group { children [ USE L" + std::to_string(i - 1) +
            " USE L" + std::to_string(i - 1) + " ] }\n";
  ParsedWorld w(fine);
  // The list counts top-level nodes, not unfolded ones.
  EXPECT_EQ(w.nodes.size(), 20);
}

// The cap keeps the parse well inside the stack of a thread with a small
// one (the host may read worlds on such threads). Nodes nested to the cap,
// held in SF and MF fields and inside PROTO bodies, read, build and free.
TEST(VrmlParserErrors, NestingToTheCapFitsASmallStack) {
  installParserTestTypes();
  struct Job {
    std::string text;
    bool ok = false;
  } job;
  // With a cap of 200 this opens 198 levels. The inner Group is one more, and the last is left for
  // the PROTO body that is put around them. Odd levels use a list field and even ones a single
  // node field.
  for (int i = 1; i < VrmlParser::kMaxNestingDepth - 1; ++i)
    job.text += i % 2 ? "Group { children [ " : "Shape { geometry ";
  job.text += "Group { }";
  // Closes from the inside out, so each level gets the ending that fits its opening: "] }" for odd
  // ones, "}" for even ones.
  for (int i = VrmlParser::kMaxNestingDepth - 2; i >= 1; --i) job.text += i % 2 ? "] }" : "}";
  // Inside a PROTO with one instance, the nested nodes are not just parsed but also cloned when X
  // is built.
  job.text = "PROTO P [ ] { " + job.text + " } DEF X P { }";
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t(kSmallStackBytes));
  pthread_t thread;
  // Without captures the lambda converts to the plain function pointer that pthread_create takes,
  // so the job comes in through the void pointer.
  const auto run = [](void* p) -> void* {
    auto* j = static_cast<Job*>(p);
    // A local of the thread function, so that freeing the nested nodes also happens on the small
    // stack.
    ParsedWorld w(j->text);
    w.def("X")->addToScene(nullptr, nullptr);
    // The PROTO declaration adds nothing to the node list; X is its one entry.
    j->ok = w.nodes.size() == 1;
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
  // The job lives in this function and ok is read without a lock, so the thread must have ended
  // before either is touched again.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(job.ok);
}

TEST(VrmlParserErrors, AFailedParseLeavesTheListAsItWas) {
  VrmlDefScope scope;
  VrmlMFNode nodes;
  parseText("DEF A Group {}", nodes, scope);
  ASSERT_EQ(nodes.size(), 1);
  // Two good Groups come before the unknown type. They must not reach the list, which gets the
  // nodes of a parse as a whole or not at all.
  EXPECT_THROW(parseText("Group {} Group {} Foo {}", nodes, scope), VrmlLoadingError);
  EXPECT_EQ(nodes.size(), 1);
}

// A valid world cut at every length reads or fails cleanly.
TEST(VrmlParserErrors, TruncatedWorldsFailCleanly) {
  const std::string world =
      "#VRML V2.0 utf8\n"
      "PROTO P [ exposedField SFFloat level 1 eventIn SFFloat set_fraction eventOut SFFloat out ]\n"
      "{ DEF I ScalarInterpolator { set_fraction IS set_fraction value_changed IS out }\n"
      "  Background { level IS level } }\n"
      "EXTERNPROTO E [ field SFFloat x ] \"none.wrl\" \"none2.wrl\"\n"
      "DEF T Transform { translation 1 2 3 children [ DEF S Shape { geometry IndexedFaceSet {\n"
      "  coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } } USE S ] }\n"
      "DEF X P { level 2 } WorldInfo { title \"a \\\"b\\\"\" info [ \"c\" \"d\" ] }\n"
      "DEF SC Script { eventIn SFFloat go field SFNode t USE T eventOut SFFloat done }\n"
      "ROUTE X.out TO SC.go\n";
  { ParsedWorld full(world); }
  // The full world was read just before, so an error in this loop comes from the cut and not from
  // the text itself.
  for (std::size_t n = 0; n < world.size(); ++n) {
    const std::string cut = world.substr(0, n);
    try {
      // Reading without an error is fine as well, since some cuts leave a complete world, such as
      // the header line alone.
      ParsedWorld w(cut);
    } catch (const VrmlLoadingError& e) {
      // Just VrmlLoadingError is caught, so an exception of another type fails the test.
      EXPECT_GT(e.line(), 0) << cut;
    }
  }
}

// ---- DEF and USE ----

TEST(VrmlParserNames, ARepeatedDefKeepsTheFirstNode) {
  ParsedWorld w("DEF A Group {} DEF A Shape {} USE A");
  // Three statements but two nodes: the USE of a node that is already in the list adds no entry.
  ASSERT_EQ(w.nodes.size(), 2);
  EXPECT_STREQ(w.nodes.element(0)->typeDecl()->name(), "Group");
  EXPECT_STREQ(w.nodes.element(0)->defName(), "A");
  EXPECT_STREQ(w.nodes.element(1)->typeDecl()->name(), "Shape");
  // The second node stays in the world but loses its name, so that A means one node.
  EXPECT_FALSE(w.nodes.element(1)->hasDefName());
  EXPECT_EQ(w.def("A"), w.nodes.element(0));
}

TEST(VrmlParserNames, UseIsTheSameNode) {
  ParsedWorld w("DEF M Material {} Shape { appearance Appearance { material USE M } } "
                "Group { children [ USE M USE M ] }");
  const auto* shape = dynamic_cast<TestNode*>(w.nodes.element(1));
  const auto* app = dynamic_cast<const VrmlSFNode*>(shape->field("appearance"))->get();
  // Follows Shape to Appearance to Material and compares pointers: the USE gave the defined node
  // itself, not a copy. The check for null keeps a missing field from being dereferenced.
  EXPECT_EQ(app->fieldValue("material") ? dynamic_cast<const VrmlSFNode*>(app->fieldValue("material"))->get()
                                        : nullptr,
            w.def("M"));
  const auto* group = dynamic_cast<TestNode*>(w.nodes.element(2));
  EXPECT_EQ(group->child(0), w.def("M"));
  EXPECT_EQ(group->child(1), w.def("M"));
}

TEST(VrmlParserNames, NamesDoNotCrossPrototypeBodies) {
  // From the outside, a name defined in a body cannot be seen.
  EXPECT_STREQ(parseError("PROTO P [ ] { DEF IN Group {} } USE IN").message(),
               "line 1: Can't find node \"IN\" referenced by USE");
  // Nor does a body see the names around it. Type names differ in this: a body can use a prototype
  // declared outside it.
  EXPECT_STREQ(parseError("DEF OUT Group {} PROTO P [ ] { USE OUT }").message(),
               "line 1: Can't find node \"OUT\" referenced by USE");
  EXPECT_STREQ(parseError("DEF OUT TimeSensor {} PROTO P [ ] { DEF I ScalarInterpolator {} "
                          "ROUTE OUT.fraction_changed TO I.set_fraction }")
                   .message(),
               "line 1: Can't find node \"OUT\" referenced by ROUTE");
}

TEST(VrmlParserNames, NamesAlreadyInTheScopeStayVisible) {
  VrmlDefScope scope;
  VrmlMFNode nodes;
  parseText("DEF A Group {}", nodes, scope);
  // The second parse goes on with the same scope and list. Its USE finds the A of the first parse,
  // and its own DEF A counts as a repeated one and gives up the name.
  parseText("Group { children USE A } DEF A Shape {}", nodes, scope);
  ASSERT_EQ(nodes.size(), 3);
  EXPECT_EQ(dynamic_cast<TestNode*>(nodes.element(1))->child(0), nodes.element(0));
  EXPECT_FALSE(nodes.element(2)->hasDefName());
}

TEST(VrmlParserNames, ManyDefNamesReadInLinearTime) {
  std::string text;
  // No time is measured here. A search through the list of names for each DEF would show as a test
  // that takes very long.
  for (int i = 0; i < 100000; ++i) text += "DEF N" + std::to_string(i) + " Group {}\n";
  text += "Group { children [ USE N0 USE N99999 ] } ROUTE N5.children_changed TO N7.set_children";
  ParsedWorld w(text);
  // The 100000 named Groups and the one that uses them; the ROUTE is no node.
  EXPECT_EQ(w.nodes.size(), 100001);
  EXPECT_EQ(w.scope.routes().size(), 1u);
}

TEST(VrmlParserNames, NodesDroppedDuringTheParseAreFreedButStayUsable) {
  // The first children value is replaced by the second; its DEF'd node must
  // still be there for the USE that follows.
  ParsedWorld w("Group { children DEF A Group {} children [] } Shape { geometry USE A }");
  EXPECT_STREQ(w.def("A")->typeDecl()->name(), "Group");
}

// ---- Values ----

struct FieldCase {
  // The test's Background node has a field of each type, under the type's name in small letters.
  const char* field;
  const char* text;     // as read
  const char* printed;  // as written back
};

// One element of a list is written without brackets, several with them, and a blank at the end
// belongs to the expected text where it is shown. Some rows convert on reading: 1 becomes TRUE for
// an SFBool, TRUE becomes 1 for an SFFloat, hexadecimal comes back as decimal, and "10x5" counts
// as 10. The image is 2 by 1 with one component, so two pixel values follow its three sizes.
const FieldCase kFields[] = {
    {"sfbool", "TRUE", "TRUE"},
    {"sfbool", "1", "TRUE"},
    {"sfbool", "FALSE", "FALSE"},
    {"sfcolor", "1 0.5 0", "1 0.5 0"},
    {"sffloat", "2.5", "2.5"},
    {"sffloat", "TRUE", "1"},
    {"sffloat", "-1e3", "-1000"},
    {"sfimage", "2 1 1 0xFF 0x00", "2 1 1 255 0 "},
    {"sfint32", "0x1F", "31"},
    {"sfint32", "-0x10", "-16"},
    {"sfint32", "10x5", "10"},
    {"sfnode", "NULL", "NULL"},
    {"sfrotation", "0 1 0 3.14159", "0 1 0 3.14159"},
    {"sfstring", "\"a \\\"q\\\" \\\\ b\"", "\"a \\\"q\\\" \\\\ b\""},
    {"sftime", "1700000000.25", "1700000000.25"},
    {"sfvec2f", "1 2", "1 2"},
    {"sfvec3f", "1,2,3", "1 2 3"},
    {"mfcolor", "[ 1 0 0, 0 1 0 ]", "[1 0 0, 0 1 0 ]"},
    {"mffloat", "1 2 3", "[1, 2, 3 ]"},
    {"mffloat", "[]", "[]"},
    {"mfint32", "[ 0 1 2 -1 ]", "[0, 1, 2, -1 ]"},
    {"mfint32", "5", "5"},
    {"mfnode", "[]", "[\n]\n"},
    {"mfrotation", "[ 0 0 1 0 ]", "0 0 1 0"},
    {"mfstring", "[ \"a\" \"b\" ]", "[\"a\" \"b\" ]"},
    {"mfstring", "\"one\"", "\"one\" "},
    {"mftime", "[ 0.5 1 ]", "[0.5, 1 ]"},
    {"mfvec2f", "[ 1 2 3 4 ]", "[1 2, 3 4 ]"},
    {"mfvec3f", "1 2 3 4 5 6", "[1 2 3, 4 5 6 ]"},
};

TEST(VrmlParserValues, EveryFieldTypeReadsAndWritesBack) {
  for (const FieldCase& c : kFields) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    ParsedWorld w(std::string("DEF B Background { ") + c.field + " " + c.text + " }");
    TestNode* b = w.test("B");
    ASSERT_NE(b, nullptr);
    const std::string printed = fieldText(b, c.field);
    EXPECT_EQ(printed, c.printed);
    // The written form reads back to an equal value.
    ParsedWorld again(std::string("DEF B Background { ") + c.field + " " + printed + " }");
    ASSERT_NE(again.test("B"), nullptr);
    // Compares the values through equals, so a difference that the text would hide still counts.
    EXPECT_TRUE(again.test("B")->fieldValue(c.field)->equals(*b->fieldValue(c.field)));
  }
}

TEST(VrmlParserValues, NumbersNeedNoBrackets) {
  // A list without brackets ends at the first token that is not a number: the name scale ends the
  // translation, and solid ends the indices.
  ParsedWorld w("DEF T Transform { translation 1 2 3 scale 2 2 2 } "
                "DEF F IndexedFaceSet { coordIndex 0 1 2 -1 solid FALSE }");
  EXPECT_EQ(fieldText(w.def("T"), "translation"), "1 2 3");
  EXPECT_EQ(fieldText(w.def("T"), "scale"), "2 2 2");
  const auto* index = dynamic_cast<const VrmlMFInt32*>(w.def("F")->fieldValue("coordIndex"));
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->size(), 4);
  EXPECT_EQ(fieldText(w.def("F"), "solid"), "FALSE");
}

TEST(VrmlParserValues, NodeValuesAndLists) {
  ParsedWorld w("DEF G Group { children [ DEF A Group {} Shape {} USE A NULL Group {} ] }"
                "DEF S Shape { geometry DEF F IndexedFaceSet { coord Coordinate { point [ 0 0 0 ] } } }");
  const auto* kids = dynamic_cast<const VrmlMFNode*>(w.def("G")->fieldValue("children"));
  ASSERT_NE(kids, nullptr);
  ASSERT_EQ(kids->size(), 5);
  EXPECT_EQ(kids->element(0), kids->element(2));
  // A NULL between nodes keeps its place as a null element, so later elements do not move up.
  // Directly after '[' it is an error, as kBad shows.
  EXPECT_EQ(kids->element(3), nullptr);
  EXPECT_EQ(dynamic_cast<const VrmlSFNode*>(w.def("S")->fieldValue("geometry"))->get(), w.def("F"));
  // Parsed nodes record the scope even without a name.
  EXPECT_EQ(kids->element(1)->scope(), &w.scope);
}

TEST(VrmlParserValues, CommentsAndCommasAreWhiteSpace) {
  // A comment runs to the end of its line, inside a list too, and the last one ends with the text.
  ParsedWorld w("#VRML V2.0 utf8\nDEF C Coordinate { # points\n point [ 1,2,3, # one\n 4,5,6 ] }\n# end");
  EXPECT_EQ(fieldText(w.def("C"), "point"), "[1 2 3, 4 5 6 ]");
}

TEST(VrmlParserValues, AWorldWritesBackAndReadsAgain) {
  const char* text =
      "DEF T Transform { translation 1 2 3 children [ DEF S Shape { appearance Appearance { "
      "material Material { diffuseColor 1 0 0 } } geometry IndexedFaceSet { coord Coordinate { "
      "point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } } Group { } ] }";
  ParsedWorld w(text);
  std::ostringstream out;
  w.def("T")->printNode(out, 0);
  ParsedWorld again(out.str());
  ASSERT_NE(again.def("T"), nullptr);
  std::ostringstream out2;
  again.def("T")->printNode(out2, 0);
  // The second output is compared with the first, not with the input, whose spacing need not
  // survive. What counts is that writing, reading and writing again changes nothing.
  EXPECT_EQ(out.str(), out2.str());
  // Two outputs that both lacked the values would be equal as well, so one value is looked for by
  // name.
  EXPECT_NE(out.str().find("diffuseColor 1 0 0"), std::string::npos) << out.str();
}

// ---- Routes ----

TEST(VrmlParserRoutes, RoutesJoinTheScopeAndDeliver) {
  eventLog().clear();
  ParsedWorld w("DEF T TimeSensor {} DEF I ScalarInterpolator {} DEF J ScalarInterpolator {}\n"
                "ROUTE T.fraction_changed TO I.set_fraction\n"
                "ROUTE I.value_changed TO J.set_fraction");
  ASSERT_EQ(w.scope.routes().size(), 2u);
  const VrmlSFFloat f(0.25f);
  w.def("T")->eventOut(1.0, "fraction_changed", &f);
  ASSERT_EQ(eventLog().size(), 2u);
  EXPECT_EQ(eventLog()[0], "I.set_fraction=0.25");
  EXPECT_EQ(eventLog()[1], "J.set_fraction=0.25");
}

TEST(VrmlParserRoutes, RoutesInsideANodeBodyGoToTheCurrentScope) {
  // The ROUTE stands where G expects a field. It is taken as a statement of its own and says
  // nothing about G.
  ParsedWorld w("DEF T TimeSensor {} DEF G Group { ROUTE T.fraction_changed TO T.set_loop }");
  EXPECT_EQ(w.scope.routes().size(), 1u);
}

// ---- Script declarations ----

TEST(VrmlParserScript, DeclarationsGoThroughTheHook) {
  ParsedWorld w("DEF T Transform {}\n"
                "DEF S Script { url \"x.js\" eventIn SFFloat go eventOut SFVec3f where\n"
                "  field SFNode target USE T field MFInt32 counts [ 1 2 ] field SFBool on TRUE }");
  // TestScript notes what the parser declares, which lets the checks below see the events that a
  // Script statement adds to a single node rather than to its type.
  auto* s = dynamic_cast<TestScript*>(w.def("S"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->eventIns["go"], VrmlField::SFFLOAT);
  EXPECT_EQ(s->eventOuts["where"], VrmlField::SFVEC3F);
  // The declared field holds T itself, since USE works in a Script's field values as elsewhere.
  EXPECT_EQ(dynamic_cast<const VrmlSFNode*>(s->fieldValue("target"))->get(), w.def("T"));
  EXPECT_EQ(fieldText(s, "counts"), "[1, 2 ]");
  EXPECT_EQ(fieldText(s, "on"), "TRUE");
  // url belongs to the node type and mixes freely with the fields declared in the body.
  EXPECT_EQ(fieldText(s, "url"), "\"x.js\" ");
}

TEST(VrmlParserScript, AScriptCannotUseItself) {
  // The rule that kBad checks for a Group also holds for a value given to a field the Script has
  // just declared.
  EXPECT_STREQ(parseError("DEF S Script { field SFNode self USE S }").message(),
               "line 1: Node \"S\" is used inside its own definition");
}

TEST(VrmlParserScript, ScriptInterfaceMapsThroughIsInsideAPrototype) {
  // gain takes its value from the IS line alone, while k has a value of its own before the IS;
  // both forms are accepted.
  ParsedWorld w("PROTO P [ eventIn SFFloat go field SFFloat gain 2 eventOut SFFloat out ] {\n"
                "  DEF S Script { eventIn SFFloat go IS go field SFFloat gain IS gain\n"
                "                 eventOut SFFloat out IS out field SFFloat k 3 IS gain } }\n"
                "DEF X P {}");
  VrmlNodeTypeDecl* p = w.scope.lookupType("P");
  ASSERT_NE(p, nullptr);
  // One interface name can lead to several fields. The targets are kept in the order of their IS
  // lines, here gain and then k.
  const VrmlISTargetList* gain = p->isTargets("gain");
  ASSERT_NE(gain, nullptr);
  ASSERT_EQ(gain->size(), 2u);
  EXPECT_EQ((*gain)[0].fieldName, "gain");
  EXPECT_EQ((*gain)[1].fieldName, "k");
  ASSERT_EQ(p->isTargets("go")->size(), 1u);
  ASSERT_EQ(p->isTargets("out")->size(), 1u);
  // The mapping is recorded at both ends: the type lists its targets, and the target node can find
  // the record by its field name.
  EXPECT_NE((*gain)[0].node->findISRecord("gain"), nullptr);
}

// ---- Declarations ----

TEST(VrmlParserProto, InterfaceBodyAndDefaults) {
  ParsedWorld w("PROTO P [ exposedField SFVec3f where 1 2 3 field MFString names [ \"a\" \"b\" ]\n"
                "          eventIn SFFloat go eventOut SFTime when field SFNode n DEF D Group {} ]\n"
                "{ DEF B Transform { translation IS where } Group {} ROUTE B.translation_changed TO B.set_scale }");
  VrmlNodeTypeDecl* p = w.scope.lookupType("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->exposedFieldType("where"), VrmlField::SFVEC3F);
  EXPECT_EQ(valueText(p->defaultValue("where")), "1 2 3");
  EXPECT_EQ(valueText(p->defaultValue("names")), "[\"a\" \"b\" ]");
  EXPECT_EQ(p->eventInType("go"), VrmlField::SFFLOAT);
  EXPECT_EQ(p->eventOutType("when"), VrmlField::SFTIME);
  ASSERT_NE(p->scope(), nullptr);
  // The body's scope hangs below the one around the declaration, which is how types from outside
  // are found.
  EXPECT_EQ(p->scope()->parent(), &w.scope);
  // The route belongs to the body's scope and not to the world's, from where each instance gets
  // its own.
  EXPECT_EQ(p->scope()->routes().size(), 1u);
  EXPECT_STREQ(p->firstImplNode()->defName(), "B");
  // The IS line gave the body node the PROTO's default at once.
  EXPECT_EQ(fieldText(p->firstImplNode(), "translation"), "1 2 3");
  // A body node points to the type that it defines, whereas a clone points to its instance through
  // ownerProto().
  EXPECT_EQ(p->firstImplNode()->protoDefinition(), p);
  // A default's DEF name lives in the scope around the declaration.
  EXPECT_NE(w.def("D"), nullptr);
}

TEST(VrmlParserProto, NestedDeclarationsLiveInTheBody) {
  ParsedWorld w("PROTO Outer [ ] { PROTO Inner [ ] { Group {} } Inner {} }");
  VrmlNodeTypeDecl* outer = w.scope.lookupType("Outer");
  ASSERT_NE(outer, nullptr);
  // The world does not see a type declared inside a body, so Outer's own scope has to be asked for
  // it.
  EXPECT_EQ(w.scope.lookupType("Inner"), nullptr);
  ASSERT_NE(outer->scope()->lookupLocalType("Inner"), nullptr);
  EXPECT_EQ(parseError("PROTO Outer [ ] { PROTO Inner [ ] { Group {} } } Inner {}").line(), 1);
}

// The URL list in brackets, or as strings in a row.
TEST(VrmlParserProto, ExternProtoKeepsEveryUrlAndItsBase) {
  for (const char* urls : {"\"a.wrl#E\" \"http://h/b.wrl\"", "[ \"a.wrl#E\", \"http://h/b.wrl\" ]"}) {
    // The node after the declaration shows that a row of URLs without brackets ends where the
    // strings do, and that E can be used at once.
    SCOPED_TRACE(urls);
    ParsedWorld w(std::string("EXTERNPROTO E [ exposedField SFFloat level eventIn SFBool go ] ") + urls +
                      "\nE { }\n",
                  "/tmp/worlds/w.wrl");
    VrmlNodeTypeDecl* e = w.scope.lookupType("E");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->urls(), nullptr);
    ASSERT_EQ(e->urls()->size(), 2);
    EXPECT_STREQ(e->urls()->element(0), "a.wrl#E");
    EXPECT_STREQ(e->urls()->element(1), "http://h/b.wrl");
    ASSERT_NE(e->relativeDoc(), nullptr);
    // The first URL is relative, so the declaration keeps the document it was read from as the
    // base for it.
    EXPECT_STREQ(e->relativeDoc()->url(), "/tmp/worlds/w.wrl");
    EXPECT_EQ(e->exposedFieldType("level"), VrmlField::SFFLOAT);
    // Parsing does not load the type. The interface checked above comes from the declaration
    // alone, and that is enough for E { } to be read as a node.
    EXPECT_TRUE(e->isUnloadedExternProto());
    EXPECT_EQ(w.nodes.size(), 1);
  }
}

}  // namespace
