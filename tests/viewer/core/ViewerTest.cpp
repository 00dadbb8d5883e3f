/*
 * Checks how a viewer keeps its camera, undo steps and current Viewpoint, NavigationInfo,
 * Background and Fog in step with a world. A fake world and a fake link stand in for the scene;
 * the viewer registers with the world, takes over its bound nodes and hears of later binding
 * through it. The camera is held relative to the current Viewpoint while bound and in world
 * coordinates otherwise, so many tests compare camera() with getWorldCamera() before and after a
 * change. The active viewer passes its choice of Viewpoint on to the world, while a passive one
 * keeps it to itself. World changes come in pairs: prepare or save first, then finish or restore.
 */
#include "viewer/core/Viewer.h"

#include "tests/viewer/core/FakeWorld.h"
#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/math/VrmlViewVolume.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares component by component, so a failure names the axis that is off. The tight default
// tolerance suits values that went through a few double precision transforms.
void expectVec(const Vec3d& v, const Vec3d& w, double eps = 1e-9) {
  EXPECT_NEAR(v.x(), w.x(), eps);
  EXPECT_NEAR(v.y(), w.y(), eps);
  EXPECT_NEAR(v.z(), w.z(), eps);
}

// Covers the zoom factor as well as the three vectors, so a conversion between frames that drops
// the zoom fails here too.
void expectSameCamera(const CameraState& a, const CameraState& b, double eps = 1e-9) {
  expectVec(a.position(), b.position(), eps);
  expectVec(a.direction(), b.direction(), eps);
  expectVec(a.upVector(), b.upVector(), eps);
  EXPECT_NEAR(a.zoomFactor(), b.zoomFactor(), eps);
}

// Viewers are locals of the test bodies and so die before world_ and link_, which their
// destructors still need in order to detach.
class ViewerTest : public ::testing::Test {
protected:
  // The viewer takes whatever is bound at this moment, so populate() has to run first unless the
  // test wants a viewer with no current nodes. Being on the heap, it can be destroyed with reset()
  // in the middle of a test while the world lives on.
  std::unique_ptr<RecordingViewer> makeViewer() {
    return std::make_unique<RecordingViewer>(world_.handle(), link_);
  }
  // A world whose first Viewpoint "Entry" stands at (0, 0, 5) turned a
  // quarter left, with a NavigationInfo, Background and Fog bound.
  void populate() {
    // The order of these calls fixes the indexes used further down: Entry 0, Hall 1, Roof 2. Hall
    // has no description and Roof no name, which the reload tests depend on.
    entry_ = &world_.addViewpoint("Entry", "Front door", Vec3d(0, 0, 5), kPi / 2);
    hall_ = &world_.addViewpoint("Hall", "", Vec3d(4, 1, -3), 0.3, Vec3d(1, 1, 0));
    roof_ = &world_.addViewpoint("", "Roof", Vec3d(0, 20, 0), -kPi / 2, Vec3d(1, 0, 0));
    nav_ = &world_.add(FakeNode::kNavigationInfo, "Nav");
    nav_->speed = 2.5;
    background_ = &world_.add(FakeNode::kBackground, "Sky");
    fog_ = &world_.add(FakeNode::kFog, "Mist");
    // Pushed straight onto the stacks, so existing viewers get no notification. Of the three
    // Viewpoints just Entry is bound.
    world_.stacks[FakeNode::kViewpoint].push_back(entry_);
    world_.stacks[FakeNode::kNavigationInfo].push_back(nav_);
    world_.stacks[FakeNode::kBackground].push_back(background_);
    world_.stacks[FakeNode::kFog].push_back(fog_);
  }

  FakeScene world_;
  FakeLink link_;
  // These point at nodes of world_ and stay null in tests that do not call populate().
  FakeNode* entry_ = nullptr;
  FakeNode* hall_ = nullptr;
  FakeNode* roof_ = nullptr;
  FakeNode* nav_ = nullptr;
  FakeNode* background_ = nullptr;
  FakeNode* fog_ = nullptr;
};

// ----- Construction and lifetime -----

TEST_F(ViewerTest, ConstructionAttachesAndTakesTheBoundNodes) {
  populate();
  auto v = makeViewer();
  ASSERT_EQ(world_.viewers.size(), 1u);
  EXPECT_EQ(world_.viewers[0], v.get());
  EXPECT_EQ(v->scene(), world_.handle());
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  EXPECT_EQ(fakeOf(v->currentNavigationInfo()), nav_);
  EXPECT_EQ(fakeOf(v->currentBackground()), background_);
  EXPECT_EQ(fakeOf(v->currentFog()), fog_);

  // The changed flag starts out raised, which is why tests of later changes call
  // clearCameraChangedFlag() first.
  EXPECT_TRUE(v->cameraBound());
  EXPECT_TRUE(v->cameraChangedFlag());
  EXPECT_TRUE(v->headlightOn());
  EXPECT_FALSE(v->worldChanging());
  EXPECT_EQ(v->renderPass(), Viewer::kPassNone);
  EXPECT_EQ(v->maxTextureSize(), 0);
  EXPECT_EQ(v->undoDepth(), 0u);
  EXPECT_FALSE(v->isActive());
  // Until setViewVolume() is called the volume holds -1 for its field of view and near distance.
  EXPECT_EQ(v->viewVolume()->fovy(), -1.0f);
  EXPECT_EQ(v->viewVolume()->near(), -1.0);
  // Entry stands at (0, 0, 5), yet the camera is the default one: it is measured in the
  // Viewpoint's frame, where the authored view is the origin looking along -Z.
  expectSameCamera(v->camera(), CameraState());
}

TEST_F(ViewerTest, DestructionDetachesAndClearsTheCurrentViewer) {
  auto a = makeViewer();
  auto b = makeViewer();
  a->activate();
  EXPECT_EQ(Viewer::currentViewer(), a.get());
  EXPECT_TRUE(a->isActive());

  // The world hands the focus to the remaining viewer.
  a.reset();
  // Both the world's list and the static current viewer must drop the destroyed object; a pointer
  // left in either would be dangling by the next notification.
  EXPECT_EQ(world_.viewers, std::vector<Viewer*>{b.get()});
  EXPECT_EQ(Viewer::currentViewer(), b.get());
  EXPECT_TRUE(b->isActive());

  // The last one leaves nothing behind that points at it.
  b.reset();
  EXPECT_TRUE(world_.viewers.empty());
  EXPECT_EQ(world_.active, nullptr);
  EXPECT_EQ(Viewer::currentViewer(), nullptr);
}

TEST_F(ViewerTest, DestroyingAViewerThatIsNotCurrentKeepsTheCurrentOne) {
  auto a = makeViewer();
  {
    // The inner viewer dies at the closing brace while a is current, so its destructor may clear
    // the static pointer only if that pointer is its own.
    RecordingViewer b(world_.handle(), link_);
    a->activate();
  }
  EXPECT_EQ(Viewer::currentViewer(), a.get());
  a.reset();
}

TEST_F(ViewerTest, AttachSceneMovesToTheOtherWorldAndLetsGoOfTheOldNodes) {
  populate();
  FakeScene other;
  auto v = makeViewer();
  v->attachScene(other.handle());
  EXPECT_TRUE(world_.viewers.empty());
  EXPECT_EQ(other.viewers, std::vector<Viewer*>{v.get()});
  // The other world has nothing bound, so the viewer ends up with no current nodes. Had it kept
  // the old ones, it would point into a world that no longer tells it about changes.
  EXPECT_EQ(v->currentViewpoint(), nullptr);
  EXPECT_EQ(v->currentNavigationInfo(), nullptr);
  EXPECT_EQ(v->currentBackground(), nullptr);
  EXPECT_EQ(v->currentFog(), nullptr);

  // Without a world the viewpoint commands and activation do nothing.
  v->attachScene(nullptr);
  EXPECT_TRUE(other.viewers.empty());
  EXPECT_EQ(v->scene(), nullptr);
  // The number of redraw requests shows whether the commands did anything, since a camera reset
  // would ask for a frame.
  const int redraws = v->redrawRequests();
  v->goToViewpointIndex(0);
  v->goToNextViewpoint();
  v->goToPreviousViewpoint();
  EXPECT_EQ(v->redrawRequests(), redraws);
  v->activate();
  EXPECT_FALSE(v->isActive());
  v->attachScene(world_.handle());
  EXPECT_EQ(world_.viewers, std::vector<Viewer*>{v.get()});
}

TEST_F(ViewerTest, ANullWorldIsTolerated) {
  RecordingViewer v(nullptr, link_);
  v.resetCamera();
  expectVec(v.camera().position(), Vec3d(0, 0, 10));
  v.finishWorldChange();
  v.bindableNodeBound(nullptr);
  v.bindableNodeUnbound(nullptr);
  // A record comes back even without a world. Saving also raises the world-changing flag, so the
  // last check proves that restoring lowered it.
  EXPECT_NE(v.saveStateForReload(), nullptr);
  v.restoreStateAfterReload();
  EXPECT_FALSE(v.worldChanging());
}

// ----- Camera, moves and undo -----

TEST_F(ViewerTest, ResetCameraWithoutAViewpointGivesTheDefaultView) {
  auto v = makeViewer();
  // Disturbs everything the reset has to put back: camera, binding and undo stack. The changed
  // flag is cleared last because the calls before it raise it.
  v->moveForward(3);
  v->setCameraBound(false);
  v->saveViewState();
  v->clearCameraChangedFlag();
  const int redraws = v->redrawRequests();

  v->resetCamera();
  expectSameCamera(v->camera(), CameraState(Vec3d(0, 0, 10), Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
  EXPECT_TRUE(v->cameraBound());
  EXPECT_EQ(v->undoDepth(), 0u);
  EXPECT_TRUE(v->cameraChangedFlag());
  // One request exactly, although the reset changes both the binding and the camera.
  EXPECT_EQ(v->redrawRequests(), redraws + 1);
}

TEST_F(ViewerTest, ResetCameraFollowsTheCurrentViewpoint) {
  populate();
  auto v = makeViewer();
  v->moveUp(4);
  v->resetCamera();
  // The origin of the Viewpoint's frame is its authored view.
  expectSameCamera(v->camera(), CameraState());
  // The same camera seen from the world: Entry's quarter turn to the left takes the view direction
  // from -Z to -X.
  const CameraState world = v->getWorldCamera();
  expectVec(world.position(), Vec3d(0, 0, 5));
  expectVec(world.direction(), Vec3d(-1, 0, 0));

  // Once the viewer has left its Viewpoint the default view applies, even
  // while the world still has one bound.
  v->leaveViewpoint();
  v->resetCamera();
  expectVec(v->getWorldCamera().position(), Vec3d(0, 0, 10));
}

TEST_F(ViewerTest, MovesChangeTheCameraAndAskForAFrame) {
  const struct {
    const char* name;
    // A lambda without captures converts to this plain function pointer. The expected camera comes
    // from the same CameraState operation, so the table checks that the viewer passes the move on,
    // not the geometry of the move.
    void (*move)(Viewer&);
    CameraState expected;
  } kCases[] = {
      {"forward", [](Viewer& v) { v.moveForward(2); }, CameraState().moveForward(2)},
      {"sideways", [](Viewer& v) { v.moveSideways(-1); }, CameraState().moveSideways(-1)},
      {"up", [](Viewer& v) { v.moveUp(0.5); }, CameraState().moveUp(0.5)},
      {"turn", [](Viewer& v) { v.turn(0.3); }, CameraState().turn(0.3)},
      {"pitch", [](Viewer& v) { v.pitch(-0.2); }, CameraState().pitch(-0.2)},
      {"roll", [](Viewer& v) { v.roll(1.0); }, CameraState().roll(1.0)},
      {"local camera", [](Viewer& v) { v.setLocalCamera(CameraState().setZoomFactor(3)); },
       CameraState().setZoomFactor(3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new viewer for each case, in a world without Viewpoints, so the moves start from the
    // default camera and do not add up.
    auto v = makeViewer();
    v->clearCameraChangedFlag();
    const int redraws = v->redrawRequests();
    c.move(*v);
    expectSameCamera(v->camera(), c.expected);
    EXPECT_TRUE(v->cameraChangedFlag());
    EXPECT_EQ(v->redrawRequests(), redraws + 1);
  }
}

TEST_F(ViewerTest, UndoPopsSavedCamerasInReverseOrder) {
  auto v = makeViewer();
  EXPECT_FALSE(v->undoMove());
  expectSameCamera(v->camera(), CameraState());

  // A save records the camera before the move that follows. The stack holds the default camera and
  // then the one moved forward by 1, and undoing returns them in the opposite order.
  v->saveViewState();
  v->moveForward(1);
  v->saveViewState();
  v->turn(0.5);
  EXPECT_EQ(v->undoDepth(), 2u);

  v->clearCameraChangedFlag();
  ASSERT_TRUE(v->undoMove());
  expectSameCamera(v->camera(), CameraState().moveForward(1));
  EXPECT_TRUE(v->cameraChangedFlag());
  ASSERT_TRUE(v->undoMove());
  expectSameCamera(v->camera(), CameraState());
  // With the stack empty, undo answers false and leaves the camera alone.
  EXPECT_FALSE(v->undoMove());
  expectSameCamera(v->camera(), CameraState());
}

TEST_F(ViewerTest, TheUndoStackDropsItsOldestStepsBeyondItsLimit) {
  auto v = makeViewer();
  for (std::size_t i = 0; i < Viewer::kMaxUndoSteps + 5; ++i) {
    // The loop number becomes the x position, so the camera left at the end tells which step was
    // the oldest one kept: 0 to 4 were dropped and 5 remains.
    v->setLocalCamera(CameraState(Vec3d(double(i), 0, 0), Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
    v->saveViewState();
  }
  EXPECT_EQ(v->undoDepth(), Viewer::kMaxUndoSteps);
  std::size_t undone = 0;
  while (v->undoMove()) ++undone;
  EXPECT_EQ(undone, Viewer::kMaxUndoSteps);
  // The five oldest went.
  EXPECT_EQ(v->camera().position().x(), 5.0);
}

TEST_F(ViewerTest, WorldCameraGoesThroughTheViewpointFrameOnlyWhileBound) {
  populate();
  auto v = makeViewer();
  v->setLocalCamera(CameraState(Vec3d(1, 0, 0), Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
  // The Viewpoint's frame: at (0, 0, 5), turned a quarter left.
  const CameraState world = v->getWorldCamera();
  // The quarter turn takes the local offset (1, 0, 0) to (0, 0, -1), and adding Entry's (0, 0, 5)
  // gives (0, 0, 4).
  expectVec(world.position(), Vec3d(0, 0, 4));
  expectVec(world.direction(), Vec3d(-1, 0, 0));

  const CameraState target(Vec3d(2, 3, 4), Vec3d(0, -1, 0), Vec3d(0, 0, -1), 2.0);
  v->setWorldCamera(target);
  expectSameCamera(v->getWorldCamera(), target);
  // The way back: (2, 3, 4) less (0, 0, 5) is (2, 3, -1), and turning that a quarter to the right
  // gives (1, 3, 2).
  expectVec(v->camera().position(), Vec3d(1, 3, 2));

  v->setCameraBound(false);
  v->setWorldCamera(target);
  // Unbound, the local camera is the world camera, so the target is stored as it is although Entry
  // is still current.
  expectSameCamera(v->camera(), target);
}

TEST_F(ViewerTest, ChangingTheCameraBindingKeepsTheView) {
  populate();
  auto v = makeViewer();
  // Hall is both moved from the origin and turned about a slanted axis, so a conversion that
  // missed either part would shift the view.
  v->goToViewpoint(hall_->viewpoint());
  v->moveForward(2);
  v->turn(0.4);
  const CameraState before = v->getWorldCamera();

  v->clearCameraChangedFlag();
  v->setCameraBound(false);
  EXPECT_FALSE(v->cameraBound());
  EXPECT_TRUE(v->cameraChangedFlag());
  expectSameCamera(v->getWorldCamera(), before);
  expectSameCamera(v->camera(), before);

  v->setCameraBound(true);
  EXPECT_TRUE(v->cameraBound());
  expectSameCamera(v->getWorldCamera(), before);

  // Asking for the state it is in changes nothing.
  v->clearCameraChangedFlag();
  const int redraws = v->redrawRequests();
  v->setCameraBound(true);
  EXPECT_FALSE(v->cameraChangedFlag());
  EXPECT_EQ(v->redrawRequests(), redraws);
}

TEST_F(ViewerTest, UndoAfterAChangeOfBindingReturnsToTheSavedView) {
  populate();
  auto v = makeViewer();
  v->moveForward(3);
  const CameraState saved = v->getWorldCamera();
  v->saveViewState();
  v->turn(1.0);
  // Unbinding has to convert the saved steps along with the camera. The step is (0, 0, -3) in
  // Entry's frame but (-3, 0, 5) in the world; left unconverted, the undo would jump to the wrong
  // place.
  v->setCameraBound(false);
  ASSERT_TRUE(v->undoMove());
  expectSameCamera(v->getWorldCamera(), saved);
}

TEST_F(ViewerTest, LeaveViewpointKeepsTheWorldView) {
  populate();
  {
    SCOPED_TRACE("bound camera");
    auto v = makeViewer();
    v->moveSideways(1.5);
    v->saveViewState();
    v->pitch(0.2);
    const CameraState before = v->getWorldCamera();
    v->leaveViewpoint();
    EXPECT_EQ(v->currentViewpoint(), nullptr);
    expectSameCamera(v->getWorldCamera(), before);
    expectSameCamera(v->camera(), before);
    // The saved step is in world coordinates now too.
    ASSERT_TRUE(v->undoMove());
    // The sideways step of 1.5 runs along local X, which is world -Z in Entry's frame, so the
    // saved position is (0, 0, 3.5). The pitch came after the save and is undone with it.
    expectVec(v->camera().position(), Vec3d(0, 0, 5) + Vec3d(0, 0, -1.5));
  }
  {
    SCOPED_TRACE("unbound camera");
    auto v = makeViewer();
    // The camera is already in world coordinates here; sending it through the Viewpoint's frame
    // once more on leaving would move it.
    v->setCameraBound(false);
    const CameraState before = v->camera();
    v->leaveViewpoint();
    expectSameCamera(v->camera(), before);
  }
}

TEST_F(ViewerTest, RemovingTheCurrentViewpointLeavesIt) {
  populate();
  auto v = makeViewer();
  v->moveUp(1);
  const CameraState before = v->getWorldCamera();
  // The argument alone decides: false keeps the current Viewpoint, true makes the viewer leave it,
  // with the camera converted so that the picture stays still.
  v->viewpointsChanged(false);
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  v->viewpointsChanged(true);
  EXPECT_EQ(v->currentViewpoint(), nullptr);
  expectSameCamera(v->getWorldCamera(), before);
}

TEST_F(ViewerTest, NavigationSpeedComesFromTheCurrentNavigationInfo) {
  // Built before populate(), this viewer has no NavigationInfo and falls back to a speed of 1.
  auto bare = makeViewer();
  EXPECT_EQ(bare->navigationSpeed(), 1.0);
  populate();
  auto v = makeViewer();
  EXPECT_EQ(v->navigationSpeed(), 2.5);
}

// ----- Viewpoint selection -----

TEST_F(ViewerTest, GoToViewpointBindsItOnlyFromTheActiveViewer) {
  populate();
  auto v = makeViewer();
  v->moveForward(5);
  v->saveViewState();
  v->goToViewpoint(hall_->viewpoint());
  EXPECT_EQ(fakeOf(v->currentViewpoint()), hall_);
  // A passive viewer switches its own Viewpoint without asking the world to bind it. The camera
  // returns to the authored view, and the undo steps go because they were taken in Entry's frame.
  EXPECT_TRUE(world_.setBinds.empty());
  expectSameCamera(v->camera(), CameraState());
  EXPECT_EQ(v->undoDepth(), 0u);

  v->activate();
  world_.setBinds.clear();  // activation rebinds the current one
  v->goToViewpoint(roof_->viewpoint());
  EXPECT_EQ(world_.setBinds, std::vector<FakeNode*>{roof_});
  EXPECT_EQ(fakeOf(v->currentViewpoint()), roof_);
  // The world has carried out the request too: Roof is now on top of its stack, not just current
  // in the viewer.
  EXPECT_EQ(world_.top(FakeNode::kViewpoint), roof_);
}

TEST_F(ViewerTest, GoToViewpointIgnoresNodesOfOtherWorldsButStillResets) {
  populate();
  FakeScene other;
  FakeNode& stranger = other.addViewpoint("Stranger", "");
  auto v = makeViewer();
  v->activate();
  world_.setBinds.clear();
  v->moveForward(2);

  v->goToViewpoint(stranger.viewpoint());
  // A Viewpoint this world does not hold is neither adopted nor bound, but the call still brings
  // the camera back to the current Viewpoint's own view. Null is treated alike.
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  EXPECT_TRUE(world_.setBinds.empty());
  expectSameCamera(v->camera(), CameraState());

  v->moveForward(2);
  v->goToViewpoint(nullptr);
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  expectSameCamera(v->camera(), CameraState());
}

TEST_F(ViewerTest, GoToViewpointIndex) {
  populate();
  const struct {
    int index;
    int expected;  // position in the list, or -1 for "unchanged"
  } kIndices[] = {{1, 1}, {2, 2}, {0, 0}, {3, -1}, {-1, -1}, {1000, -1}};
  for (const auto& c : kIndices) {
    SCOPED_TRACE(c.index);
    auto v = makeViewer();
    // Starting from Hall, index 1, lets both 0 and 2 show up as a change. The forward move shows
    // that the camera resets even when the index is out of range.
    v->goToViewpoint(hall_->viewpoint());
    v->moveForward(1);
    v->goToViewpointIndex(c.index);
    FakeNode* expected = c.expected < 0 ? hall_ : world_.viewpoints[c.expected];
    EXPECT_EQ(fakeOf(v->currentViewpoint()), expected);
    expectSameCamera(v->camera(), CameraState());
  }
}

TEST_F(ViewerTest, NextAndPreviousViewpointWrapAround) {
  populate();
  auto v = makeViewer();
  // Steps through indexes 0, 1, 2 and back to 0; going back from 0 then gives 2.
  v->goToNextViewpoint();
  EXPECT_EQ(fakeOf(v->currentViewpoint()), hall_);
  v->goToNextViewpoint();
  EXPECT_EQ(fakeOf(v->currentViewpoint()), roof_);
  v->goToNextViewpoint();
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  v->goToPreviousViewpoint();
  EXPECT_EQ(fakeOf(v->currentViewpoint()), roof_);

  // From none: the first forwards, the last backwards.
  v->leaveViewpoint();
  v->goToNextViewpoint();
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  v->leaveViewpoint();
  v->goToPreviousViewpoint();
  EXPECT_EQ(fakeOf(v->currentViewpoint()), roof_);
}

TEST_F(ViewerTest, ActivationMakesTheViewerCurrentAndActive) {
  populate();
  auto a = makeViewer();
  auto b = makeViewer();
  // Chosen while b is passive, so the world still has Entry bound until b is activated.
  b->goToViewpoint(hall_->viewpoint());
  a->activate();
  EXPECT_TRUE(a->isActive());
  EXPECT_FALSE(b->isActive());
  b->activate();
  EXPECT_EQ(Viewer::currentViewer(), b.get());
  EXPECT_TRUE(b->isActive());
  // The world rebinds the newly active viewer's Viewpoint; the other viewer
  // is not active and stays where it was.
  EXPECT_EQ(world_.top(FakeNode::kViewpoint), hall_);
  EXPECT_EQ(fakeOf(a->currentViewpoint()), entry_);
}

// ----- Bindable notifications -----

TEST_F(ViewerTest, OnlyTheActiveViewerFollowsBinding) {
  populate();
  // The new nodes are added but not bound, so both viewers start out with the nodes from
  // populate().
  FakeNode& nav2 = world_.add(FakeNode::kNavigationInfo, "Nav2");
  FakeNode& fog2 = world_.add(FakeNode::kFog, "Fog2");
  FakeNode& sky2 = world_.add(FakeNode::kBackground, "Sky2");
  auto active = makeViewer();
  auto passive = makeViewer();
  active->activate();
  active->moveForward(3);
  passive->moveForward(3);
  const CameraState passiveCamera = passive->camera();

  world_.bind(*hall_);
  world_.bind(nav2);
  world_.bind(fog2);
  world_.bind(sky2);

  EXPECT_EQ(fakeOf(active->currentViewpoint()), hall_);
  // A newly bound Viewpoint resets the active viewer's camera, which had moved forward by 3.
  expectSameCamera(active->camera(), CameraState());
  EXPECT_EQ(fakeOf(active->currentNavigationInfo()), &nav2);
  EXPECT_EQ(fakeOf(active->currentFog()), &fog2);
  EXPECT_EQ(fakeOf(active->currentBackground()), &sky2);

  EXPECT_EQ(fakeOf(passive->currentViewpoint()), entry_);
  EXPECT_EQ(fakeOf(passive->currentNavigationInfo()), nav_);
  EXPECT_EQ(fakeOf(passive->currentFog()), fog_);
  EXPECT_EQ(fakeOf(passive->currentBackground()), background_);
  expectSameCamera(passive->camera(), passiveCamera);

  // Binding the current Viewpoint again does not reset the camera.
  active->moveForward(1);
  world_.bind(*hall_);
  // Had the repeated bind counted as a change, the move of 1 would be lost.
  expectSameCamera(active->camera(), CameraState().moveForward(1));

  // Nodes of no bindable kind change nothing.
  FakeNode& box = world_.add(FakeNode::kOther, "Box");
  active->bindableNodeBound(box.node());
  active->bindableNodeUnbound(box.node());
  EXPECT_EQ(fakeOf(active->currentViewpoint()), hall_);
}

TEST_F(ViewerTest, UnbindingHandsOverToTheWorldsBoundNodeWithoutAReset) {
  populate();
  auto v = makeViewer();
  v->activate();
  world_.bind(*hall_);  // entry_ stays below it
  v->moveForward(2);
  world_.unbind(*hall_);
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  // The local camera carries over as it is: 2 forward from Hall becomes 2 forward from Entry, so
  // the view in the world changes with the Viewpoint.
  expectSameCamera(v->camera(), CameraState().moveForward(2));

  // Unbinding a node that is not current changes nothing.
  world_.unbind(*roof_);
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);

  world_.unbind(*nav_);
  world_.unbind(*background_);
  world_.unbind(*fog_);
  // Nothing lies below these three on their stacks, so the viewer is left with none and the speed
  // goes back to 1.
  EXPECT_EQ(v->currentNavigationInfo(), nullptr);
  EXPECT_EQ(v->currentBackground(), nullptr);
  EXPECT_EQ(v->currentFog(), nullptr);
  EXPECT_EQ(v->navigationSpeed(), 1.0);
}

// A viewer that is not active must still let go of an unbound NavigationInfo,
// Background or Fog: the node may be deleted next, and nothing else would
// tell this viewer.
TEST_F(ViewerTest, EveryViewerLetsGoOfAnUnboundNavigationInfoBackgroundOrFog) {
  populate();
  auto active = makeViewer();
  auto passive = makeViewer();
  active->activate();
  // Hall goes on top of Entry, which stays current for the passive viewer alone. Unbinding Entry
  // at the end therefore tests that viewer's hold on a Viewpoint the active one has already left.
  world_.bind(*hall_);
  world_.unbind(*nav_);
  world_.unbind(*background_);
  world_.unbind(*fog_);
  EXPECT_EQ(passive->currentNavigationInfo(), nullptr);
  EXPECT_EQ(passive->currentBackground(), nullptr);
  EXPECT_EQ(passive->currentFog(), nullptr);
  // Its Viewpoint is its own choice, and goes only when removed.
  world_.unbind(*entry_);
  EXPECT_EQ(fakeOf(passive->currentViewpoint()), entry_);
}

// ----- World changes and reload -----

TEST_F(ViewerTest, WorldChangeLetsGoThenTakesTheNewBoundNodes) {
  auto v = makeViewer();
  v->moveForward(4);
  v->saveViewState();
  v->prepareWorldChange();
  EXPECT_TRUE(v->worldChanging());
  EXPECT_EQ(v->currentViewpoint(), nullptr);

  // Filling the world between the two calls plays the part of loading. The viewer takes the new
  // nodes in finishWorldChange(), which also resets the camera and empties the undo stack.
  populate();
  v->finishWorldChange();
  EXPECT_FALSE(v->worldChanging());
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  EXPECT_EQ(fakeOf(v->currentNavigationInfo()), nav_);
  EXPECT_EQ(fakeOf(v->currentBackground()), background_);
  EXPECT_EQ(fakeOf(v->currentFog()), fog_);
  expectSameCamera(v->camera(), CameraState());
  EXPECT_EQ(v->undoDepth(), 0u);
}

TEST_F(ViewerTest, SaveStateForReloadRecordsTheViewAndLetsGo) {
  populate();
  auto v = makeViewer();
  v->goToViewpoint(hall_->viewpoint());
  v->moveForward(2);
  // Both cameras are read before the save, because saving drops the current Viewpoint and with it
  // the frame that relates them.
  const CameraState local = v->camera();
  const CameraState world = v->getWorldCamera();

  const ViewerReloadRecord* r = v->saveStateForReload();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->viewpointName, "Hall");
  EXPECT_EQ(r->viewpointDescription, "");
  EXPECT_EQ(r->viewpointIndex, 1);
  EXPECT_EQ(r->backgroundName, "Sky");
  EXPECT_EQ(r->navigationInfoName, "Nav");
  EXPECT_EQ(r->fogName, "Mist");
  // The Viewpoint is recorded by name, description and index; for the other three kinds the index
  // stays -1 and the name identifies the node.
  EXPECT_EQ(r->backgroundIndex, -1);
  EXPECT_EQ(r->navigationInfoIndex, -1);
  EXPECT_EQ(r->fogIndex, -1);
  // Both views are kept because restoring needs one or the other: the local one when the Viewpoint
  // is found and the camera was bound, the world one otherwise.
  expectSameCamera(r->localCamera, local);
  expectSameCamera(r->worldCamera, world);
  EXPECT_TRUE(r->cameraBound);

  EXPECT_TRUE(v->worldChanging());
  EXPECT_EQ(v->currentViewpoint(), nullptr);
  EXPECT_EQ(v->currentNavigationInfo(), nullptr);
  EXPECT_EQ(v->currentBackground(), nullptr);
  EXPECT_EQ(v->currentFog(), nullptr);
}

// The reloaded world is built from the same file: a test world with the
// same viewpoints stands for it.
TEST_F(ViewerTest, RestoreAfterReloadFindsTheViewpointAgain) {
  populate();
  const struct {
    const char* name;
    int viewpoint;  // index in the old world, -1 none
    bool bound;
    int expected;  // index in the reloaded world, -1 none
  } kCases[] = {
      {"by description", 0, true, 0},
      {"unbound camera", 2, false, 2},
      // Hall has no description: the first Viewpoint with an empty one, Hall
      // itself here, is found before any name is compared.
      {"empty description", 1, true, 1},
      {"no viewpoint binds none", -1, true, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    auto v = makeViewer();
    if (c.viewpoint >= 0) {
      v->goToViewpoint(world_.viewpoints[c.viewpoint]->viewpoint());
    } else {
      v->leaveViewpoint();
    }
    v->moveForward(1.5);
    v->turn(0.25);
    // Set after the moves, so in the unbound case the camera has been converted by now and local
    // and world hold the same view.
    v->setCameraBound(c.bound);
    const CameraState local = v->camera();
    const CameraState world = v->getWorldCamera();
    v->saveStateForReload();
    world_.setBinds.clear();

    v->clearCameraChangedFlag();
    const int redraws = v->redrawRequests();
    v->restoreStateAfterReload();
    EXPECT_FALSE(v->worldChanging());
    EXPECT_TRUE(v->cameraChangedFlag());
    // At least one frame is asked for; the exact number is left open, unlike for single moves.
    EXPECT_GT(v->redrawRequests(), redraws);
    // The viewer is passive, so finding its Viewpoint again must not bind it in the world.
    EXPECT_TRUE(world_.setBinds.empty());
    EXPECT_EQ(fakeOf(v->currentNavigationInfo()), nav_);
    EXPECT_EQ(fakeOf(v->currentBackground()), background_);
    EXPECT_EQ(fakeOf(v->currentFog()), fog_);
    if (c.expected < 0) {
      // A viewer that had no Viewpoint gets none, even though the world has Entry bound.
      EXPECT_EQ(v->currentViewpoint(), nullptr);
      expectSameCamera(v->camera(), world);
    } else {
      EXPECT_EQ(fakeOf(v->currentViewpoint()), world_.viewpoints[c.expected]);
      EXPECT_EQ(v->cameraBound(), c.bound);
      expectSameCamera(v->camera(), c.bound ? local : world);
      expectSameCamera(v->getWorldCamera(), world);
    }
  }
}

TEST_F(ViewerTest, RestoreAfterReloadMatchesTheDescriptionBeforeTheName) {
  // First in the list, ahead of Lobby, which matters when both carry the same description below.
  FakeNode& unnamed = world_.addViewpoint("", "");
  FakeNode& lobby = world_.addViewpoint("Lobby", "Lobby view");
  world_.stacks[FakeNode::kViewpoint].push_back(&lobby);
  auto v = makeViewer();
  v->saveStateForReload();

  // The reloaded file renamed the description; the DEF name still finds it.
  lobby.description = "Lobby, renamed";
  v->restoreStateAfterReload();
  // "Lobby view" no longer matches any description, so the search falls back to the saved name.
  EXPECT_EQ(fakeOf(v->currentViewpoint()), &lobby);

  // A description that now belongs to another Viewpoint wins over the name.
  v->saveStateForReload();
  unnamed.description = "Lobby, renamed";
  v->restoreStateAfterReload();
  // The save recorded "Lobby, renamed", which both nodes carry by now. The first in the list is
  // taken, although the saved name is that of the second.
  EXPECT_EQ(fakeOf(v->currentViewpoint()), &unnamed);

  // Neither found: none, with the world camera kept; undo steps saved in the
  // lost Viewpoint's frame go.
  v->moveForward(2);
  v->saveViewState();
  const CameraState world = v->getWorldCamera();
  v->saveStateForReload();
  // Empties the list while Lobby is still on the bound stack: a viewer with a saved Viewpoint
  // looks for it in the list and does not fall back to whatever is bound.
  world_.viewpoints.clear();
  v->restoreStateAfterReload();
  EXPECT_EQ(v->currentViewpoint(), nullptr);
  expectSameCamera(v->camera(), world);
  EXPECT_EQ(v->undoDepth(), 0u);
}

TEST_F(ViewerTest, RestoreWithoutASavedStateKeepsTheCamera) {
  populate();
  auto v = makeViewer();
  v->moveForward(2);
  // Lets go of the nodes without writing a record, so the restore takes the world's bound
  // Viewpoint. The local camera is kept as it stands, neither reset nor converted.
  v->prepareWorldChange();
  v->restoreStateAfterReload();
  EXPECT_FALSE(v->worldChanging());
  EXPECT_EQ(fakeOf(v->currentViewpoint()), entry_);
  expectSameCamera(v->camera(), CameraState().moveForward(2));
}

// ----- View volume and culling -----

TEST_F(ViewerTest, CullTestClassifiesSpheresAgainstTheStoredVolume) {
  auto v = makeViewer();
  const VrmlViewVolume frustum(45.0f, 1.0f, 0.1, 100.0);
  // The answers are -1 for outside, 1 for fully inside and 0 for crossing the boundary. The camera
  // looks along -Z, so visible depths run from z = -0.1 to z = -100.
  v->setViewVolume(frustum);
  EXPECT_EQ(v->viewVolume()->near(), 0.1);
  EXPECT_EQ(v->viewVolume()->far(), 100.0);

  const struct {
    const char* name;
    float x, y, z, r;
    int expected;
  } kCases[] = {
      {"behind the camera", 0, 0, 10, 1, -1},
      {"ahead, inside", 0, 0, -10, 1, 1},
      {"across the near plane", 0, 0, 0, 1, 0},
      {"beyond the far plane", 0, 0, -200, 1, -1},
      {"far off to the side", 100, 0, -10, 1, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    VrmlBSphere s;
    const float p[3] = {c.x, c.y, c.z};
    s.extend(p);
    // Points at r on either side stretch the sphere from x - r to x + r. Centred on the camera
    // with r = 1 it reaches z = -1, past the near plane at -0.1, and so counts as crossing.
    const float q[3] = {c.x + c.r, c.y, c.z};
    const float o[3] = {c.x - c.r, c.y, c.z};
    s.extend(q);
    s.extend(o);
    EXPECT_EQ(v->cullTest(&s), c.expected);
  }

  // Volumes that cannot be classified.
  struct OtherVolume : VrmlBVolume {
    bool isUnbounded() const override { return false; }
    void setUnbounded() override {}
    // Answers "outside", yet the viewer below reports 0: for a kind of volume it does not know it
    // takes the undecided answer, so the object is not culled.
    int classifyAgainst(const VrmlViewVolume&) const override { return -1; }
    void extend(const VrmlBSphere&) override {}
    void extend(const VrmlAABox&) override {}
    void extend(const float*) override {}
    void extend(const VrmlBVolume&) override {}
    void fitPoints(const float*, int) override {}
    void applyUniformMatrix(const double*) override {}
    void applyMatrix(const double*) override {}
    void printDebug() const override {}
  } other;
  EXPECT_EQ(v->cullTest(&other), 0);
  EXPECT_EQ(v->cullTest(nullptr), 0);
  VrmlBSphere empty;
  // A sphere that was never extended has no place to test and gets 0 as well.
  EXPECT_EQ(v->cullTest(&empty), 0);
}

TEST_F(ViewerTest, MaxTextureSizeIsStored) {
  auto v = makeViewer();
  // RecordingViewer overrides this setter to log the call, so the size arrives only if the
  // override still hands it to Viewer. A new viewer reports 0.
  v->setMaxTextureSize(256);
  EXPECT_EQ(v->maxTextureSize(), 256);
}

}  // namespace
