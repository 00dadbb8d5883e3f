/*
 * Checks how an EXTERNPROTO gets its type from a list of URLs, on disk and over HTTP. A test
 * parses a small world under a base path, so that relative URLs resolve beside it, then builds
 * instances found by DEF name and looks at cloned body nodes, field text, the event log or
 * captured messages. The URLs are read when an instance is first built, not when the world is
 * parsed, so the log is cleared and message capture started before built() is called. Both
 * fixtures install the test node types first, since the worlds and PROTO files need them to parse.
 */
#include "ParserTestNodes.h"

#include "../system/TestSupport.h"
#include "../system/WxTestEnvironment.h"
#include "vrml/fields/VrmlMFString.h"
#include "vrml/parser/VrmlExternProto.h"
#include "vrml/parser/VrmlNodeProto.h"
#include "vrml/system/Doc2.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

// Registered during static initialization, so googletest sets it up before the first test runs.
// googletest also takes ownership of the object, so nothing here deletes it.
testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new WxTestEnvironment);

using testsupport::HttpServer;
using testsupport::TempDir;
using testsupport::writeFile;

// Two PROTOs: the first one is what a URL without a fragment names.
const char* const kProtoFile =
    "#VRML V2.0 utf8\n"
    "PROTO First [ exposedField SFFloat level 5 ] { DEF B Background { level IS level } }\n"
    "PROTO Second [ exposedField SFFloat level 2 eventIn SFFloat set_fraction\n"
    "               eventOut SFFloat value_changed field MFFloat keys [ 1 2 3 ] ] {\n"
    "  DEF I ScalarInterpolator { set_fraction IS set_fraction value_changed IS value_changed\n"
    "                             key IS keys }\n"
    "  DEF B Background { level IS level }\n"
    "}\n";

// Finds an instance by DEF name and builds it by adding it to the scene with null for both
// arguments, which also loads its EXTERNPROTO. Returns null if the name is unknown or is not a
// PROTO instance; callers that dereference the result at once rely on the world having parsed.
VrmlNodeProto* built(const ParsedWorld& w, const char* name) {
  auto* p = dynamic_cast<VrmlNodeProto*>(w.def(name));
  if (p) p->addToScene(nullptr, nullptr);
  return p;
}

// Looks in the instance's own scope, where the clones of the body's DEF nodes live, not in the
// world's. Null stands for several failures at once: no instance, no scope, an unknown name or a
// node that is not a TestNode. An ASSERT_NE on the result therefore also checks that the type was
// loaded.
TestNode* clone(VrmlNodeProto* p, const char* name) {
  return p && p->instanceScope() ? dynamic_cast<TestNode*>(p->instanceScope()->lookupDefNode(name))
                                 : nullptr;
}

class ExternProtoFiles : public testing::Test {
protected:
  void SetUp() override {
    installParserTestTypes();
    writeFile(dir_.file("protos.wrl"), kProtoFile);
    // Ends with both braces open, so no complete PROTO comes out of it.
    writeFile(dir_.file("broken.wrl"), "PROTO Broken [ ] { Group { ");
    // An EXTERNPROTO whose body holds an instance of itself, through its own
    // file.
    writeFile(dir_.file("self.wrl"),
              "EXTERNPROTO Inner [ ] \"self.wrl#Outer\"\n"
              "PROTO Outer [ ] { Group { children Inner { } } }\n");
  }
  // Nothing is written at this path. It serves as the base against which "protos.wrl" and the like
  // are resolved.
  std::string world() const { return dir_.file("world.wrl"); }
  TempDir dir_;
};

TEST_F(ExternProtoFiles, AFragmentPicksThatProtoAndUnsetValuesTakeItsDefaults) {
  eventLog().clear();
  // The declaration leaves out keys, so the [1, 2, 3 ] found on the clone further down can come
  // only from the file's default.
  ParsedWorld w("EXTERNPROTO E [ exposedField SFFloat level eventIn SFFloat set_fraction\n"
                "                eventOut SFFloat value_changed ] \"protos.wrl#Second\"\n"
                "DEF X E { } DEF Y E { level 7 } DEF OUT ScalarInterpolator { }\n"
                "ROUTE X.value_changed TO OUT.set_fraction\n",
                world().c_str());
  VrmlNodeProto* x = built(w, "X");
  ASSERT_NE(clone(x, "I"), nullptr) << "the file was not read";
  // The URL is stored resolved against the world's path, with its fragment still on it.
  EXPECT_STREQ(x->typeDecl()->actualUrl(), dir_.file("protos.wrl#Second").c_str());
  EXPECT_FALSE(x->typeDecl()->isUnloadedExternProto());
  // Parsed before the file was read, never given a level: the loaded
  // type's default, not the declaration's empty one.
  EXPECT_EQ(fieldText(x, "level"), "2");
  EXPECT_EQ(fieldText(clone(x, "B"), "level"), "2");
  EXPECT_EQ(fieldText(clone(x, "I"), "key"), "[1, 2, 3 ]");
  VrmlNodeProto* y = built(w, "Y");
  // Y's own 7 beats the file's default of 2 and reaches the clone through level IS level.
  EXPECT_EQ(fieldText(clone(y, "B"), "level"), "7");

  const VrmlSFFloat f(0.5f);
  x->eventIn(1.0, "set_fraction", &f);
  const std::vector<std::string> expected = {"I.set_fraction=0.5", "OUT.set_fraction=0.5"};
  EXPECT_EQ(eventLog(), expected);
}

// An instance inside another PROTO's body is never built; once the file
// is read it too reads and writes as the file's defaults say.
TEST_F(ExternProtoFiles, UnbuiltInstancesFollowTheLoadedDefaults) {
  ParsedWorld w("EXTERNPROTO E [ exposedField SFFloat level ] \"protos.wrl#Second\"\n"
                "PROTO Outer [ ] { DEF Z E { } } DEF X E { }\n",
                world().c_str());
  // Building X is what loads the type, which Z shares.
  ASSERT_NE(clone(built(w, "X"), "I"), nullptr) << "the file was not read";
  const VrmlMFNode* body = w.scope.lookupType("Outer")->implementation();
  ASSERT_NE(body, nullptr);
  VrmlNode* z = body->element(0);
  EXPECT_EQ(fieldText(z, "level"), "2");
  // Z never got a level of its own, so writing it must not turn the inherited 2 into an explicit
  // value.
  std::ostringstream text;
  z->printNode(text, 0);
  EXPECT_EQ(text.str().find("level"), std::string::npos) << text.str();
}

TEST_F(ExternProtoFiles, TheFirstUrlThatGivesATypeWins) {
  CapturedMessages messages;
  // Three URLs fail in different ways before one works: no such file, a file that does not parse,
  // and a readable file without a PROTO named Group. Group is a node type the parser knows, so a
  // fragment has to match a PROTO of the file itself. The last URL has no fragment and gives
  // First, hence level 5.
  ParsedWorld w("EXTERNPROTO E [ exposedField SFFloat level ]\n"
                "  \"missing.wrl\" \"broken.wrl\" \"protos.wrl#Group\" \"protos.wrl\"\n"
                "DEF X E { }\n",
                world().c_str());
  VrmlNodeProto* x = built(w, "X");
  ASSERT_NE(clone(x, "B"), nullptr);
  EXPECT_EQ(fieldText(x, "level"), "5");
  EXPECT_STREQ(x->typeDecl()->actualUrl(), dir_.file("protos.wrl").c_str());
  // The broken file's parse error was reported with its place.
  EXPECT_TRUE(messages.warned("Could not read URL 'missing.wrl': " + dir_.file("missing.wrl") +
                              ": Can't open file for reading"));
  EXPECT_TRUE(messages.warned("Could not read URL 'broken.wrl': "));
  EXPECT_TRUE(messages.warned("broken.wrl, line 1: Unexpected end of file"));
  EXPECT_TRUE(messages.debugged("Trying to read EXTERNPROTO from url 'protos.wrl#Group'"));
}

// A file that breaks after a complete PROTO still gives that PROTO.
TEST_F(ExternProtoFiles, APrototypeReadBeforeAParseErrorIsStillFound) {
  writeFile(dir_.file("half.wrl"), "PROTO Half [ exposedField SFFloat level 4 ]\n"
                                   "  { Background { level IS level } }\nGroup { ");
  CapturedMessages messages;
  ParsedWorld w("EXTERNPROTO E [ exposedField SFFloat level ] \"half.wrl\" DEF X E { }\n",
                world().c_str());
  VrmlNodeProto* x = built(w, "X");
  // The parse error is reported even though this URL ends up supplying the type.
  EXPECT_TRUE(messages.warned("Could not read URL 'half.wrl'"));
  EXPECT_EQ(x->implementationNodes()->size(), 1);
  EXPECT_EQ(fieldText(x, "level"), "4");
}

TEST_F(ExternProtoFiles, OnlyTheFirstUrlsAreTried) {
  CapturedMessages messages;
  std::string text = "EXTERNPROTO E [ exposedField SFFloat level ]";
  // Fills the whole limit with missing files, so the one readable URL comes just after it and must
  // not be reached. The message below spells out 16 of 17 and has to change along with the
  // constant.
  for (int i = 0; i < kMaxExternProtoUrls; ++i) text += " \"missing" + std::to_string(i) + ".wrl\"";
  text += " \"protos.wrl\"\nDEF X E { }\n";
  ParsedWorld w(text, world().c_str());
  VrmlNodeProto* x = built(w, "X");
  EXPECT_EQ(x->implementationNodes()->size(), 0);
  EXPECT_TRUE(messages.warned("only the first 16 of 17 URLs are tried"));
}

TEST_F(ExternProtoFiles, AnUnreadableTypeLeavesEmptyInstances) {
  CapturedMessages messages;
  ParsedWorld w("EXTERNPROTO E [ exposedField SFFloat level ] \"missing.wrl\" \"protos.wrl#Nope\"\n"
                "DEF X E { } DEF Y E { }\n",
                world().c_str());
  VrmlNodeProto* x = built(w, "X");
  EXPECT_TRUE(messages.warned("Couldn't read EXTERNPROTO E"));
  // A failed load still leaves the instance built: its body is an empty list, not null, and there
  // is no bounding volume.
  EXPECT_TRUE(x->isInstantiated());
  EXPECT_EQ(x->implementationNodes()->size(), 0);
  EXPECT_EQ(x->getBVolume(), nullptr);
  const VrmlSFFloat f(3.0f);
  x->eventIn(0, "set_level", &f);  // the generic eventIn stores it
  EXPECT_EQ(fieldText(x, "level"), "3");
  // Not read again for the next instance.
  messages.warnings.clear();
  // Y has the same type as X, and the type remembers the failure. The warnings were cleared so
  // that a second attempt would show.
  built(w, "Y");
  EXPECT_FALSE(messages.warned("Couldn't read EXTERNPROTO"));
}

TEST_F(ExternProtoFiles, AFileThatInstancesItselfStops) {
  CapturedMessages messages;
  ParsedWorld w("EXTERNPROTO O [ ] \"self.wrl#Outer\" DEF X O { }\n", world().c_str());
  // Building X clones a Group whose child is an Inner, and Inner names self.wrl#Outer again. That
  // child must end up built but empty, which stops the nesting after one level.
  VrmlNodeProto* x = built(w, "X");
  ASSERT_EQ(x->implementationNodes()->size(), 1);
  TestNode* group = dynamic_cast<TestNode*>(x->implementationNodes()->element(0));
  ASSERT_NE(group, nullptr);
  auto* inner = dynamic_cast<VrmlNodeProto*>(group->child(0));
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(inner->isInstantiated());
  EXPECT_EQ(inner->implementationNodes()->size(), 0);
  EXPECT_TRUE(messages.warned("names a file whose PROTO is being built"));
}

TEST_F(ExternProtoFiles, LoadingKeepsTheFileScopeAliveWithTheType) {
  const char* urls[] = {"protos.wrl#Second"};
  const Doc2 base(world().c_str());
  VrmlNodeTypeDecl* e = new VrmlNodeTypeDecl("E");
  // This reference is given back by release() on the last line; until then it keeps the type
  // alive.
  e->retain();
  e->setUrls(std::make_unique<VrmlMFString>(1, urls), &base);
  e->loadExternProto();
  ASSERT_NE(e->scope(), nullptr);
  // The body's scope still has the file's scope above it.
  ASSERT_NE(e->scope()->parent(), nullptr);
  // Second's body does not use First, so finding it shows that the file's scope itself is still
  // there, not just what the body needs.
  EXPECT_NE(e->scope()->parent()->lookupLocalType("First"), nullptr);
  e->release();
}

class ExternProtoHttp : public testing::Test {
protected:
  // The directory and server are shared by the whole suite, as no test changes them.
  static void SetUpTestSuite() {
    root_ = new TempDir;
    writeFile(root_->file("protos.wrl"), kProtoFile);
    server_ = new HttpServer(root_->path());
  }
  static void TearDownTestSuite() {
    // The server goes before the directory it serves from.
    delete server_;
    delete root_;
    server_ = nullptr;
    root_ = nullptr;
  }
  void SetUp() override {
    installParserTestTypes();
    // Port 0 marks a server that did not start. A fatal failure in SetUp() makes googletest skip
    // the test body, so no test runs without a server.
    ASSERT_NE(server_->port(), 0) << "the test HTTP server did not start";
  }
  static TempDir* root_;
  static HttpServer* server_;
};

TempDir* ExternProtoHttp::root_ = nullptr;
HttpServer* ExternProtoHttp::server_ = nullptr;

TEST_F(ExternProtoHttp, ATypeIsReadOverHttpRelativeToTheWorld) {
  eventLog().clear();
  const std::string worldUrl = server_->url("world.wrl");
  ParsedWorld w("EXTERNPROTO E [ eventIn SFFloat set_fraction field MFFloat keys ] \"protos.wrl#Second\"\n"
                "DEF X E { keys [ 9 ] }\n",
                worldUrl.c_str());
  VrmlNodeProto* x = built(w, "X");
  ASSERT_NE(clone(x, "I"), nullptr) << "not read over HTTP";
  EXPECT_STREQ(x->typeDecl()->actualUrl(), server_->url("protos.wrl#Second").c_str());
  // X's own keys replace the file's 1 2 3. A list of one value is written without brackets.
  EXPECT_EQ(fieldText(clone(x, "I"), "key"), "9");
  const VrmlSFFloat f(0.25f);
  x->eventIn(0, "set_fraction", &f);
  // One entry, not two as in the file-based test: this world has no ROUTE leading on from X.
  ASSERT_EQ(eventLog().size(), 1u);
  EXPECT_EQ(eventLog()[0], "I.set_fraction=0.25");
}

TEST_F(ExternProtoHttp, AMissingDocumentFallsToTheNextUrl) {
  // The first URL is relative and the server has no such document. The second is absolute and
  // without a fragment, so it gives First and its level of 5.
  ParsedWorld w("EXTERNPROTO E [ exposedField SFFloat level ] \"nothere.wrl\" \"" +
                    server_->url("protos.wrl") + "\"\nDEF X E { }\n",
                server_->url("world.wrl").c_str());
  VrmlNodeProto* x = built(w, "X");
  ASSERT_NE(clone(x, "B"), nullptr);
  EXPECT_EQ(fieldText(x, "level"), "5");
}

}  // namespace
