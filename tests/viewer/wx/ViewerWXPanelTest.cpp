// The navigation panel in a figure on the suite's display, with the panel
// file the build draws: clicks on its buttons and what each does, held
// buttons repeating with the poll, where presses go, what the overlay draws
// in each panel mode, and a figure whose panel file is missing or broken.
#include "viewer/wx/ViewerWX.h"

#include "host/WindowSystem.h"
#include "ManualClock.h"
#include "viewer/wx/ViewerGLCanvas.h"
#include "viewer/wx/ViewerWXIds.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace id = viewer_id;

namespace {

const std::string kResources = std::string(LM_BINARY_DIR) + "/resource/";
const std::string kWorld = std::string(LM_TEST_DATA_DIR) + "/panel-world.wrl";

class PanelHost : public ViewerWXHost {
public:
  void runFigureCallback(ViewerWX&, const char*) override {}
  void showHelp(const char* topic) override { topics.push_back(topic); }
  void closeFigure(ViewerWX& figure) override { figure.dispose(); }
  std::string resourceDirectory() const override { return directory; }
  void printWarning(const char* text) override { warnings.push_back(text); }

  std::string directory = kResources;
  std::vector<std::string> topics, warnings;
};

class ViewerWXPanelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(startWx()) << "needs a display"; }
  void SetUp() override {
    ViewerWX::setHost(&host_);
    world_ = std::make_unique<VrmlScene>(kWorld.c_str());
    world_->open();
  }
  void TearDown() override {
    for (ViewerWX* f : figures_) delete f;
    figures_.clear();
    ViewerWX::setHost(nullptr);
    pumpEvents();
  }

  ViewerWX* figure(int width = 600, int height = 300) {
    auto* f = new ViewerWX(world_.get(), wxPoint(20, 20), wxSize(width, height), ViewerWX::kHostFeatures);
    figures_.push_back(f);
    pumpEvents();
    f->activate();
    return f;
  }

  static void mouse(ViewerWX* f, wxEventType type, int x, int y, bool leftDown) {
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = leftDown;
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP)
      f->canvas()->OnMouseButton(e);
    else
      f->canvas()->OnMouseMotion(e);
  }
  // The canvas point in the middle of a button's rectangle.
  static wxPoint middle(ViewerWX* f, int button) {
    const xiPanel& p = f->navPanel();
    const xiButton* b = p.findButton(button);
    return wxPoint(p.originX() + int(b->x() + b->width() / 2), p.originY() + int(b->y() + b->height() / 2));
  }
  static void press(ViewerWX* f, int button) {
    const wxPoint at = middle(f, button);
    mouse(f, wxEVT_LEFT_DOWN, at.x, at.y, true);
  }
  static void release(ViewerWX* f, int button) {
    const wxPoint at = middle(f, button);
    mouse(f, wxEVT_LEFT_UP, at.x, at.y, false);
  }
  static void click(ViewerWX* f, int button) {
    press(f, button);
    release(f, button);
  }
  static bool same(const Vec3d& a, const Vec3d& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }
  static std::string viewpoint(const ViewerWX* f) {
    return f->currentViewpoint() ? f->currentViewpoint()->description().get() : "";
  }

  PanelHost host_;
  std::unique_ptr<VrmlScene> world_;
  std::vector<ViewerWX*> figures_;
};

TEST_F(ViewerWXPanelTest, EachButtonOfThePanelDoesItsAction) {
  ViewerWX* f = figure();
  ASSERT_FALSE(f->navPanel().empty());
  EXPECT_TRUE(host_.warnings.empty());
  xiPanel& panel = f->navPanel();

  const struct {
    int button, mode;
  } kModes[] = {{15, ViewerOpenGL::kNavWalk}, {16, ViewerOpenGL::kNavExamine}, {17, ViewerOpenGL::kNavFly}};
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.button);
    click(f, m.button);
    EXPECT_EQ(f->navigationMode(), m.mode);
    for (int b = 15; b <= 17; ++b) EXPECT_EQ(panel.findButton(b)->lit(), b == m.button);
  }

  const bool headlight = f->getToggle(ViewerWX::kHeadlight);
  click(f, 18);
  EXPECT_TRUE(f->getToggle(ViewerWX::kWireframe));
  EXPECT_TRUE(panel.findButton(18)->lit());
  click(f, 18);
  EXPECT_FALSE(f->getToggle(ViewerWX::kWireframe));
  EXPECT_FALSE(panel.findButton(18)->lit());
  click(f, 19);
  EXPECT_NE(f->getToggle(ViewerWX::kHeadlight), headlight);
  EXPECT_EQ(panel.findButton(19)->lit(), !headlight);

  click(f, 20);
  EXPECT_EQ(host_.topics, (std::vector<std::string>{"lm_viewer"}));

  ASSERT_EQ(viewpoint(f), "one");
  const struct {
    int button;
    const char* viewpoint;
  } kSteps[] = {{12, "two"}, {12, "three"}, {10, "two"}, {11, "one"}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.button);
    click(f, s.button);
    EXPECT_EQ(viewpoint(f), s.viewpoint);
  }

  // The last: the panel puts itself away, and the strip goes with it.
  const int frameHeight = f->GetSize().y;
  click(f, 9);
  pumpEvents();
  EXPECT_EQ(f->navPanelMode(), ViewerWX::kPanelNone);
  EXPECT_EQ(f->GetSize().y, frameHeight - ViewerWX::kHalfbarHeight);
}

TEST_F(ViewerWXPanelTest, HeldButtonsMoveTheCameraWithThePollAtMostOncePer25Milliseconds) {
  ManualClock clock;
  ViewerWX* f = figure();
  const double d = f->navigationSpeed();
  ASSERT_GT(d, 0);
  // Forward and sideways in the camera's own frame, and the turn (positive
  // to the left) of one repeat.
  const struct {
    int button;
    double forward, sideways;
    int turn;
  } kMoves[] = {{1, d, 0, 0},  {2, d, 0, 1},  {3, 0, 0, 1},  {4, -d, 0, 1},  {5, -d, 0, 0}, {6, -d, 0, -1},
                {7, 0, 0, -1}, {8, d, 0, -1}, {13, 0, -d, 0}, {14, 0, d, 0}};
  for (const auto& m : kMoves) {
    SCOPED_TRACE(m.button);
    f->resetCamera();
    const CameraState start = f->camera();
    press(f, m.button);  // the press itself moves nothing
    EXPECT_TRUE(same(f->camera().position(), start.position()));
    EXPECT_TRUE(same(f->camera().direction(), start.direction()));

    clock.now += 0.03;
    f->repeatPanelButtons();
    const CameraState once = f->camera();
    const Vec3d moved = once.position() - start.position();
    const Vec3d right = start.direction().cross(start.upVector());
    EXPECT_NEAR(moved.dot(start.direction()), m.forward, 1e-9);
    EXPECT_NEAR(moved.dot(right), m.sideways, 1e-9);
    const double turned = start.direction().cross(once.direction()).dot(start.upVector());
    EXPECT_EQ((turned > 1e-6) - (turned < -1e-6), m.turn);

    clock.now += 0.01;
    f->repeatPanelButtons();
    EXPECT_TRUE(same(f->camera().position(), once.position()));
    EXPECT_TRUE(same(f->camera().direction(), once.direction()));
    clock.now += 0.02;
    f->repeatPanelButtons();
    // The next repeat moves it again.
    EXPECT_FALSE(same(f->camera().position(), once.position()) && same(f->camera().direction(), once.direction()));

    // Released, it stays where it is.
    release(f, m.button);
    const CameraState after = f->camera();
    clock.now += 0.1;
    f->repeatPanelButtons();
    EXPECT_TRUE(same(f->camera().position(), after.position()));
    EXPECT_TRUE(same(f->camera().direction(), after.direction()));
  }
}

TEST_F(ViewerWXPanelTest, PressesGoToThePanelOnItsPictureAndInTheStrip) {
  ViewerWX* f = figure(600, 300);
  const int h = f->canvas()->GetClientSize().y;
  ASSERT_EQ(h, 300 + ViewerWX::kHalfbarHeight);
  // Above the strip, right of the panel's picture: the view's.
  mouse(f, wxEVT_LEFT_DOWN, 595, h - 40, true);
  EXPECT_FALSE(f->panelCapture());
  mouse(f, wxEVT_LEFT_UP, 595, h - 40, false);
  // The same column in the strip: the panel's, though nothing is drawn there.
  mouse(f, wxEVT_LEFT_DOWN, 595, h - 5, true);
  EXPECT_TRUE(f->panelCapture());
  mouse(f, wxEVT_LEFT_UP, 595, h - 5, false);
  EXPECT_FALSE(f->panelCapture());

  // On the arrow pad above the strip; sliding onto another key presses that
  // one, and leaving the canvas lets it go.
  press(f, 1);
  EXPECT_TRUE(f->panelCapture());
  EXPECT_TRUE(f->navPanel().findButton(1)->pressed());
  const wxPoint seven = middle(f, 7);
  mouse(f, wxEVT_MOTION, seven.x, seven.y, true);
  EXPECT_FALSE(f->navPanel().findButton(1)->pressed());
  EXPECT_TRUE(f->navPanel().findButton(7)->pressed());
  mouse(f, wxEVT_LEAVE_WINDOW, 700, seven.y, false);
  EXPECT_EQ(f->navPanel().pressedButton(), nullptr);
  EXPECT_TRUE(f->panelDirty());
}

// The canvas pixel at window point (x, y) from a buffer of the whole canvas
// read from GL (rows bottom-up, RGB).
struct Pixels {
  int width, height;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(size_t(height - 1 - y) * width + x) * 3]; }
};

// Draws the overlay alone over black and reads the whole canvas back.
Pixels overlayAlone(ViewerWX* f) {
  Pixels p{};
  f->canvasSize(&p.width, &p.height);
  p.rgb.resize(size_t(p.width) * p.height * 3);
  f->canvas()->makeCurrent();
  glViewport(0, 0, p.width, p.height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  f->drawOverlay();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
  return p;
}

// The colour of the panel's look at window point (x, y), as composed now.
std::vector<int> lookAt(ViewerWX* f, int x, int y) {
  xiPanel& panel = f->navPanel();
  const std::vector<uint8_t>& look = panel.composeImage();
  const int px = x - panel.originX(), row = int(panel.imageHeight()) - (y - panel.originY());
  const uint8_t* p = &look[(size_t(row) * panel.textureWidth() + px) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The window point in the middle of a button's look (two rows below its
// rectangle).
wxPoint lookMiddle(ViewerWX* f, int button) {
  const xiPanel& p = f->navPanel();
  const xiButton* b = p.findButton(button);
  return wxPoint(p.originX() + int(b->x() + b->width() / 2), p.originY() + int(b->y() + 2 + b->height() / 2));
}

TEST_F(ViewerWXPanelTest, TheOverlayDrawsTheStripInEveryFrameAndMakesTheTextureOnlyWhenTheLookChanged) {
  ViewerWX* f = figure(600, 300);
  wxPoint key;
  for (int mode : {ViewerWX::kPanelHalfbar, ViewerWX::kPanelBar}) {
    SCOPED_TRACE(mode);
    f->setNavPanelMode(mode);
    pumpEvents();
    key = lookMiddle(f, 1);
    // Twice: the second frame has nothing new to upload and still draws.
    overlayAlone(f);
    ASSERT_FALSE(f->panelDirty());
    const Pixels p = overlayAlone(f);
    const int s = f->stripHeight();
    // The strip, right of the picture: white at the bottom shading to grey,
    // and a light grey line on top.
    EXPECT_NEAR(p.at(598, p.height - 1)[0], 255, 3);
    EXPECT_EQ(p.at(598, p.height - s)[1], 204);
    EXPECT_NEAR(p.at(598, p.height - s / 2)[2], 255 * 0.8, 6);
    EXPECT_EQ(p.at(598, p.height - s - 1)[0], 0);  // the view is not the strip's
    const std::vector<int> normal = lookAt(f, key.x, key.y);
    EXPECT_EQ(normal[3], 255);
    EXPECT_EQ(std::vector<int>(p.at(key.x, key.y), p.at(key.x, key.y) + 3),
              std::vector<int>(normal.begin(), normal.begin() + 3));
  }

  // A look changed without the window knowing is not uploaded; once the
  // window is told, it is.
  f->navPanel().setLit(1, true);
  const std::vector<int> lit = lookAt(f, key.x, key.y);
  Pixels p = overlayAlone(f);
  EXPECT_NE(std::vector<int>(p.at(key.x, key.y), p.at(key.x, key.y) + 3),
            std::vector<int>(lit.begin(), lit.begin() + 3));
  f->setPanelDirty();
  p = overlayAlone(f);
  EXPECT_EQ(std::vector<int>(p.at(key.x, key.y), p.at(key.x, key.y) + 3),
            std::vector<int>(lit.begin(), lit.begin() + 3));

  // Without the panel nothing is drawn unless the zones are on: then the
  // side zones' lines, and in fly mode the centre ninth.
  f->setNavPanelMode(ViewerWX::kPanelNone);
  pumpEvents();
  p = overlayAlone(f);
  EXPECT_EQ(p.at(p.width / 12, p.height / 2)[0], 0);
  EXPECT_EQ(p.at(key.x, p.height - 5)[0], 0);
  wxCommandEvent zones(wxEVT_MENU, id::kNavZones);
  zones.SetInt(1);
  f->GetEventHandler()->ProcessEvent(zones);
  f->setNavigationMode(ViewerOpenGL::kNavFly);
  p = overlayAlone(f);
  EXPECT_EQ(p.at(p.width / 12, p.height / 2)[0], 204);
  EXPECT_EQ(p.at(11 * (p.width / 12), 10)[0], 204);
  EXPECT_EQ(p.at(p.width / 2, p.height - 1 - p.height / 3)[0], 204);  // the ninth's lower edge
  EXPECT_EQ(p.at(p.width / 2, p.height / 2)[0], 0);
}

TEST_F(ViewerWXPanelTest, CapturedFramesShowThePanelWhereItsModePutsIt) {
  ViewerWX* f = figure(600, 300);
  const wxPoint key = lookMiddle(f, 1);
  const unsigned char sky[3] = {0, 0, 255};
  const struct {
    int mode;
    const char* shows;  // "key", "half" (half the key over the sky) or "sky"
  } kModes[] = {{ViewerWX::kPanelOpaque, "key"},
                {ViewerWX::kPanelTranslucent, "half"},
                {ViewerWX::kPanelHalfbar, "key"},
                {ViewerWX::kPanelBar, "sky"},
                {ViewerWX::kPanelNone, "sky"}};
  for (const auto& m : kModes) {
    SCOPED_TRACE(m.mode);
    f->setNavPanelMode(m.mode);
    pumpEvents();
    int size = 0;
    f->captureImage(nullptr, &size, false);
    std::vector<unsigned char> view(size);
    ASSERT_EQ(f->captureImage(view.data(), &size, false), view.data());
    int w = 0, h = 0;
    f->canvasSize(&w, &h);
    const int viewHeight = h - f->stripHeight();
    ASSERT_EQ(size, w * viewHeight * 3);
    // The key's look where this mode places the picture.
    const wxPoint at = lookMiddle(f, 1);
    EXPECT_EQ(at.x, key.x);
    const int row = h - 1 - at.y - f->stripHeight();  // in the capture, bottom-up
    const std::vector<int> look = lookAt(f, at.x, at.y);
    if (std::string(m.shows) == "sky") {
      // Nothing of the panel in the view: every pixel of its bottom rows is sky.
      for (int r = 0; r < 60; ++r)
        for (int x = 0; x < w; x += 3) {
          const unsigned char* p = &view[(size_t(r) * w + x) * 3];
          ASSERT_TRUE(p[0] == sky[0] && p[1] == sky[1] && p[2] == sky[2]) << x << ", " << r;
        }
      continue;
    }
    ASSERT_GE(row, 0);
    ASSERT_LT(row, viewHeight);
    const unsigned char* p = &view[(size_t(row) * w + at.x) * 3];
    for (int c = 0; c < 3; ++c) {
      const double wanted = std::string(m.shows) == "key" ? look[c] : (look[c] + sky[c]) / 2.0;
      EXPECT_NEAR(p[c], wanted, 2) << "component " << c;
    }
  }
}

TEST_F(ViewerWXPanelTest, AMissingOrBrokenPanelFileWarnsOnceAndTheFigureWorksWithoutIt) {
  char dir[] = "/tmp/lmpanelresXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string broken = std::string(dir) + "/navpanel.dat";
  {
    std::ifstream in(kResources + "navpanel.dat", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 5000u);
    std::ofstream(broken, std::ios::binary).write(bytes.data(), 5000);
  }
  const struct {
    std::string directory;
    const char* warning;
  } kCases[] = {{"/nonexistent/", "Unable to open navigation panel image file."},
                {std::string(dir) + "/", "Invalid navigation panel image data."}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.directory);
    host_.directory = c.directory;
    host_.warnings.clear();
    ViewerWX* f = figure(600, 200);
    EXPECT_EQ(host_.warnings, (std::vector<std::string>{c.warning}));
    EXPECT_TRUE(f->navPanel().empty());
    const int h = f->canvas()->GetClientSize().y;
    mouse(f, wxEVT_LEFT_DOWN, 200, h - 5, true);
    mouse(f, wxEVT_LEFT_UP, 200, h - 5, false);
    const Pixels p = overlayAlone(f);
    EXPECT_NEAR(p.at(200, h - 1)[0], 255, 3);  // the strip still shows
    int size = 0;
    f->captureImage(nullptr, &size, false);
    EXPECT_EQ(size, 600 * 200 * 3);
  }
  std::remove(broken.c_str());
  rmdir(dir);
}

}  // namespace
