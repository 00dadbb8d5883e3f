// Inline: worlds opened from files that inline others, from the disk and
// over a loopback HTTP server.
#include "CapturedMessages.h"
#include "TestSupport.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/grouping/VrmlNodeInline.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/scene/VrmlScene.h"
#include "WxTestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using testsupport::TempDir;

namespace {

testing::Environment* const kWx = testing::AddGlobalTestEnvironment(new WxTestEnvironment);

using Files = std::vector<std::pair<std::string, std::string>>;

// Writes the files (name, VRML body) into a fresh directory, sub-folders
// made as needed.
void writeFiles(const TempDir& dir, const Files& files) {
  for (const auto& [name, body] : files) {
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
      mkdir(dir.file(name.substr(0, slash)).c_str(), 0700);
    testsupport::writeFile(dir.file(name), "#VRML V2.0 utf8\n" + body + "\n");
  }
}

// The world in dir's main.wrl, opened.
struct OpenWorld {
  explicit OpenWorld(const TempDir& dir) : scene(dir.file("main.wrl").c_str()) { scene.open(); }
  VrmlNodeInline* inlineNamed(const char* name) const { return dynamic_cast<VrmlNodeInline*>(scene.findNodeByName(name)); }
  std::string text() {
    std::ostringstream s;
    scene.write(s);
    return s.str();
  }
  VrmlScene scene;
};

int countContaining(const std::vector<std::string>& texts, const std::string& part) {
  return int(std::count_if(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; }));
}

// The first child of a group that is an Inline, or null.
VrmlNodeInline* firstInlineChild(const VrmlNodeGroup& g) {
  for (int i = 0; i < g.children().size(); ++i)
    if (auto* in = dynamic_cast<VrmlNodeInline*>(g.children().element(i))) return in;
  return nullptr;
}

TEST(Inline, ShowsTheFirstUrlThatReadsInAScopeOfItsOwn) {
  TempDir dir;
  writeFiles(dir, {
      {"main.wrl", "DEF IN Inline { url [\"bad.wrl\" \"sub/good.wrl\"] bboxSize 2 2 2 }\n"
                   "DEF Outer Group { children USE IN }"},
      {"bad.wrl", "NoSuchNode { }"},
      // Its own Inline is relative to sub/, its route lives in its scope.
      {"sub/good.wrl", "DEF Inner Transform { children Inline { url \"deeper.wrl\" } }\n"
                       "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 2 4 6] }\n"
                       "ROUTE P.value_changed TO Inner.set_translation"},
      {"sub/deeper.wrl", "DEF Deep Group { }"},
  });
  CapturedMessages messages;
  OpenWorld w(dir);
  VrmlNodeInline* in = w.inlineNamed("IN");
  ASSERT_NE(in, nullptr);

  EXPECT_EQ(countContaining(messages.warnings, "Could not load Inline URL: "), 1);
  EXPECT_TRUE(messages.warned("bad.wrl"));
  EXPECT_FALSE(messages.warned("Could not load Inline '"));

  // The file's names are the Inline's, not the world's.
  EXPECT_EQ(w.scene.findNodeByName("Inner"), nullptr);
  ASSERT_NE(in->contentScope(), nullptr);
  auto* inner = dynamic_cast<VrmlNodeTransform*>(in->contentScope()->lookupDefNode("Inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(in->contentUrl(), dir.file("sub/good.wrl"));
  const VrmlSFFloat half(0.5f);
  in->contentScope()->lookupDefNode("P")->eventIn(1.0, "set_fraction", &half);
  EXPECT_EQ(inner->translation().y(), 2.0f);

  // The inlined file's own Inline is read relative to that file.
  EXPECT_EQ(inner->relativeUrl(), dir.file("sub/good.wrl"));
  VrmlNodeInline* deeper = firstInlineChild(*inner);
  ASSERT_NE(deeper, nullptr);
  EXPECT_EQ(deeper->contentUrl(), dir.file("sub/deeper.wrl"));
  ASSERT_NE(deeper->contentScope(), nullptr);
  EXPECT_NE(deeper->contentScope()->lookupDefNode("Deep"), nullptr);

  // Written as the reference, never as the content; the second use of the
  // same node refers to it.
  const std::string text = w.text();
  EXPECT_NE(text.find("DEF IN Inline {\n  bboxSize 2 2 2\n  url [\"bad.wrl\" \"sub/good.wrl\" ]\n}"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("children USE IN"), std::string::npos) << text;
  EXPECT_EQ(text.find("Inner"), std::string::npos) << text;

  // A new url is written but loads nothing.
  const char* other = "other.wrl";
  const VrmlMFString url(1, &other);
  in->eventIn(2.0, "set_url", &url);
  EXPECT_EQ(in->contentScope()->lookupDefNode("Inner"), inner);
  EXPECT_NE(w.text().find("url \"other.wrl\""), std::string::npos);
}

TEST(Inline, AUrlThatReadsEndsTheWalk) {
  TempDir dir;
  writeFiles(dir, {{"main.wrl", "DEF IN Inline { url [\"good.wrl\" \"bad.wrl\"] }"},
                   {"good.wrl", "DEF G Group { }"},
                   {"bad.wrl", "NoSuchNode { }"}});
  CapturedMessages messages;
  OpenWorld w(dir);
  EXPECT_TRUE(messages.warnings.empty());
  EXPECT_EQ(countContaining(messages.debug, "Trying to read url '"), 1);
  EXPECT_TRUE(messages.debugged("Trying to read url 'good.wrl' (relative " + dir.file("main.wrl") + ")"));
  EXPECT_NE(w.inlineNamed("IN")->contentScope()->lookupDefNode("G"), nullptr);
}

TEST(Inline, WhenNoUrlReadsTheWorldStillOpens) {
  TempDir dir;
  writeFiles(dir, {{"main.wrl", "DEF IN Inline { url [\"missing.wrl\" \"bad.wrl\"] } DEF After Group { }"},
                   {"bad.wrl", "Group { children [ }"}});
  CapturedMessages messages;
  OpenWorld w(dir);
  EXPECT_EQ(countContaining(messages.warnings, "Could not load Inline URL: "), 2);
  // The summary is the last warning, as the text stands (no line end).
  ASSERT_FALSE(messages.warnings.empty());
  EXPECT_EQ(messages.warnings.back(), "Could not load Inline 'missing.wrl' (relative '" + dir.file("main.wrl") + "')");
  VrmlNodeInline* in = w.inlineNamed("IN");
  EXPECT_TRUE(in->loaded());
  EXPECT_EQ(in->children().size(), 0);
  EXPECT_EQ(in->contentScope(), nullptr);
  EXPECT_NE(w.scene.findNodeByName("After"), nullptr);
  // Never tried again.
  messages.warnings.clear();
  in->markChanged();
  EXPECT_TRUE(messages.warnings.empty());
}

TEST(Inline, AUrlGivenWhileAChildCountsAsChangedLoadsOnce) {
  // Until the world's first render its textures count as changed, and so
  // does the Inline that holds one.
  TempDir dir;
  writeFiles(dir, {{"main.wrl",
                    "DEF IN Inline { children Shape { appearance Appearance { "
                    "texture PixelTexture { image 1 1 1 0xFF } } } }"},
                   {"good.wrl", "DEF G Group { }"}});
  CapturedMessages messages;
  OpenWorld w(dir);
  VrmlNodeInline* in = w.inlineNamed("IN");
  ASSERT_TRUE(in->isChanged());
  ASSERT_FALSE(in->loaded());

  const char* good = "good.wrl";
  const VrmlMFString url(1, &good);
  in->eventIn(1.0, "set_url", &url);
  ASSERT_NE(in->contentScope(), nullptr);
  EXPECT_NE(in->contentScope()->lookupDefNode("G"), nullptr);
  in->markChanged();
  EXPECT_EQ(countContaining(messages.debug, "Trying to read url '"), 1);
}

TEST(Inline, AFileIsNeverReadInsideItself) {
  // The depth of Inlines whose content was read below main.wrl's IN.
  const struct {
    const char* what;
    Files files;
    int depth;
  } kCases[] = {
      {"the world's own file", {{"main.wrl", "DEF IN Inline { url \"main.wrl\" }"}}, 0},
      {"a file inlining itself",
       {{"main.wrl", "DEF IN Inline { url \"a.wrl\" }"}, {"a.wrl", "Inline { url \"a.wrl\" }"}}, 1},
      {"two files inlining each other",
       {{"main.wrl", "DEF IN Inline { url \"a.wrl\" }"},
        {"a.wrl", "Inline { url \"b.wrl\" }"},
        {"b.wrl", "Inline { url \"a.wrl\" }"}},
       2},
      // Each level names the same file by a longer path: only the nesting
      // limit stops it.
      {"a file inlining itself by ever new names",
       {{"main.wrl", "DEF IN Inline { url \"a.wrl\" }"},
        {"x/keep.wrl", ""},
        {"a.wrl", "Inline { url \"x/../a.wrl\" }"}},
       VrmlNodeInline::kMaxNesting},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFiles(dir, c.files);
    CapturedMessages messages;
    OpenWorld w(dir);
    EXPECT_EQ(countContaining(messages.warnings, "Could not load Inline '"), 1);
    EXPECT_EQ(countContaining(messages.warnings, "Could not load Inline URL: "), 0);
    int depth = 0;
    for (VrmlNodeInline* in = w.inlineNamed("IN"); in && in->contentScope(); in = firstInlineChild(*in)) ++depth;
    EXPECT_EQ(depth, c.depth);
  }
}

TEST(Inline, LoadsOverHttpAndResolvesItsOwnUrlsThere) {
  TempDir served;
  writeFiles(served, {{"dir/w.wrl", "DEF W Group { children Inline { url \"sub/b.wrl\" } }"},
                      {"dir/sub/b.wrl", "DEF B Group { }"}});
  testsupport::HttpServer server(served.path());
  ASSERT_NE(server.port(), 0) << "the test HTTP server did not start";
  // Downloaded copies go to a directory of the test, so that one left behind
  // is seen.
  TempDir downloads;
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string keptTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", downloads.path().c_str(), 1);
  {
    TempDir dir;
    writeFiles(dir, {{"main.wrl", "DEF IN Inline { url \"" + server.url("dir/w.wrl") + "\" }"}});
    CapturedMessages messages;
    OpenWorld w(dir);
    EXPECT_TRUE(messages.warnings.empty());
    VrmlNodeInline* in = w.inlineNamed("IN");
    ASSERT_NE(in->contentScope(), nullptr);
    auto* group = dynamic_cast<VrmlNodeGroup*>(in->contentScope()->lookupDefNode("W"));
    ASSERT_NE(group, nullptr);
    VrmlNodeInline* nested = firstInlineChild(*group);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->contentUrl(), server.url("dir/sub/b.wrl"));
    ASSERT_NE(nested->contentScope(), nullptr);
    EXPECT_NE(nested->contentScope()->lookupDefNode("B"), nullptr);
  }
  EXPECT_TRUE(downloads.entries().empty());
  if (oldTmp)
    setenv("TMPDIR", keptTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

}  // namespace
