/*
 * Loads worlds from text, draws them through a viewer and measures the resulting pixels. A fixture
 * checks its context, show() draws a world into it, and the colour and run helpers then read the
 * back buffer, which swapBuffers() leaves in place by only finishing the drawing. The GL helpers
 * at the end act on the current context, so a live GlTestContext must exist when they are called.
 */
#include "GlTestSupport.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

void TestGLViewer::swapBuffers() {
  glFinish();
  ++swaps;
}

VrmlNodeTypeDecl* DrawNode::typeDecl() const {
  // One declaration serves all DrawNodes; nodes its creator makes have an empty function, which
  // render() skips.
  static VrmlNodeTypeDecl* t =
      (new VrmlNodeTypeDecl("Draw", [](VrmlScene*) -> VrmlNode* { return new DrawNode(nullptr); }))->retain();
  return t;
}

void DrawNode::render(Viewer* viewer, VrmlRenderState) {
  if (viewer && draw_) draw_(*viewer);
  setChangedFlag(false);
}

void addToRoot(VrmlScene& scene, VrmlNode* node) {
  VrmlMFNode nodes(1, &node);
  scene.root().addToScene(&scene, nullptr);
  scene.root().addChildren(nodes);
}

TextWorld::TextWorld(const std::string& vrml) {
  char path[] = "/tmp/lm_gl_world_XXXXXX.wrl";
  // The 4 is the length of ".wrl", which stays in place while the X's before it are replaced to
  // make a unique name.
  const int fd = mkstemps(path, 4);
  if (fd >= 0) close(fd);
  std::ofstream(path) << "#VRML V2.0 utf8\n" << vrml << "\n";
  scene_ = std::make_unique<VrmlScene>(path);
  scene_->open();
  // The scene opens the world by its path, so the file stays until open() has returned.
  std::remove(path);
}

VrmlNode* TextWorld::node(const char* defName) const { return scene_->findNodeByName(defName); }

void TextWorld::bind(const char* defName) {
  // A name the world doesn't define is passed over silently.
  if (VrmlNode* n = node(defName)) scene_->sendSetBind(n);
}

// A fatal failure here makes gtest skip the test body, so tests need no check of their own.
void GlWorldTest::SetUp() { ASSERT_TRUE(gl.ok()) << gl.error(); }

void GlWorldTest::TearDown() {
  for (const std::string& w : messages.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
}

std::unique_ptr<TestGLViewer> GlWorldTest::show(TextWorld& world) {
  auto v = std::make_unique<TestGLViewer>(&world.scene(), kSize, kSize);
  v->activate();
  if (world.node("SKY")) world.bind("SKY");
  v->redraw();
  v->redraw();
  return v;
}

::testing::AssertionResult colourNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected,
                                      int tolerance) {
  // The tolerance is inclusive: within 2 of 115, 113 to 117 pass.
  for (int k = 0; k < 3; ++k)
    if (std::abs(actual[k] - expected[k]) > tolerance)
      return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                           << ") is not (" << expected[0] << ", " << expected[1] << ", "
                                           << expected[2] << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

namespace {

std::array<int, 2> run(const GlTestContext& gl, bool alongRow, int fixed, const std::array<int, 3>& c) {
  const std::vector<unsigned char> f = gl.frame();
  const int n = alongRow ? gl.width() : gl.height();
  std::array<int, 2> r = {-1, -1};
  for (int i = 0; i < n; ++i) {
    const int x = alongRow ? i : fixed, y = alongRow ? fixed : i;
    // Rows run from the bottom: in a 200 pixel wide frame, x 100, y 73 starts at byte (73 * 200 +
    // 100) * 3 = 44100.
    const unsigned char* p = &f[(std::size_t(y) * gl.width() + x) * 3];
    if (p[0] == c[0] && p[1] == c[1] && p[2] == c[2]) {
      if (r[0] < 0) r[0] = i;
      // Moves on with every match, so a gap between the first and last match goes unnoticed.
      r[1] = i;
    }
  }
  return r;
}

}  // namespace

std::array<int, 2> runAlongRow(const GlTestContext& gl, int y, const std::array<int, 3>& c) {
  return run(gl, true, y, c);
}

std::array<int, 2> runAlongColumn(const GlTestContext& gl, int x, const std::array<int, 3>& c) {
  return run(gl, false, x, c);
}

std::array<int, 2> liveGlObjects() {
  // GL gives out names in rising order: all lie below the next ones.
  GLuint next = glGenLists(1);
  glDeleteLists(next, 1);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glDeleteTextures(1, &texture);
  // Lists and textures are numbered separately, so the higher probe bounds both: with 5 and 3,
  // names 1 to 4 are tested as each kind.
  next = std::max(next, texture);
  std::array<int, 2> n{};
  for (GLuint name = 1; name < next; ++name) {
    n[0] += glIsList(name) == GL_TRUE;
    // A texture name that was generated but never bound is not counted.
    n[1] += glIsTexture(name) == GL_TRUE;
  }
  return n;
}
