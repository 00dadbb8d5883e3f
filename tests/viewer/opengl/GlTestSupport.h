// What the renderer's tests share: a viewer on an off-screen context, a
// node that draws through a function, and worlds read from VRML text.
#ifndef LM_TESTS_VIEWER_OPENGL_GLTESTSUPPORT_H
#define LM_TESTS_VIEWER_OPENGL_GLTESTSUPPORT_H

#include "CapturedMessages.h"
#include "GlTestContext.h"
#include "viewer/opengl/ViewerOpenGL.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

// A ViewerOpenGL on a canvas of fixed size; swapping is glFinish, so the
// frame stays in the back buffer for the test to read.
class TestGLViewer : public ViewerOpenGL {
public:
  TestGLViewer(VrmlScene* scene, int width, int height) : ViewerOpenGL(scene), width_(width), height_(height) {}

  void requestRedraw() override { ++redrawRequests; }
  void canvasSize(int* width, int* height) const override {
    *width = width_;
    *height = height_;
  }
  void setCursorShape(int shape) override { cursor = shape; }
  void swapBuffers() override;
  void drawOverlay() override { ++overlays; }

  void setCanvasSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  using ViewerOpenGL::setPicking;

  int redrawRequests = 0;
  int swaps = 0;
  int overlays = 0;
  int cursor = 0;

private:
  int width_, height_;
};

// A child node whose render calls a function with the viewer and the pass
// being rendered; for driving the renderer without the node library.
class DrawNode : public VrmlNodeChild {
public:
  using Draw = std::function<void(Viewer& viewer)>;
  explicit DrawNode(Draw draw) : draw_(std::move(draw)) {}
  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override { return new DrawNode(*this); }
  void render(Viewer* viewer, VrmlRenderState state) override;

private:
  Draw draw_;
};

// Puts the node at the end of the world's root group.
void addToRoot(VrmlScene& scene, VrmlNode* node);

// A world read from VRML text and opened, which binds the first bindable
// node of each kind.
class TextWorld {
public:
  explicit TextWorld(const std::string& vrml);
  VrmlScene& scene() { return *scene_; }
  VrmlNode* node(const char* defName) const;
  // Sends set_bind TRUE to the DEF'd Background, Fog, NavigationInfo or
  // Viewpoint, as a route would.
  void bind(const char* defName);

private:
  std::unique_ptr<VrmlScene> scene_;
};

// A test that draws worlds into a square off-screen frame, kSize pixels a
// side, with the engine's messages captured; any GL error the renderer
// reported fails it.
class GlWorldTest : public ::testing::Test {
public:
  static constexpr int kSize = 200;

protected:
  void SetUp() override;
  void TearDown() override;
  // A viewer on the world, made active, its Background "SKY" bound when
  // there is one, after two frames.
  std::unique_ptr<TestGLViewer> show(TextWorld& world);

  CapturedMessages messages;
  GlTestContext gl{kSize, kSize};
};

// Components within tolerance of the expected colour.
::testing::AssertionResult colourNear(const std::array<int, 3>& actual, const std::array<int, 3>& expected,
                                      int tolerance = 0);

// The first and last index of the run of pixels of colour c along a row
// (y fixed) or a column (x fixed) of the frame; {-1, -1} when none.
std::array<int, 2> runAlongRow(const GlTestContext& gl, int y, const std::array<int, 3>& c);
std::array<int, 2> runAlongColumn(const GlTestContext& gl, int x, const std::array<int, 3>& c);

// The display lists and texture objects alive in the current context.
std::array<int, 2> liveGlObjects();

#endif
