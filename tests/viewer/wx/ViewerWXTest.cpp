// The figure window and its GL canvas on a real display (the suite runs
// under a virtual X server without a window manager): construction by the
// feature bits, the view rectangle through every relayout, the simulation
// controls, keyboard navigation, capture and shared GL objects.
#include "viewer/wx/ViewerWX.h"

#include "ScriptedDialogs.h"
#include "tests/viewer/opengl/GlTestSupport.h"
#include "host/WindowSystem.h"
#include "viewer/wx/CreateViewpointDialog.h"
#include "viewer/wx/RecordSettingsDialog.h"
#include "viewer/wx/ViewerGLCanvas.h"
#include "viewer/wx/ViewerWXIds.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace id = viewer_id;

namespace {

// A world file written for one test.
class WorldFile {
public:
  // The template ends in six X characters and a suffix of four, ".wrl", which is the 4 given to
  // mkstemps. It needs a writable array, as it puts the chosen name there and creates the file, so
  // two worlds of one test get different paths. The descriptor is closed at once, since the text
  // is written by name.
  explicit WorldFile(const std::string& body) {
    char name[] = "/tmp/lmviewerwxXXXXXX.wrl";
    const int fd = mkstemps(name, 4);
    close(fd);
    path_ = name;
    // The stream is a temporary, so it is flushed and closed by the end of this statement and the
    // file is complete before a scene opens it.
    std::ofstream(path_) << "#VRML V2.0 utf8\n" << body;
  }
  // The result is ignored, so a test may remove the file itself beforehand, as the reload test
  // does.
  ~WorldFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  // Opening the stream truncates the file, so the new body replaces the old one under the same
  // path and a reload of the world finds it there. The object itself does not change, hence const.
  void rewrite(const std::string& body) const { std::ofstream(path_) << "#VRML V2.0 utf8\n" << body; }

private:
  std::string path_;
};

// Owns what a test opens. Figures are plain pointers because some leave before the test ends: a
// test that deletes a figure, or lets the window system delete it, must take it out of figures_
// first, or TearDown deletes it a second time. Worlds have to outlive the figures that show them.
class ViewerWXTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(startWx()) << "needs a display"; }

  // The scene stays owned by worlds_, and its address holds when the vector grows, because only
  // the unique_ptr moves. The world's file is files_.back() until the next world is opened.
  VrmlScene* openWorld(const std::string& body) {
    files_.push_back(std::make_unique<WorldFile>(body));
    worlds_.push_back(std::make_unique<VrmlScene>(files_.back()->path().c_str()));
    worlds_.back()->open();
    return worlds_.back().get();
  }
  // The position and size are meant for the view, not for the frame around it: a figure made with
  // 640 by 480 has a view of 640 by 480, and the frame is larger by its bars and strip. The events
  // are pumped so that the window is laid out before a test measures it.
  ViewerWX* figure(VrmlScene* world, int x, int y, int w, int h, int features = ViewerWX::kHostFeatures) {
    auto* f = new ViewerWX(world, wxPoint(x, y), wxSize(w, h), features);
    figures_.push_back(f);
    pumpEvents();
    return f;
  }
  // Runs before the fixture's members are destroyed, so the worlds are still there while their
  // figures are deleted. The last pump handles the events the deletions leave behind, so that they
  // do not reach the next test.
  void TearDown() override {
    ViewerWX::setHost(nullptr);  // a test's host may be gone
    for (ViewerWX* f : figures_) delete f;
    figures_.clear();
    pumpEvents();
  }

  // In screen coordinates and without the navigation strip, which takes up a part of the canvas.
  // The height can come out as zero or less when the canvas is no taller than its strip.
  static wxRect viewRect(const ViewerWX* f) {
    int x, y, w, h;
    f->getCanvasScreenRect(&x, &y, &w, &h);
    return wxRect(x, y, w, h);
  }
  // Separators become "-", and GetItemLabelText drops mnemonics and shortcuts, so a whole menu can
  // be compared with one list of plain words.
  static std::vector<std::string> menuLabels(wxMenu* menu) {
    std::vector<std::string> out;
    for (const wxMenuItem* item : menu->GetMenuItems())
      out.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
    return out;
  }
  // The event goes straight to the frame's handler and is finished when this returns. The enabled
  // state of the menu item plays no part, so a command can be tried in a state in which its item
  // is greyed out.
  static void command(ViewerWX* f, int item, int checked = 0) {
    wxCommandEvent e(wxEVT_MENU, item);
    // For check items this is the state the user has just chosen; the menu item itself is not
    // toggled by a made-up event.
    e.SetInt(checked);
    f->GetEventHandler()->ProcessEvent(e);
  }
  // Calls the canvas handlers directly, so neither the keyboard focus nor the window system has a
  // say. A press without its release leaves the key held, as an automatically repeating key does.
  static void key(ViewerWX* f, int code, bool down = true, bool shift = false, bool alt = false) {
    wxKeyEvent e(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
    e.m_keyCode = code;
    e.m_shiftDown = shift;
    e.m_altDown = alt;
    if (down)
      f->canvas()->OnKeyDown(e);
    else
      f->canvas()->OnKeyUp(e);
  }

  // Members are destroyed in reverse order, so the scenes go before the files they were read from.
  std::vector<std::unique_ptr<WorldFile>> files_;
  std::vector<std::unique_ptr<VrmlScene>> worlds_;
  std::vector<ViewerWX*> figures_;
};

// Covers the three kinds of label: a plain description, none at all, and one with an ampersand, a
// tab and the text of a shortcut, which a menu would otherwise interpret.
const char kThreeViewpoints[] =
    "DEF N NavigationInfo { type [ \"EXAMINE\" \"ANY\" ] }\n"
    "DEF V1 Viewpoint { description \"A\" }\n"
    "DEF V2 Viewpoint { }\n"
    "DEF V3 Viewpoint { description \"C&\tCtrl+Q\" }\n";

// Shows one world in two figures, one with the host features and one without, to tell what depends
// on the feature bits from what a figure has in any case.
TEST_F(ViewerWXTest, HostFiguresBuildTheirWindowFromTheWorldAndTheFeatureBits) {
  VrmlScene* world = openWorld(kThreeViewpoints);
  ViewerWX* f = figure(world, 100, 100, 640, 480);

  EXPECT_EQ(f->GetTitle(), "Lumora");
  EXPECT_EQ(f->GetName(), "frame");
  EXPECT_EQ(viewRect(f), wxRect(100, 100, 640, 480));
  // The strip is drawn inside the canvas, so the canvas is taller than the view by the strip's
  // height.
  EXPECT_EQ(f->canvas()->GetClientSize().y, 480 + ViewerWX::kHalfbarHeight);
  EXPECT_EQ(f->navPanelMode(), ViewerWX::kPanelHalfbar);
  EXPECT_EQ(f->navigationMode(), ViewerOpenGL::kNavExamine);  // from the NavigationInfo
  EXPECT_EQ(f->statusBar()->GetStatusText(2), "Examine");
  EXPECT_EQ(f->statusBar()->GetStatusText(0), "A");
  EXPECT_TRUE(f->statusBar()->IsShown());

  wxMenuBar* bar = f->menuBar();
  EXPECT_EQ(menuLabels(bar->GetMenu(bar->FindMenu("File"))),
            (std::vector<std::string>{"New Window", "-", "Open in Editor", "-", "Reload", "Save As...", "-",
                                      "Close"}));
  EXPECT_NE(bar->FindMenu("Simulation"), wxNOT_FOUND);
  EXPECT_NE(bar->FindMenu("Recording"), wxNOT_FOUND);
  EXPECT_FALSE(bar->IsEnabled(id::kStopRecording));
  // One radio item per viewpoint; a world's text installs no shortcut.
  EXPECT_EQ(bar->GetLabel(id::kViewpointFirst + 1), "_untitled_2");
  // The ampersand is doubled so that it shows as itself, and the tab becomes a space: after a tab
  // wx would take "Ctrl+Q" as the item's shortcut.
  EXPECT_EQ(bar->FindItem(id::kViewpointFirst + 2)->GetItemLabel(), "C&& Ctrl+Q");
  EXPECT_TRUE(bar->IsChecked(id::kViewpointFirst));
  EXPECT_EQ(f->viewpointCombo()->GetValue(), "A");
  EXPECT_NE(f->toolBar()->FindById(id::kRecordToggle), nullptr);
  // Added disabled by the simulation status "disabled".
  ASSERT_NE(f->toolBar()->FindById(id::kSimStartPause), nullptr);
  EXPECT_FALSE(f->toolBar()->GetToolEnabled(id::kSimStartPause));

  // Without features: none of the optional items, menus and tools.
  ViewerWX* plain = figure(world, 50, 60, 600, 200, 0);
  wxMenuBar* plainBar = plain->menuBar();
  EXPECT_EQ(menuLabels(plainBar->GetMenu(plainBar->FindMenu("File"))),
            (std::vector<std::string>{"Reload", "Save As...", "-", "Close"}));
  EXPECT_EQ(plainBar->FindMenu("Simulation"), wxNOT_FOUND);
  EXPECT_EQ(plainBar->FindMenu("Recording"), wxNOT_FOUND);
  EXPECT_EQ(plain->toolBar()->FindById(id::kRecordToggle), nullptr);
  EXPECT_EQ(plain->toolBar()->FindById(id::kBlockParameters), nullptr);
  // The view gets the size asked for without the optional items too; the frame makes up the
  // difference.
  EXPECT_EQ(viewRect(plain), wxRect(50, 60, 600, 200));
}

// The frame grows and shrinks around the view. Sizes are compared rather than whole rectangles
// until the last check, which sets the position as well.
TEST_F(ViewerWXTest, TheViewKeepsItsRectangleWhileStripsAndBarsComeAndGo) {
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 120, 80, 620, 300);
  const wxRect view = viewRect(f);
  const int frameHeight = f->GetSize().y;

  f->setNavPanelMode(ViewerWX::kPanelBar);
  pumpEvents();
  // Going from the half bar to the full bar adds just the difference of the two strips to the
  // frame, so the view gains and loses nothing.
  EXPECT_EQ(f->GetSize().y, frameHeight + ViewerWX::kBarHeight - ViewerWX::kHalfbarHeight);
  EXPECT_EQ(viewRect(f).GetSize(), view.GetSize());
  f->setNavPanelMode(ViewerWX::kPanelNone);
  pumpEvents();
  EXPECT_EQ(f->GetSize().y, frameHeight - ViewerWX::kHalfbarHeight);
  EXPECT_EQ(viewRect(f).GetSize(), view.GetSize());

  // Measured while the bar is still shown, as the frame must shrink by this amount once it is
  // hidden.
  const int statusHeight = f->statusBar()->GetSize().y;
  const int before = f->GetSize().y;
  // The status bar goes by a direct call and the toolbar by its menu command; both ways must end
  // in the same layout.
  f->setToggle(ViewerWX::kStatusbar, false);
  pumpEvents();
  EXPECT_FALSE(f->statusBar()->IsShown());
  EXPECT_EQ(f->GetSize().y, before - statusHeight);
  command(f, id::kShowToolbar, 0);
  pumpEvents();
  EXPECT_FALSE(f->getToggle(ViewerWX::kToolbar));
  EXPECT_EQ(viewRect(f).GetSize(), view.GetSize());
  command(f, id::kShowToolbar, 1);
  command(f, id::kShowStatusBar, 1);
  pumpEvents();
  // Back to the height taken before either bar was hidden. A relayout that was off by a few pixels
  // each way would show up here.
  EXPECT_EQ(f->GetSize().y, before);
  EXPECT_EQ(viewRect(f).GetSize(), view.GetSize());

  // Read back without pumping events in between: the new rectangle has to be in force when the
  // call returns.
  f->setCanvasScreenRect(200, 150, 700, 240);
  EXPECT_EQ(viewRect(f), wxRect(200, 150, 700, 240));
}

// A change of status replaces menu labels and tools, so the test looks the tools up by id after
// each change instead of holding on to one.
TEST_F(ViewerWXTest, SimulationStatusRebuildsItsItemsAndTools) {
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 0, 0, 480, 320);
  wxMenuBar* bar = f->menuBar();
  EXPECT_FALSE(bar->IsEnabledTop(bar->FindMenu("Simulation")));

  f->setSimulationStatus(ViewerWX::kSimPaused);
  EXPECT_TRUE(bar->IsEnabledTop(bar->FindMenu("Simulation")));
  // GetItemLabel keeps the shortcut, so this also checks that Ctrl+T survives the change of the
  // label.
  EXPECT_EQ(bar->FindItem(id::kSimStartPause)->GetItemLabel(), "Continue\tCtrl+T");
  EXPECT_TRUE(bar->IsEnabled(id::kSimStop));
  wxToolBar* tools = f->toolBar();
  EXPECT_EQ(tools->FindById(id::kSimStartPause)->GetLabel(), "Continue Simulation");
  EXPECT_TRUE(tools->GetToolEnabled(id::kSimStartPause));
  EXPECT_TRUE(tools->GetToolEnabled(id::kSimStop));
  EXPECT_EQ(tools->GetToolPos(id::kSimStop), int(tools->GetToolsCount()) - 1);  // re-added at the end

  // The start/pause command moves paused to running.
  command(f, id::kSimStartPause);
  EXPECT_EQ(f->simStatus(), ViewerWX::kSimRunning);
  EXPECT_EQ(bar->FindItem(id::kSimStartPause)->GetItemLabel(), "Pause\tCtrl+T");
  EXPECT_EQ(tools->FindById(id::kSimStartPause)->GetLabel(), "Pause Simulation");
  // The same command id toggles: paused to running the first time, running to paused now. What it
  // does follows from the status held by the figure.
  command(f, id::kSimStartPause);
  EXPECT_EQ(f->simStatus(), ViewerWX::kSimPaused);
}

// A series of arrow presses is one undo step, however long it is. The camera at the start is kept,
// so that undoing can be compared exactly.
TEST_F(ViewerWXTest, ArrowKeySeriesUndoInOneStepAndShiftMovesSaveNone) {
  VrmlScene* world = openWorld("Viewpoint { position 0 0 10 }\n");
  ViewerWX* f = figure(world, 0, 0, 320, 240);
  const CameraState start = f->camera();

  // Three presses with no release between them, like a held key: the view is saved once, before
  // the first turn.
  for (int i = 0; i < 3; ++i) key(f, WXK_LEFT);
  // The release ends the series, so that a later press would begin a new undo step.
  key(f, WXK_LEFT, false);
  EXPECT_NE(f->camera().direction().x(), start.direction().x());
  // One Backspace takes back all three turns. Had each press saved a step, the direction would
  // still be two turns away from the start.
  key(f, WXK_BACK);
  EXPECT_EQ(f->camera().direction().x(), start.direction().x());
  EXPECT_EQ(f->camera().direction().z(), start.direction().z());

  key(f, WXK_UP, true, true);  // Shift+Up: forward, no undo step
  key(f, WXK_UP, false, true);
  const double moved = f->camera().position().z();
  EXPECT_LT(moved, start.position().z());
  key(f, WXK_BACK);
  // The series' step is used up and the Shift move saved none, so Backspace finds nothing to undo
  // and the camera stays where it moved to.
  EXPECT_EQ(f->camera().position().z(), moved);

  // F10 toggles the camera's binding to its viewpoint, and the status text must tell the user when
  // it is off.
  key(f, WXK_F10);
  EXPECT_FALSE(f->cameraBound());
  EXPECT_EQ(f->statusBar()->GetStatusText(0).ToStdString().find("[unbound]") != std::string::npos, true);
  key(f, WXK_F10);
  EXPECT_TRUE(f->cameraBound());

  // Keys no table handles go on to the frame.
  wxKeyEvent q(wxEVT_KEY_DOWN);
  q.m_keyCode = 'Q';
  // Clears the flag first, so that finding it set below can only be the work of OnKeyDown.
  q.Skip(false);
  f->canvas()->OnKeyDown(q);
  EXPECT_TRUE(q.GetSkipped());

  key(f, WXK_F5);
  EXPECT_TRUE(f->getToggle(ViewerWX::kWireframe));
  EXPECT_TRUE(f->menuBar()->IsChecked(13019));
}

TEST_F(ViewerWXTest, CaptureReadsTheViewWithoutTheStripAndNegotiatesTheSize) {
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 0, 0, 600, 100);
  int size = 0;
  // Without a buffer the call just reports the bytes needed: 600 by 100 pixels of 3 bytes make
  // 180000, and 4 bytes a pixel with alpha make 240000.
  EXPECT_EQ(f->captureImage(nullptr, &size, false), nullptr);
  EXPECT_EQ(size, 600 * 100 * 3);
  size = 0;
  EXPECT_EQ(f->captureImage(nullptr, &size, true), nullptr);
  EXPECT_EQ(size, 600 * 100 * 4);
  // Sized by the alpha query just made, so it holds exactly the 240000 bytes of the capture that
  // follows.
  std::vector<unsigned char> pixels(size);
  EXPECT_EQ(f->captureImage(pixels.data(), &size, true), pixels.data());

  // A canvas no taller than its strip has no view to capture: nothing is
  // read, and the size needed is none.
  f->SetSize(f->GetSize().x, f->GetSize().y - 100 - ViewerWX::kHalfbarHeight / 2);
  pumpEvents();
  int x, y, w, h;
  f->getCanvasScreenRect(&x, &y, &w, &h);
  ASSERT_LE(h, 0);
  // The buffer offered is larger than any view here, so the null result cannot come from a lack of
  // room.
  size = int(pixels.size());
  EXPECT_EQ(f->captureImage(pixels.data(), &size, false), nullptr);
  EXPECT_EQ(size, 0);
}

// Sharing goes by world: two figures of one world see the same GL lists, and a figure of another
// world does not.
TEST_F(ViewerWXTest, FiguresOfOneWorldShareTheirDisplayLists) {
  VrmlScene* world = openWorld("");
  VrmlScene* other = openWorld("");
  ViewerWX* first = figure(world, 0, 0, 200, 150);
  ViewerWX* second = figure(world, 220, 0, 200, 150);
  ViewerWX* stranger = figure(other, 440, 0, 200, 150);

  // GL calls act on the current context, so each check must first make the canvas it is about
  // current.
  ASSERT_TRUE(first->canvas()->makeCurrent());
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glEndList();
  ASSERT_TRUE(second->canvas()->makeCurrent());
  EXPECT_TRUE(glIsList(list));
  ASSERT_TRUE(stranger->canvas()->makeCurrent());
  EXPECT_FALSE(glIsList(list));

  // The list outlives the figure whose context made it.
  figures_.erase(figures_.begin());
  delete first;
  pumpEvents();
  // The context that was current went with the first figure or may have been another's, so the
  // second figure's is made current before GL is asked.
  ASSERT_TRUE(second->canvas()->makeCurrent());
  EXPECT_TRUE(glIsList(list));
}

// The colour at the middle of a figure's view, drawn anew.
std::array<int, 3> centreColour(ViewerWX* f) {
  int size = 0;
  // The first call only learns the size, the second fills a buffer of that size. The second call
  // draws the frame, so centreColour also brings the figure's GL lists up to date.
  f->captureImage(nullptr, &size, false);
  std::vector<unsigned char> pixels(std::size_t(size), 0);
  // No colour byte can be -1, so a failed capture differs from whatever colour the caller expects.
  if (f->captureImage(pixels.data(), &size, false) != pixels.data()) return {-1, -1, -1};
  int x, y, w, h;
  f->getCanvasScreenRect(&x, &y, &w, &h);
  // Rows follow one another without padding, 3 bytes a pixel. In a view of 200 by 150 the middle
  // is 3 * (200 * 75 + 100) = 45300.
  const std::size_t at = 3 * (std::size_t(w) * std::size_t(h / 2) + std::size_t(w / 2));
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

TEST_F(ViewerWXTest, FiguresGiveBackTheListsOfTheWorldsTheyNoLongerShow) {
  // With the other material colours at zero, the emissive colour alone reaches the pixel, so the
  // test can ask for exact bytes whatever the light. The sphere of radius 0.1 lies hidden within
  // the box of size 4 and is there as a second shape with GL lists to give back.
  const auto boxWorld = [](const char* colour) {
    return std::string("Shape { appearance Appearance { material Material { ambientIntensity 0 diffuseColor 0 0 0 "
                       "specularColor 0 0 0 emissiveColor ") +
           colour + " } } geometry Box { size 4 4 4 } } Shape { geometry Sphere { radius 0.1 } }";
  };
  const std::array<int, 3> red = {255, 0, 0}, green = {0, 255, 0};
  VrmlScene* world = openWorld(boxWorld("1 0 0"));
  ViewerWX* first = figure(world, 0, 0, 200, 150);
  ViewerWX* second = figure(world, 220, 0, 200, 150);
  EXPECT_EQ(centreColour(first), red);
  EXPECT_EQ(centreColour(second), red);
  ASSERT_TRUE(second->canvas()->makeCurrent());
  // Counted in the context that is current, after both figures have drawn, so this is the settled
  // number the later counts must return to.
  const int lists = liveGlObjects()[0];
  EXPECT_GE(lists, 2);

  // Reloads: the old nodes' lists go with the next frame of either figure.
  for (int i = 0; i < 3; ++i) {
    // The reloaded world has the same shapes, so a count that grew would mean lists left over from
    // the nodes replaced.
    ASSERT_TRUE(world->reload());
    // The figures take turns, second, first, second, so that giving back lists does not depend on
    // one particular figure drawing.
    EXPECT_EQ(centreColour(i % 2 ? first : second), red);
  }
  ASSERT_TRUE(first->canvas()->makeCurrent());
  EXPECT_EQ(liveGlObjects()[0], lists);

  // One figure goes: the other keeps drawing the lists they shared.
  figures_.erase(figures_.begin());
  delete first;
  pumpEvents();
  EXPECT_EQ(centreColour(second), red);

  // The world an Anchor leads to replaces it in the same figure, which
  // draws the new one and gives back the old one's lists.
  WorldFile elsewhere(boxWorld("0 1 0"));
  // The file is a local of the test, which is enough: loadURL reads it within this body.
  const VrmlMFString urls(elsewhere.path().c_str());
  world->loadURL(&urls, nullptr);
  // The colour is read before the count because drawing the new world is what gives the old lists
  // back. Both worlds have a box and a sphere, so the number comes out the same.
  EXPECT_EQ(centreColour(second), green);
  ASSERT_TRUE(second->canvas()->makeCurrent());
  EXPECT_EQ(liveGlObjects()[0], lists);
}

TEST_F(ViewerWXTest, APanoramaKeptByOneFigureShowsInTheOthersOfItsWorld) {
  // The background one figure keeps, its face loaded, is handed by the node
  // to the others, which draw it from the GL objects they share (and may
  // give it back: a new figure's texture limit makes the node build anew).
  VrmlScene* world =
      openWorld("Background { frontUrl \"" LM_SOURCE_DIR "/tests/vrml/nodes/data/cyan.png\" }");
  ViewerWX* first = figure(world, 0, 0, 600, 400);
  ViewerWX* second = figure(world, 0, 420, 600, 400);
  // The first figure draws again after the second, to catch the case where the second gave back
  // objects that the first still relies on.
  for (ViewerWX* f : {first, second, first}) {
    // Red where the frame draws nothing.
    ASSERT_TRUE(f->canvas()->makeCurrent());
    // Red is not a colour of the picture, so a background that failed to draw would leave it in
    // the pixel and the comparison with cyan would fail.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    int size = 0;
    f->captureImage(nullptr, &size, false);
    std::vector<unsigned char> pixels(std::size_t(size), 0);
    ASSERT_EQ(f->captureImage(pixels.data(), &size, false), pixels.data());
    // The start of the middle row: still inside the front face.
    const std::size_t at = 3 * (std::size_t(size) / 3 / 2);
    // For a view of 600 by 400 the size is 720000, so the pixel is number 120000, the first of row
    // 200, and its bytes start at 360000. Cyan is no red with full green and blue.
    EXPECT_EQ((std::array<int, 3>{pixels[at], pixels[at + 1], pixels[at + 2]}), (std::array<int, 3>{0, 255, 255}));
  }
}

TEST_F(ViewerWXTest, AFigureDisposedFromItsOwnHandlerGoesWhenTheWindowSystemIsIdle) {
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 0, 0, 200, 150);
  figures_.clear();  // no host: the close command disposes of it
  command(f, id::kClose);
  // The object may still be read here: disposing hides it and takes it off its world at once, but
  // the deletion waits for the idle time, which comes with the pump below.
  EXPECT_TRUE(f->disposed());
  EXPECT_FALSE(f->IsShown());
  EXPECT_TRUE(world->viewers().empty());
  pumpEvents();  // deletes it
  // Nothing else is open in this test, so an empty list means that the figure is gone and not
  // merely hidden.
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
}

// A host that writes down the callbacks it is asked to run; the frame
// callback draws the figure again, as a capture does.
class RecordingHost : public ViewerWXHost {
public:
  // The name is noted before the nested redraw, so calls has them in the order in which they
  // began.
  void runFigureCallback(ViewerWX& figure, const char* property) override {
    calls.push_back(property);
    // Redraws from inside a redraw. If the inner one ran the frame callback too, this would go on
    // without end, so the figure must guard against it.
    if (std::string(property) == "Record2DFcn") figure.redraw();
  }
  void showHelp(const char* topic) override { calls.push_back(std::string("help ") + topic); }
  void closeFigure(ViewerWX& figure) override { figure.dispose(); }
  std::string resourceDirectory() const override { return "/nonexistent/"; }
  std::vector<std::string> calls;
};

TEST_F(ViewerWXTest, TwoDimensionalRecordingRunsItsCallbacksFromTheRedraws) {
  // A local of the test body, gone by the time TearDown runs; the pointer given to setHost does
  // not own it.
  RecordingHost host;
  ViewerWX::setHost(&host);
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 0, 0, 600, 200);
  f->setRecord2D(true);
  // Drops whatever setting up the figure may have noted, so that the lists below hold the
  // recording's calls alone.
  host.calls.clear();

  world->startRecording();
  // The recording was started on the world and not through the figure, so the tool and the menu
  // show that the figure follows the world's state.
  EXPECT_TRUE(f->toolBar()->GetToolState(id::kRecordToggle));
  EXPECT_FALSE(f->menuBar()->IsEnabled(id::kStartRecording));
  f->redraw();  // the first frame starts the recording; the nested redraw only draws
  // A nested redraw that counted as a frame would add a second "Record2DFcn" here.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Record2DStartFcn", "Record2DFcn"}));
  EXPECT_TRUE(f->record2DActive());
  // The size is locked while the recording runs, so that its frames keep one size, and is released
  // again once it has stopped.
  EXPECT_TRUE(f->sizeLocked());
  f->redraw();  // no clock change: no frame due
  EXPECT_EQ(host.calls.size(), 2u);
  // Moving the scene's clock is what makes the next frame due.
  world->setTime(1);
  f->redraw();
  EXPECT_EQ(host.calls.back(), "Record2DFcn");

  world->stopRecording();
  f->redraw();
  EXPECT_EQ(host.calls.back(), "Record2DStopFcn");
  EXPECT_FALSE(f->record2DActive());
  EXPECT_FALSE(f->sizeLocked());
  EXPECT_TRUE(f->menuBar()->IsEnabled(id::kStartRecording));

  // With 2-D recording off the world still records, without callbacks.
  f->setRecord2D(false);
  host.calls.clear();
  world->startRecording();
  // The clock moves here as well, so a frame is due and the empty list below cannot be put down to
  // a clock that stood still.
  world->setTime(2);
  f->redraw();
  world->stopRecording();
  f->redraw();
  EXPECT_TRUE(host.calls.empty());
}

// A host whose callbacks remove the figure they run for and then run the
// poll, whose idle time deletes windows that asked to go, as a host
// program's callback can.
class RemovingHost : public ViewerWXHost {
public:
  // The figure is asked to go while its own handler is still on the stack, and the handler touches
  // it again after this returns.
  void runFigureCallback(ViewerWX& f, const char* property) override {
    calls.push_back(property);
    remove(f);
  }
  void showHelp(const char* topic) override {
    calls.push_back(topic);
    // A help request does not say which figure it came from, so the test leaves the pointer here
    // beforehand.
    if (figure) remove(*figure);
  }
  void closeFigure(ViewerWX& f) override { f.dispose(); }
  std::string resourceDirectory() const override { return "/nonexistent/"; }
  // The pump runs an idle cycle inside the callback, the moment at which a window waiting for
  // deletion would normally be deleted. The figure has to hold that off until its handler is done.
  void remove(ViewerWX& f) {
    f.dispose();
    pumpEvents();
  }
  // Not owned. It is set anew for each case, as the figure of the case before has been deleted.
  ViewerWX* figure = nullptr;
  std::vector<std::string> calls;
};

TEST_F(ViewerWXTest, ACallbackThatRemovesItsFigureLeavesTheHandlerItsWindowUntilItReturns) {
  RemovingHost host;
  ViewerWX::setHost(&host);
  VrmlScene* world = openWorld("");
  const struct {
    // Zero stands for no menu command: that case draws a recording frame instead.
    int item;
    // The status decides which callback the start/pause command runs: stopped gives the start
    // callback, running gives the pause callback.
    int simStatus;
    std::vector<std::string> calls;
  } kCases[] = {
      {id::kSimStartPause, ViewerWX::kSimStopped, {"SimStartFcn"}},
      {id::kSimStartPause, ViewerWX::kSimRunning, {"SimPauseFcn"}},
      {id::kNewWindow, ViewerWX::kSimDisabled, {"CreateFigureFcn"}},
      {id::kBrowseHelp, ViewerWX::kSimDisabled, {"lm_viewer"}},
      // The first frame of a 2-D recording: its start callback removes the
      // figure, which stops the recording, and no frame follows.
      {0, ViewerWX::kSimDisabled, {"Record2DStartFcn", "Record2DStopFcn"}},
  };
  for (const auto& c : kCases) {
    // Made directly and not by figure(), so it stays out of figures_: the window system deletes it
    // and TearDown must not.
    auto* f = new ViewerWX(world, wxPoint(0, 0), wxSize(300, 150), ViewerWX::kHostFeatures);
    pumpEvents();
    f->setSimulationStatus(c.simStatus);
    host.figure = f;
    host.calls.clear();
    if (c.item) {
      command(f, c.item);
    } else {
      f->setRecord2D(true);
      world->startRecording();
      // The start callback disposes of the figure in the middle of this redraw. The figure has to
      // notice that and run no frame callback after it.
      f->redraw();
      // The cases share one world, so its recording is ended here before another case can begin.
      world->stopRecording();
    }
    EXPECT_EQ(host.calls, c.calls);
    // Reads the figure after its handler has returned: it is marked as disposed but must still
    // exist until the next pump.
    EXPECT_TRUE(f->disposed());
    pumpEvents();  // deletes it now
    EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
  }
}

TEST_F(ViewerWXTest, CallbackAndHelpCommandsGoToTheHost) {
  RecordingHost host;
  ViewerWX::setHost(&host);
  ViewerWX* f = figure(openWorld(""), 0, 0, 400, 200);
  const struct {
    int command;
    const char* call;  // null: none
  } kCases[] = {
      {id::kNewWindow, "CreateFigureFcn"}, {id::kOpenInEditor, "StartEditorFcn"},
      {id::kSimStop, "SimStopFcn"},        {id::kBlockParameters, "BlockParametersFcn"},
      {id::kBrowseHelp, "help lm_viewer"}, {id::kConnectToServer, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    host.calls.clear();
    // The simulation is disabled in this figure, yet the stop command still reaches the host,
    // because the event bypasses the greyed-out menu.
    command(f, c.command);
    // Compares the whole list, so a command that ran an extra callback fails, and a null entry
    // demands that nothing was called.
    EXPECT_EQ(host.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
  }
}

// Each setting has several places that show it, such as menu, combo box and status bar. The test
// sets it by command and checks that they all follow.
TEST_F(ViewerWXTest, ModeSpeedPanelAndSwitchCommandsKeepTheirStateInTheFigure) {
  VrmlScene* world = openWorld("NavigationInfo { speed 2 }\n");
  ViewerWX* f = figure(world, 0, 0, 480, 300);
  wxMenuBar* bar = f->menuBar();

  const char* kModes[] = {"Walk", "Examine", "Fly"};
  // The modes count from 1 and the names from 0, hence the mode - 1. Mode 0 is not tried here.
  for (int mode = 1; mode <= 3; ++mode) {
    command(f, id::kMethodMenu + mode);
    EXPECT_EQ(f->navigationMode(), mode);
    EXPECT_TRUE(bar->IsChecked(id::kMethodMenu + mode));
    EXPECT_EQ(f->navModeCombo()->GetValue(), kModes[mode - 1]);
    EXPECT_EQ(f->statusBar()->GetStatusText(2), kModes[mode - 1]);
  }
  // The other direction: a choice in the combo box must set the figure's mode just as the menu
  // does.
  ScriptedDialogs::choose(f->navModeCombo(), 0);
  EXPECT_EQ(f->navigationMode(), ViewerOpenGL::kNavWalk);

  // One step is a factor of 5 and the middle one leaves the world's speed alone. With the speed of
  // 2 from the NavigationInfo, the steps give 0.08, 0.4, 2, 10 and 50.
  const double kFactors[] = {0.04, 0.2, 1, 5, 25};
  for (int step = 0; step < 5; ++step) {
    command(f, id::kSpeedFirst + step);
    EXPECT_EQ(f->navSpeed(), step);
    EXPECT_TRUE(bar->IsChecked(id::kSpeedFirst + step));
    EXPECT_DOUBLE_EQ(f->translationSpeed(), 2 * kFactors[step]);
    EXPECT_DOUBLE_EQ(f->navigationSpeed(), 2 * kFactors[step]);
  }
  // The steps run from 0 to 4, so 5 is ignored and the last step set by the loop stays in force.
  f->setNavigationSpeed(5);  // no such step
  EXPECT_EQ(f->navSpeed(), 4);

  // The state a check item reports is the one taken, whatever the menu
  // showed before.
  for (int item = id::kToggleFirst; item <= id::kToggleLast; ++item) {
    // The toggle's number is the item's distance from the first id, so the ids and the toggles
    // must be kept in the same order.
    const int toggle = item - id::kToggleFirst;
    // Trying both states means that one of them differs from whatever the toggle started with.
    for (const bool on : {true, false}) {
      SCOPED_TRACE(item);
      command(f, item, on);
      EXPECT_EQ(f->getToggle(toggle), on);
      EXPECT_EQ(bar->IsChecked(item), on);
    }
  }
  command(f, id::kNavZones, 1);
  EXPECT_TRUE(f->getToggle(ViewerWX::kNavZones));
  EXPECT_TRUE(bar->IsChecked(id::kNavZones));
  command(f, id::kCameraBound, 0);
  EXPECT_FALSE(f->cameraBound());
  EXPECT_FALSE(bar->IsChecked(id::kCameraBound));
  command(f, id::kCameraBound, 1);
  EXPECT_TRUE(f->cameraBound());

  // Indexed by the panel mode: the first three modes take no strip from the canvas, the last two
  // take the half bar's and the full bar's height.
  const int kStrips[] = {0, 0, 0, ViewerWX::kHalfbarHeight, ViewerWX::kBarHeight};
  for (int mode = 0; mode < 5; ++mode) {
    command(f, id::kPanelFirst + mode);
    EXPECT_EQ(f->navPanelMode(), mode);
    EXPECT_EQ(f->stripHeight(), kStrips[mode]);
    EXPECT_TRUE(bar->IsChecked(id::kPanelFirst + mode));
  }
}

TEST_F(ViewerWXTest, ZoomStraightenAndUndoCommandsMoveTheCamera) {
  ViewerWX* f = figure(openWorld(""), 0, 0, 320, 200);
  command(f, id::kZoomIn);
  EXPECT_DOUBLE_EQ(f->camera().zoomFactor(), 1.5);
  command(f, id::kZoomOut);
  command(f, id::kZoomOut);
  // Zooming out multiplies by two thirds, so one step in and two out give 1.5 * 2/3 * 2/3, about
  // 0.667. It is written as the product to go through the same rounding.
  EXPECT_DOUBLE_EQ(f->camera().zoomFactor(), 1.5 * 0.6666666666666666 * 0.6666666666666666);
  command(f, id::kZoomNormal);
  EXPECT_EQ(f->camera().zoomFactor(), 1);
  CameraState c = f->camera();
  f->setLocalCamera(c.setZoomFactor(900));
  command(f, id::kZoomIn);
  // 900 * 1.5 would be 1350, so the factor stops at the upper limit of 1000.
  EXPECT_EQ(f->camera().zoomFactor(), 1000);
  f->setLocalCamera(c.setZoomFactor(0.0012));
  command(f, id::kZoomOut);
  // 0.0012 * 2/3 would be 0.0008, so the factor stops at the lower limit of 0.001.
  EXPECT_EQ(f->camera().zoomFactor(), 0.001);

  // moveForward is called directly here, so the view has to be saved by hand for the undo command
  // to have something to return to.
  f->saveViewState();
  f->moveForward(3);
  command(f, id::kUndoMove);
  EXPECT_EQ(f->camera().position().z(), c.position().z());

  // Straighten up: the camera levels, keeping its heading.
  f->roll(0.3);
  f->pitch(0.2);
  command(f, id::kStraightenUp);
  EXPECT_EQ(f->camera().upVector().y(), 1);
  EXPECT_EQ(f->camera().direction().y(), 0);
  // The camera began by looking along negative z, and a roll with a slight pitch does not turn it
  // round, so levelling must keep that sign.
  EXPECT_LT(f->camera().direction().z(), 0);
}

TEST_F(ViewerWXTest, RecordCommandsStartAndStopTheWorldsRecording) {
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 0, 0, 320, 200);
  command(f, id::kStartRecording);
  EXPECT_TRUE(world->recording());
  EXPECT_TRUE(f->toolBar()->GetToolState(id::kRecordToggle));
  EXPECT_TRUE(f->menuBar()->IsEnabled(id::kStopRecording));
  command(f, id::kStopRecording);
  EXPECT_FALSE(world->recording());
  EXPECT_FALSE(f->toolBar()->GetToolState(id::kRecordToggle));
  // One id starts and stops: which of the two it does depends on whether the world is recording at
  // the time.
  command(f, id::kRecordToggle);
  EXPECT_TRUE(world->recording());
  command(f, id::kRecordToggle);
  EXPECT_FALSE(world->recording());
  EXPECT_FALSE(f->menuBar()->IsEnabled(id::kStopRecording));
}

TEST_F(ViewerWXTest, FileCommandsReadAndWriteTheWorldThroughTheUsersFiles) {
  ScriptedDialogs user;
  VrmlScene* world = openWorld("DEF A Transform { }\n");
  // The reference stays good when more files are added, since the object is on the heap and only
  // its pointer moves.
  const WorldFile& file = *files_.back();
  ViewerWX* f = figure(world, 0, 0, 320, 200);
  const std::string filter = "VRML Files (*.wrl)|*.wrl|All files (*.*)|*.*";

  command(f, id::kOpen);
  ASSERT_EQ(user.fileQuestions.size(), 1u);
  EXPECT_EQ(user.fileQuestions[0].title, "Open VRML file...");
  EXPECT_EQ(user.fileQuestions[0].text, filter);
  EXPECT_EQ(user.fileQuestions[0].style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);

  // Save As writes the world where the user says, and it reads back.
  const WorldFile saved("");
  // Answers for the next two file dialogs in order: a real path, then the empty one that stands
  // for Cancel.
  user.files = {saved.path(), ""};
  command(f, id::kSaveAs);
  EXPECT_EQ(user.fileQuestions[1].title, "Save VRML World As...");
  EXPECT_EQ(user.fileQuestions[1].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // A separate scene reads the file, so the node found must have come through the written text.
  VrmlScene copy(saved.path().c_str());
  copy.open();
  EXPECT_NE(copy.findNodeByName("A"), nullptr);
  command(f, id::kSaveAs);  // cancelled: nothing written, nothing said
  EXPECT_TRUE(user.boxes.empty());
  // The directory does not exist, so opening the file for writing fails and the user has to be
  // told.
  user.files = {"/nonexistent/dir/world.wrl"};
  command(f, id::kSaveAs);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, "Error writing VRML file.");
  EXPECT_EQ(user.boxes[0].title, "Error writing file");
  EXPECT_EQ(user.boxes[0].style, wxOK | wxICON_ERROR);

  // Reload reads the file again; a file that went keeps the world shown.
  file.rewrite("DEF B Transform { }\n");
  command(f, id::kReload);
  EXPECT_NE(world->findNodeByName("B"), nullptr);
  // Still just the message of the failed save: a reload that works says nothing.
  EXPECT_EQ(user.boxes.size(), 1u);
  std::remove(file.path().c_str());
  command(f, id::kReload);
  ASSERT_EQ(user.boxes.size(), 2u);
  EXPECT_EQ(user.boxes[1].text, "Could not re-read the world file.");
  EXPECT_EQ(user.boxes[1].title, "Error reading file");
  // The failed reload must not have emptied the scene before it found that the file was gone.
  EXPECT_NE(world->findNodeByName("B"), nullptr);
}

TEST_F(ViewerWXTest, RecordingParametersGoBetweenTheDialogAndTheWorldAndFigure) {
  ScriptedDialogs user;
  VrmlScene* world = openWorld("");
  ViewerWX* f = figure(world, 0, 0, 320, 200);
  // Sets up state on both sides, schedule and file on the world and compression on the figure,
  // since the dialog gathers from the two and has to hand back to each its own part.
  world->setRecordScheduled(true);
  world->setRecordInterval(1, 5);
  world->setRecordToFile(true);
  f->setRecord2DCompressMethod("xvid");
  f->setRecord2DCompressQuality(40);

  // Runs while the dialog is open, in the user's place: first it checks what the dialog was filled
  // with, then it enters new values and presses a button.
  user.fillIn = [&](wxDialog& dialog) {
    // A cast to a reference throws if some other dialog was opened, instead of going on with the
    // wrong one.
    auto& d = dynamic_cast<RecordSettingsDialog&>(dialog);
    EXPECT_TRUE(d.isScheduled());
    EXPECT_TRUE(d.vrmlCheckBox()->IsChecked());
    EXPECT_FALSE(d.aviCheckBox()->IsChecked());
    EXPECT_EQ(d.qualityControl()->GetValue(), 40);
    // "xvid" is not one of the fixed methods, so the list shows the user-defined entry and the
    // name appears in the codec field.
    EXPECT_EQ(d.compressionIndex(), RecordSettingsDialog::kUserDefined);
    EXPECT_EQ(d.getCodecName(), "xvid");
    EXPECT_EQ(d.getVrmlFileName(), "%f_anim_%n.wrl");
    EXPECT_EQ(d.getAviFileName(), "%f_anim_%n.avi");
    EXPECT_EQ(d.startControl()->GetValue(), "1");
    EXPECT_EQ(d.stopControl()->GetValue(), "5");
    // The times are free text: "INF" has to be read as infinity and "1e3" as 1000, as the checks
    // after the command confirm.
    d.startControl()->SetValue("INF");
    d.stopControl()->SetValue("1e3");
    d.aviCheckBox()->SetValue(true);
    d.setCompressionIndex(RecordSettingsDialog::kLossless);
    d.qualityControl()->SetValue(90);
    d.vrmlFileControl()->SetValue("rec.wrl");
    d.aviFileControl()->SetValue("out.avi");
    return ScriptedDialogs::press(d, wxID_OK);
  };
  command(f, id::kRecordingParameters);
  // Without this, a command that opened no dialog would skip the expectations inside fillIn
  // unnoticed. The ASSERT stops the test before it compares values nobody entered.
  ASSERT_EQ(user.dialogsShown, 1);
  EXPECT_EQ(world->recordStart(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(world->recordStop(), 1000);
  EXPECT_TRUE(world->recordScheduled());
  EXPECT_TRUE(world->recordToFile());
  EXPECT_EQ(world->recordPattern(), "rec.wrl");
  EXPECT_TRUE(f->record2D());
  EXPECT_EQ(f->record2DFileName(), "out.avi");
  // The dialog holds an index and the figure a name, so the lossless entry must be turned into
  // this word.
  EXPECT_EQ(f->record2DCompressMethod(), "auto_lossless");
  EXPECT_EQ(f->record2DCompressQuality(), 90);

  // The fixed methods come back as their entries; Cancel changes nothing.
  const struct {
    const char* method;
    int index;
  } kMethods[] = {{"none", 0}, {"auto", 1}, {"auto_lossless", 2}, {"", 3}};
  for (const auto& m : kMethods) {
    SCOPED_TRACE(m.method);
    f->setRecord2DCompressMethod(m.method);
    user.fillIn = [&](wxDialog& dialog) {
      auto& d = dynamic_cast<RecordSettingsDialog&>(dialog);
      EXPECT_EQ(d.compressionIndex(), m.index);
      // Both differ from what the accepted dialog left behind, so a Cancel that wrote anything
      // back would show below.
      d.setScheduled(false);
      d.vrmlCheckBox()->SetValue(false);
      return ScriptedDialogs::press(d, wxID_CANCEL);
    };
    command(f, id::kRecordingParameters);
    EXPECT_EQ(f->record2DCompressMethod(), m.method);
    EXPECT_TRUE(world->recordScheduled());
    EXPECT_TRUE(world->recordToFile());
  }
}

// The world camera's position and direction, to compare views.
void expectNear(const Vec3d& a, const Vec3d& b, double tolerance) {
  EXPECT_NEAR(a.x(), b.x(), tolerance);
  EXPECT_NEAR(a.y(), b.y(), tolerance);
  EXPECT_NEAR(a.z(), b.z(), tolerance);
}
// The vectors are normalized first because two cameras can share a view while their vectors differ
// in length. Position gets the wider tolerance, as its values are not confined to unit length.
void expectSameView(const CameraState& a, const CameraState& b) {
  expectNear(a.position(), b.position(), 1e-4);
  expectNear(a.direction().normalized(), b.direction().normalized(), 1e-5);
  expectNear(a.upVector().normalized(), b.upVector().normalized(), 1e-5);
}

TEST_F(ViewerWXTest, ViewpointCommandsGoToTheWorldsViewpoints) {
  VrmlScene* world = openWorld(
      "DEF V1 Viewpoint { description \"A\" }\n"
      "DEF V2 Viewpoint { position 5 0 0 }\n"
      "DEF V3 Viewpoint { description \"C\" position 0 5 0 }\n");
  ViewerWX* f = figure(world, 0, 0, 480, 300);
  // Makes this the active figure, whose viewpoint the world binds; the checks on boundViewpoint
  // below depend on it.
  f->activate();
  // Looks for one viewpoint in all the places that name it, so that no command can update some of
  // them and forget the rest.
  const auto at = [&](const char* name) {
    const VrmlNode* expected = world->findNodeByName(name);
    // Both sides are cast to the base class, so that nodes of different static types can be
    // compared by address.
    EXPECT_EQ(static_cast<const VrmlNode*>(f->currentViewpoint()), expected);
    EXPECT_EQ(static_cast<const VrmlNode*>(world->boundViewpoint()), expected);  // the active figure binds it
    // One index serves twice: as the offset of the radio item from the first id and as the row in
    // the combo box.
    const int index = world->indexOfViewpoint(expected);
    EXPECT_TRUE(f->menuBar()->IsChecked(id::kViewpointFirst + index));
    EXPECT_EQ(f->viewpointCombo()->GetSelection(), index);
    EXPECT_EQ(f->statusBar()->GetStatusText(0), f->viewpointLabel(f->currentViewpoint()));
  };
  at("V1");
  command(f, id::kNextViewpoint);
  at("V2");
  EXPECT_EQ(f->statusBar()->GetStatusText(0), "_untitled_2");
  EXPECT_NEAR(f->getWorldCamera().position().x(), 5, 1e-6);
  command(f, id::kPreviousViewpoint);
  at("V1");
  command(f, id::kPreviousViewpoint);  // wraps around
  at("V3");
  command(f, id::kDefaultViewpoint);
  at("V1");
  // The offset counts from zero, so 2 is the third viewpoint, V3.
  command(f, id::kViewpointFirst + 2);
  at("V3");
  ScriptedDialogs::choose(f->viewpointCombo(), 1);
  at("V2");

  // Return: back to the viewpoint's own view.
  f->moveForward(2);
  f->turn(0.3);
  command(f, id::kReturnToViewpoint);
  // V2 lies at 5 0 0, so its own view has z 0 and looks straight ahead, and forward motion along z
  // would have left another value.
  EXPECT_EQ(f->camera().position().z(), 0);
  EXPECT_EQ(f->camera().direction().x(), 0);
  EXPECT_EQ(f->camera().zoomFactor(), 1);
}

// A new viewpoint must show what the camera shows now, wherever it is put in the tree. The nested
// transforms with rotation, scale and centre make sure that the conversion to the parent's frame
// is really needed.
TEST_F(ViewerWXTest, CreatedViewpointsReproduceThePresentView) {
  ScriptedDialogs user;
  VrmlScene* world = openWorld(
      "Transform { translation 0 3 0 rotation 1 0 0 0.5 children\n"
      "  DEF T Transform { translation 1 2 3 rotation 0 1 0 1.2 scale 2 2 2 center 1 0 0\n"
      "    children DEF Inner Viewpoint { description \"Inner\" position 0 0 5 fieldOfView 0.6 } } }\n"
      "DEF G Group { children DEF T2 Transform { translation 0 -4 0 children DEF Deep Viewpoint { } } }\n");
  ViewerWX* f = figure(world, 0, 0, 480, 300);
  f->activate();
  // With several viewpoints in the file, the first one starts as the current one.
  ASSERT_EQ(static_cast<const VrmlNode*>(f->currentViewpoint()), world->findNodeByName("Inner"));
  // Moves off the viewpoint, so that copying Inner's own fields would not be enough to pass.
  f->turn(0.4);
  f->pitch(-0.2);
  f->moveForward(1.5);
  CameraState zoomed = f->camera();
  f->setLocalCamera(zoomed.setZoomFactor(2));
  // Taken in world coordinates, the frame in which views from viewpoints under different parents
  // can be compared.
  const CameraState view = f->getWorldCamera();

  // The placement can be chosen while the current viewpoint lies in a
  // transform.
  const auto answer = [&](const char* name, int placement, bool jump) {
    // Captures by value because the function runs later, when the command opens the dialog and the
    // arguments of answer are gone.
    user.fillIn = [=](wxDialog& dialog) {
      auto& d = dynamic_cast<CreateViewpointDialog&>(dialog);
      // A place beside the current viewpoint differs from the root only inside a transform. The
      // first two dialogs find the choice enabled, the third, with a viewpoint at the root, finds
      // it disabled.
      EXPECT_EQ(d.placementControl()->IsEnabled(), f->currentViewpoint()->enclosingTransform() != nullptr);
      d.nameControl()->SetValue(name);
      d.placementControl()->SetSelection(placement);
      d.jumpControl()->SetValue(jump);
      return ScriptedDialogs::press(d, wxID_OK);
    };
  };
  // Beside the current viewpoint: in the transform's children, from where
  // the camera looks, through the whole frame of those children (the outer
  // transform's too).
  answer("Beside", 1, true);
  command(f, id::kCreateViewpoint);
  VrmlNodeViewpoint* beside = nodeAsViewpoint(world->findNodeByName("Beside"));
  ASSERT_NE(beside, nullptr);
  auto* transform = dynamic_cast<VrmlNodeTransform*>(world->findNodeByName("T"));
  // Inner and the new one, so it was added to the existing children and replaced nothing.
  EXPECT_EQ(transform->children().size(), 2);
  EXPECT_EQ(beside->enclosingTransform(), transform);
  EXPECT_EQ(beside->description().get(), std::string("Beside"));
  // The zoom of 2 is worked into the field of view by halving its tangent: tan 0.6 is about 0.684,
  // half of that is 0.342, and its arctangent is about 0.33.
  EXPECT_NEAR(beside->fieldOfView().get(), std::atan2(std::sin(0.6), 2 * std::cos(0.6)), 1e-6);
  EXPECT_EQ(f->currentViewpoint(), beside);  // jumped
  expectSameView(f->getWorldCamera(), view);
  // The zoom now sits in the viewpoint's field of view; a factor left on the camera would apply it
  // twice.
  EXPECT_EQ(f->camera().zoomFactor(), 1);
  EXPECT_EQ(f->statusBar()->GetStatusText(0), "Beside");
  // The menu is ordered like the world's list, where Beside comes ahead of Deep, so its index is
  // looked up instead of taken as the last.
  const int besideItem = id::kViewpointFirst + world->indexOfViewpoint(beside);
  EXPECT_EQ(f->menuBar()->GetLabel(besideItem), "Beside");
  EXPECT_TRUE(f->menuBar()->IsChecked(besideItem));

  // A child of the root, from a viewpoint deep in transforms; its DEF name
  // is the name made an identifier.
  command(f, id::kViewpointFirst + world->indexOfViewpoint(world->findNodeByName("Deep")));
  f->moveUp(0.5);
  f->turn(-0.7);
  const CameraState deepView = f->getWorldCamera();
  answer("2 views", 0, true);
  command(f, id::kCreateViewpoint);
  // A name in the file may not begin with a digit or contain a space, so "2 views" becomes
  // "_2_views" while the description keeps the text as entered.
  VrmlNodeViewpoint* top = nodeAsViewpoint(world->findNodeByName("_2_views"));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->enclosingTransform(), nullptr);
  // New nodes at the root go to the end of its children.
  EXPECT_EQ(world->root().children().element(world->root().children().size() - 1), top);
  EXPECT_EQ(f->currentViewpoint(), top);
  expectSameView(f->getWorldCamera(), deepView);
  std::ostringstream saved;
  world->write(saved);
  // Both forms must reach the saved file, the identifier as the DEF name and the entered text as
  // the description.
  EXPECT_NE(saved.str().find("DEF _2_views Viewpoint"), std::string::npos);
  EXPECT_NE(saved.str().find("description \"2 views\""), std::string::npos);

  // Without the jump the view stays on the current viewpoint.
  answer("Later", 0, false);
  command(f, id::kCreateViewpoint);
  ASSERT_NE(world->findNodeByName("Later"), nullptr);
  EXPECT_EQ(f->currentViewpoint(), top);
  // Later was added at the end of the root, so it is the last viewpoint and the last radio item.
  EXPECT_EQ(f->menuBar()->GetLabel(id::kViewpointFirst + int(world->viewpoints().size()) - 1), "Later");
  EXPECT_EQ(user.dialogsShown, 3);
  CreateViewpointDialog restore(f, true);  // the next dialogs start with the jump on again
  restore.jumpControl()->SetValue(true);
}

TEST_F(ViewerWXTest, RemovingTheCurrentViewpointAsksFirstAndKeepsTheView) {
  ScriptedDialogs user;
  VrmlScene* world = openWorld("DEF V1 Viewpoint { position 1 2 3 }\nDEF V2 Viewpoint { }\n");
  ViewerWX* f = figure(world, 0, 0, 480, 300);
  f->activate();
  // Turns away from V1's own direction, so keeping the view means more than falling back to the
  // fields of a viewpoint.
  f->turn(0.2);
  const CameraState view = f->getWorldCamera();

  // One answer is queued, for the first question; the second command below goes through to the
  // removal.
  user.boxAnswers = {wxCANCEL};
  command(f, id::kRemoveViewpoint);
  ASSERT_EQ(user.boxes.size(), 1u);
  EXPECT_EQ(user.boxes[0].text, "Do you want to remove the current viewpoint?");
  EXPECT_EQ(user.boxes[0].title, "Confirm viewpoint removal");
  EXPECT_EQ(user.boxes[0].style, wxOK | wxCANCEL | wxICON_QUESTION);
  EXPECT_EQ(world->viewpoints().size(), 2u);

  command(f, id::kRemoveViewpoint);  // confirmed
  EXPECT_EQ(world->viewpoints().size(), 1u);
  EXPECT_EQ(world->findNodeByName("V1"), nullptr);
  // V2 is still in the world, but the figure does not jump to it: with its viewpoint gone it has
  // no current one.
  EXPECT_EQ(f->currentViewpoint(), nullptr);
  // The removed viewpoint's position was part of the camera's place in the world, so it has to be
  // carried over for the picture to stay still.
  expectSameView(f->getWorldCamera(), view);
  EXPECT_EQ(f->viewpointCombo()->GetCount(), 1u);
  EXPECT_EQ(f->statusBar()->GetStatusText(0), "No viewpoint");

  command(f, id::kRemoveViewpoint);  // nothing current now
  // Two questions and this message. With nothing to remove there is no question, just the
  // information, and V2 is left alone.
  ASSERT_EQ(user.boxes.size(), 3u);
  EXPECT_EQ(user.boxes[2].text, "No viewpoint is currently selected.");
  EXPECT_EQ(user.boxes[2].title, "No viewpoint");
  EXPECT_EQ(user.boxes[2].style, wxOK | wxICON_INFORMATION);
  EXPECT_EQ(world->viewpoints().size(), 1u);
}

}  // namespace
