#include "vrml/scene/VrmlScene.h"

#include "RecordingViewer.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/system/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

const std::string kData = LM_TEST_DATA_DIR;

std::string worldText(VrmlScene& w) {
  std::ostringstream os;
  w.write(os);
  return os.str();
}

// A temporary directory removed with everything in it.
struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/lmsceneXXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const char* name) const { return path + "/" + name; }
  std::string path;
};

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

TEST(Scene, NameAndVersion) {
  VrmlScene w;
  EXPECT_STREQ(w.getName(), "LMVRML");
  EXPECT_STREQ(w.getVersion(), "0.10.0");
}

// What the figure deleter of the test below does and saw.
struct ClosingFigures {
  VrmlScene* world = nullptr;
  RecordingViewer* first = nullptr;
  // The second figure lives here: the first one's deletion removes it and
  // makes a new figure of the world in its place in memory, as the
  // allocator may when a callback does the same.
  alignas(RecordingViewer) unsigned char place[sizeof(RecordingViewer)];
  RecordingViewer* made = nullptr;
  std::vector<Viewer*> deleted;
};
ClosingFigures gClosing;

TEST(Scene, TheLastCloseDeletesTheFiguresItHadAndNotOneACallbackMadeWhereARemovedOneWas) {
  VrmlScene w((kData + "/small.wrl").c_str());
  w.open();
  gClosing.world = &w;
  gClosing.first = new RecordingViewer(&w);
  new (gClosing.place) RecordingViewer(&w);
  VrmlScene::setFigureDeleter([](Viewer* v) {
    gClosing.deleted.push_back(v);
    if (v == gClosing.first) {
      std::launder(reinterpret_cast<RecordingViewer*>(gClosing.place))->~RecordingViewer();
      gClosing.made = new (gClosing.place) RecordingViewer(gClosing.world);
    }
    delete v;
  });
  w.close();
  VrmlScene::setFigureDeleter(nullptr);
  EXPECT_EQ(gClosing.deleted, std::vector<Viewer*>{gClosing.first});
  ASSERT_EQ(static_cast<void*>(gClosing.made), static_cast<void*>(gClosing.place));
  // The new figure stays, showing no world.
  EXPECT_EQ(gClosing.made->scene(), nullptr);
  EXPECT_TRUE(w.viewers().empty());
  gClosing.made->~RecordingViewer();
}

TEST(Scene, OpensAreCountedAndTheLastCloseUnloads) {
  VrmlScene w((kData + "/small.wrl").c_str());
  EXPECT_EQ(w.scope(), nullptr);  // created unopened: nothing read
  w.open();
  ASSERT_NE(w.findNodeByName("T"), nullptr);
  EXPECT_EQ(w.root().children().size(), 4);
  w.open();
  w.close();
  EXPECT_TRUE(w.isOpen());
  EXPECT_NE(w.findNodeByName("T"), nullptr);
  w.close();
  EXPECT_FALSE(w.isOpen());
  EXPECT_EQ(w.findNodeByName("T"), nullptr);
  EXPECT_EQ(w.root().children().size(), 0);
  EXPECT_TRUE(w.viewpoints().empty());
  w.close();
  EXPECT_EQ(w.openCount(), 0);
  // The document survives: the world opens again.
  w.open();
  EXPECT_NE(w.findNodeByName("P"), nullptr);
}

TEST(Scene, FailedOpensLeaveTheWorldClosedAndTryAgain) {
  TempDir dir;
  const std::string path = dir.file("later.wrl");
  VrmlScene w(path.c_str());
  try {
    w.open();
    FAIL() << "a missing file opened";
  } catch (const VrmlLoadingError& e) {
    EXPECT_EQ(std::string(e.message()), path + ": Can't open file for reading");
  }
  EXPECT_FALSE(w.isOpen());

  writeFile(path, "#VRML V2.0 utf8\nDEF G Group { }\n");
  w.open();
  EXPECT_NE(w.findNodeByName("G"), nullptr);

  VrmlScene broken((kData + "/broken.wrl").c_str());
  EXPECT_THROW(broken.open(), VrmlLoadingError);
  EXPECT_FALSE(broken.isOpen());
  EXPECT_EQ(broken.scope(), nullptr);
}

TEST(Scene, ViewpointRegistryKeepsDocumentOrderAndWraps) {
  VrmlScene w((kData + "/small.wrl").c_str());
  w.open();
  // Filled by the Viewpoints themselves as they join the world.
  VrmlNode* v1 = w.findNodeByName("V1");
  VrmlNode* v2 = w.findNodeByName("V2");
  ASSERT_EQ(w.viewpoints().size(), 2u);
  EXPECT_EQ(w.viewpointAt(0), v1);
  EXPECT_EQ(w.viewpointAt(2), nullptr);
  EXPECT_EQ(w.viewpointAfter(v2), v1);  // wraps
  EXPECT_EQ(w.viewpointBefore(v1), v2);
  EXPECT_EQ(w.viewpointAfter(nullptr), v1);
  EXPECT_EQ(w.viewpointBefore(nullptr), v2);
  EXPECT_EQ(w.indexOfViewpoint(v2), 1);
  EXPECT_EQ(w.findViewpointByDescription("Second"), v2);
  EXPECT_EQ(w.findViewpointByName("V1"), v1);
  EXPECT_EQ(w.findViewpointByDescription("Third"), nullptr);
  EXPECT_EQ(w.findViewpointByName(nullptr), nullptr);

  VrmlScene empty;
  EXPECT_EQ(empty.viewpointAfter(nullptr), nullptr);
  EXPECT_EQ(empty.viewpointBefore(nullptr), nullptr);
}

TEST(Scene, BindStacksKeepTheBoundNodeOnTop) {
  VrmlScene w((kData + "/small.wrl").c_str());
  w.open();
  VrmlNode* v1 = w.findNodeByName("V1");
  VrmlNode* v2 = w.findNodeByName("V2");
  VrmlBindStack& stack = w.viewpointStack();
  stack.bindNode(v1);
  stack.bindNode(v2);
  stack.bindNode(v1);  // moves to the front, once
  EXPECT_EQ(stack.nodes(), (std::list<VrmlNode*>{v1, v2}));
  stack.unbindNode(v1);
  EXPECT_EQ(stack.top(), v2);
  stack.unbindNode(v1);  // not there: no error
  EXPECT_EQ(stack.nodes().size(), 1u);
  w.close();
  EXPECT_TRUE(w.viewpointStack().empty());
}

TEST(Scene, TheActiveViewerRebindsItsViewpointAndHandsOverWhenItDetaches) {
  VrmlScene w((kData + "/small.wrl").c_str());
  w.open();
  auto* v1 = static_cast<VrmlNodeViewpoint*>(w.findNodeByName("V1"));
  auto* v2 = static_cast<VrmlNodeViewpoint*>(w.findNodeByName("V2"));
  auto a = std::make_unique<RecordingViewer>(&w);
  auto b = std::make_unique<RecordingViewer>(&w);
  RecordingViewer c(&w);
  EXPECT_EQ(w.activeViewer(), nullptr);

  // Activated, a viewer's Viewpoint is bound again: its bindTime is now.
  w.setTime(3);
  a->activate();
  EXPECT_EQ(w.activeViewer(), a.get());
  EXPECT_EQ(Viewer::currentViewer(), a.get());
  EXPECT_EQ(v1->bindTime().get(), 3.0);
  // A viewer that is not the active one goes to a Viewpoint without binding it.
  b->goToNextViewpoint();
  EXPECT_EQ(b->currentViewpoint(), v2);
  EXPECT_EQ(w.boundViewpoint(), v1);
  w.setTime(4);
  b->activate();
  EXPECT_EQ(w.boundViewpoint(), v2);
  EXPECT_EQ(v2->bindTime().get(), 4.0);
  EXPECT_EQ(a->currentViewpoint(), v1);  // only the active viewer follows

  // The active and current viewer goes: the first other one takes both.
  w.setTime(5);
  b.reset();
  EXPECT_EQ(w.activeViewer(), a.get());
  EXPECT_EQ(Viewer::currentViewer(), a.get());
  EXPECT_EQ(w.boundViewpoint(), v1);
  EXPECT_EQ(v1->bindTime().get(), 5.0);

  // The active one goes while another is current: the first other one
  // becomes the world's active viewer, the current one stays.
  auto d = std::make_unique<RecordingViewer>(&w);
  d->activate();
  w.setActiveViewer(a.get());
  a.reset();
  EXPECT_EQ(w.activeViewer(), &c);
  EXPECT_EQ(Viewer::currentViewer(), d.get());

  // The last one goes: none is active, and the kept display objects are
  // worth nothing.
  d.reset();
  w.setViewerObjectsExist(true);
  w.detachViewer(&c);
  EXPECT_EQ(w.activeViewer(), nullptr);
  EXPECT_FALSE(w.viewerObjectsExist());
}

TEST(Scene, SavedTextReadsBackToTheSameWorld) {
  TempDir dir;
  VrmlScene w((kData + "/small.wrl").c_str());
  w.open();
  const std::string saved = dir.file("saved.wrl");
  ASSERT_TRUE(w.save(saved.c_str()));
  const std::string first = worldText(w);
  EXPECT_EQ(first.rfind("#VRML V2.0 utf8\n\n", 0), 0u);
  EXPECT_NE(first.find("USE M"), std::string::npos);  // the shared material once
  EXPECT_NE(first.find("ROUTE P.value_changed TO T.set_translation\n"), std::string::npos);
  // A second write writes the shared node in full again.
  EXPECT_EQ(worldText(w), first);

  VrmlScene again(saved.c_str());
  again.open();
  EXPECT_EQ(worldText(again), first);
  EXPECT_FALSE(w.save((dir.path + "/no/such/dir/x.wrl").c_str()));
}

TEST(Scene, EmptyAndClosedWorldsWrite) {
  TempDir dir;
  const std::string path = dir.file("empty.wrl");
  writeFile(path, "#VRML V2.0 utf8\n");
  VrmlScene w(path.c_str());
  EXPECT_EQ(worldText(w), "#VRML V2.0 utf8\n\n\n");  // not open: no scope, still writes
  w.open();
  EXPECT_EQ(worldText(w), "#VRML V2.0 utf8\n\n\n");
  std::ostringstream chain;
  w.writeSimpleChain(chain);
  EXPECT_EQ(chain.str(), "#R#");
}

TEST(Scene, ReloadReadsTheFileAgainIntoANewScope) {
  TempDir dir;
  const std::string path = dir.file("w.wrl");
  writeFile(path, "#VRML V2.0 utf8\nDEF A Group { }\n");
  VrmlScene w(path.c_str());
  w.open();
  VrmlDefScope* before = w.scope();
  writeFile(path, "#VRML V2.0 utf8\nDEF B Group { }\n");
  EXPECT_TRUE(w.reload());
  EXPECT_NE(w.scope(), before);
  EXPECT_EQ(w.findNodeByName("A"), nullptr);
  EXPECT_NE(w.findNodeByName("B"), nullptr);

  // A reload that fails to parse leaves the world as it was.
  writeFile(path, "#VRML V2.0 utf8\nGroup {\n");
  EXPECT_FALSE(w.reload());
  EXPECT_NE(w.findNodeByName("B"), nullptr);
}

class DecliningSystem : public System {
public:
  bool openUrlExternally(const char* url, int, char**) override {
    asked = url;
    return false;
  }
  std::string asked;
};

TEST(Scene, UrlListsTryWorldsAndHandOtherUrlsOut) {
  TempDir dir;
  const std::string good = dir.file("good.wrl");
  writeFile(good, "#VRML V2.0 utf8\nDEF Entry Viewpoint { }\nDEF Other Viewpoint { }\n");
  VrmlScene w(good.c_str());
  w.open();

  DecliningSystem declining;
  System* saved = activeSystem;
  activeSystem = &declining;

  const char* htm[] = {"x.htm"};
  try {
    const VrmlMFString urls(1, htm);
    w.loadURL(&urls, nullptr);
    FAIL();
  } catch (const VrmlLoadingError& e) {
    EXPECT_EQ(std::string(e.message()), "x.htm: Could not handle URL");
  }
  EXPECT_EQ(declining.asked, "x.htm");

  // ".wrl" alone is no world name; "d/.wrl" is one and fails to read.
  const char* names[] = {".wrl", "d/.wrl"};
  try {
    const VrmlMFString urls(2, names);
    w.loadURL(&urls, nullptr);
    FAIL();
  } catch (const VrmlLoadingError& e) {
    EXPECT_EQ(std::string(e.message()), ".wrl: Could not handle URL");
  }

  // A failing world followed by a working one loads the second and binds the
  // fragment's node.
  const std::string second = dir.file("second.wrl");
  writeFile(second, "#VRML V2.0 utf8\nDEF First Viewpoint { }\nDEF Entry Viewpoint { }\n");
  const std::string withFragment = second + "#Entry";
  const char* list[] = {"missing.wrl", withFragment.c_str()};
  const VrmlMFString urls(2, list);
  w.loadURL(&urls, nullptr);
  EXPECT_NE(w.findNodeByName("First"), nullptr);
  EXPECT_STREQ(w.worldUrl(), withFragment.c_str());

  activeSystem = saved;
}

TEST(Scene, RemoveNodeTakesItOutOfEveryField) {
  VrmlScene w((kData + "/small.wrl").c_str());
  w.open();
  VrmlNode* m = w.findNodeByName("M");
  ASSERT_NE(m, nullptr);
  m->retain();  // keep it alive to look at
  w.removeNode(m);
  EXPECT_EQ(worldText(w).find("Material"), std::string::npos);
  m->release();

  // A bound viewpoint removed: the one below it is bound.
  VrmlNode* v2 = w.findNodeByName("V2");
  w.viewpointStack().bindNode(w.findNodeByName("V1"));
  w.viewpointStack().bindNode(v2);
  w.removeNode(v2);
  EXPECT_EQ(w.viewpointStack().top(), w.findNodeByName("V1"));
  EXPECT_EQ(w.findNodeByName("V2"), nullptr);
}

TEST(Scene, TextReadsIntoTheGivenScope) {
  VrmlScene world;  // scripts read text for a world that exists
  VrmlDefScope scope;
  std::unique_ptr<VrmlMFNode> nodes;
  try {
    nodes = VrmlScene::readText("DEF X Transform { } Group { }", &scope);
  } catch (const VrmlLoadingError& e) {
    FAIL() << e.message();
  }
  EXPECT_EQ(nodes->size(), 2);
  EXPECT_NE(scope.lookupDefNode("X"), nullptr);
  try {
    VrmlScene::readText(nullptr, &scope);
    FAIL();
  } catch (const VrmlLoadingError& e) {
    EXPECT_STREQ(e.message(), "No VRML string specified");
  }
}

TEST(Scene, AGroupingNodeBodySendsItsChangesOutOfItsInstance) {
  VrmlScene world;
  VrmlDefScope scope;
  std::unique_ptr<VrmlMFNode> nodes = VrmlScene::readText(
      "PROTO Thing [ exposedField SFVec3f where 0 0 0 ] { Transform { translation IS where } }\n"
      "DEF X Thing { }\n",
      &scope);
  VrmlNode* x = scope.lookupDefNode("X");
  ASSERT_NE(x, nullptr);
  const VrmlSFVec3f moved(1, 2, 3);
  x->eventIn(0.0, "set_where", &moved);
  const auto* where = dynamic_cast<const VrmlSFVec3f*>(x->fieldValue("where"));
  ASSERT_NE(where, nullptr);
  EXPECT_FLOAT_EQ(where->z(), 3.0f);
}

}  // namespace
