#include "viewer/core/Viewer.h"

#include "vrml/math/VrmlBSphere.h"

Viewer* Viewer::currentViewer_ = nullptr;

Viewer::Viewer(VrmlScene* scene, ViewerSceneLink& link) : scene_(scene), link_(link) {
  if (scene_) link_.attachViewer(*scene_, *this);
  takeBoundNodes();
}

Viewer::~Viewer() {
  // Detach first: the world asks whether this is the current viewer to
  // decide whether the viewer it activates instead takes the focus too.
  if (scene_) link_.detachViewer(*scene_, *this);
  if (currentViewer_ == this) currentViewer_ = nullptr;
}

// ----- World and bindable nodes -----

void Viewer::attachScene(VrmlScene* scene) {
  if (scene_) link_.detachViewer(*scene_, *this);
  // The old world's nodes may die with it.
  if (scene != scene_) clearCurrentNodes();
  scene_ = scene;
  if (scene_) link_.attachViewer(*scene_, *this);
}

void Viewer::viewpointsChanged(bool removedWasCurrent) {
  if (removedWasCurrent) leaveViewpoint();
}

void Viewer::bindableNodeBound(VrmlNode* node) {
  if (!node || !isActive()) return;
  if (VrmlNodeViewpoint* vp = link_.nodeAsViewpoint(node)) {
    // What goToViewpoint does, without its set_bind: the node is bound
    // already, and a second bind would send its bindTime twice.
    if (vp != currentViewpoint_) {
      currentViewpoint_ = vp;
      resetCamera();
    }
  } else if (VrmlNodeNavigationInfo* info = link_.nodeAsNavigationInfo(node)) {
    currentNavigationInfo_ = info;
  } else if (VrmlNodeBackground* background = link_.nodeAsBackground(node)) {
    currentBackground_ = background;
  } else if (VrmlNodeFog* fog = link_.nodeAsFog(node)) {
    currentFog_ = fog;
  }
}

void Viewer::bindableNodeUnbound(VrmlNode* node) {
  if (!node || !scene_) return;
  // Every viewer lets go of a NavigationInfo, Background or Fog that is
  // unbound: nothing else would tell a viewer that is not the active one
  // before such a node is deleted. A Viewpoint has its own notice
  // (viewpointsChanged), so only the active viewer follows its unbinding and
  // the others keep their view.
  if (VrmlNodeViewpoint* vp = link_.nodeAsViewpoint(node)) {
    if (vp == currentViewpoint_ && isActive()) currentViewpoint_ = link_.boundViewpoint(*scene_);
  } else if (VrmlNodeNavigationInfo* info = link_.nodeAsNavigationInfo(node)) {
    if (info == currentNavigationInfo_) currentNavigationInfo_ = link_.boundNavigationInfo(*scene_);
  } else if (VrmlNodeBackground* background = link_.nodeAsBackground(node)) {
    if (background == currentBackground_) currentBackground_ = link_.boundBackground(*scene_);
  } else if (VrmlNodeFog* fog = link_.nodeAsFog(node)) {
    if (fog == currentFog_) currentFog_ = link_.boundFog(*scene_);
  }
}

const ViewerReloadRecord* Viewer::saveStateForReload() {
  auto record = std::make_unique<ViewerReloadRecord>();
  if (currentViewpoint_) {
    record->viewpointName = link_.viewpointName(*currentViewpoint_);
    record->viewpointDescription = link_.description(*currentViewpoint_);
    record->viewpointIndex = scene_ ? link_.indexOfViewpoint(*scene_, currentViewpoint_) : -1;
  }
  if (currentBackground_) record->backgroundName = link_.backgroundName(*currentBackground_);
  if (currentNavigationInfo_) record->navigationInfoName = link_.navigationInfoName(*currentNavigationInfo_);
  if (currentFog_) record->fogName = link_.fogName(*currentFog_);
  record->localCamera = camera_;
  record->worldCamera = getWorldCamera();
  record->cameraBound = cameraBound_;
  reloadRecord_ = std::move(record);

  clearCurrentNodes();
  worldChanging_ = true;
  return reloadRecord_.get();
}

void Viewer::restoreStateAfterReload() {
  const std::unique_ptr<ViewerReloadRecord> record = std::move(reloadRecord_);
  if (!record) {
    // Nothing was saved: show the reloaded world as a new one would be,
    // keeping the camera.
    takeBoundNodes();
    worldChanging_ = false;
    cameraChanged();
    return;
  }

  VrmlNodeViewpoint* vp = nullptr;
  // A record without a Viewpoint has empty texts, which would match the
  // first unnamed Viewpoint without a description.
  if (scene_ && record->viewpointIndex >= 0) {
    vp = link_.findViewpointByDescription(*scene_, record->viewpointDescription);
    if (!vp) vp = link_.findViewpointByName(*scene_, record->viewpointName);
  }
  currentViewpoint_ = vp;
  if (scene_) {
    currentNavigationInfo_ = link_.boundNavigationInfo(*scene_);
    currentBackground_ = link_.boundBackground(*scene_);
    currentFog_ = link_.boundFog(*scene_);
  }
  if (vp) {
    camera_ = record->cameraBound ? record->localCamera : record->worldCamera;
    cameraBound_ = record->cameraBound;
  } else {
    camera_ = record->worldCamera;
    // Saved steps of a bound camera were in the frame of a Viewpoint the new
    // world no longer has; replayed in world coordinates they would land
    // anywhere.
    if (record->viewpointIndex >= 0 && record->cameraBound) undoStack_.clear();
  }
  worldChanging_ = false;
  // The world is new even where the camera is not: let the renderer measure
  // its depth range again.
  cameraChanged();
}

void Viewer::prepareWorldChange() {
  clearCurrentNodes();
  worldChanging_ = true;
}

void Viewer::finishWorldChange() {
  takeBoundNodes();
  resetCamera();
  worldChanging_ = false;
}

void Viewer::recordingStarted() {}
void Viewer::recordingStopped() {}
void Viewer::recordingTick() {}
void Viewer::timeChanged() {}

void Viewer::resetCamera() {
  camera_.reset();
  cameraBound_ = true;
  undoStack_.clear();
  // The camera is relative to the current Viewpoint, whose frame's origin
  // looking down -Z is its authored view. Without one the default view of
  // VRML97 is from (0, 0, 10).
  if (!currentViewpoint_) camera_.setPosition(Vec3d(0.0, 0.0, 10.0));
  cameraChanged();
}

double Viewer::navigationSpeed() const {
  return currentNavigationInfo_ ? link_.navigationSpeed(*currentNavigationInfo_) : 1.0;
}

void Viewer::setMaxTextureSize(int size) { maxTextureSize_ = size; }

const VrmlViewVolume* Viewer::viewVolume() const { return &viewVolume_; }

void Viewer::setViewVolume(const VrmlViewVolume& volume) { viewVolume_ = volume; }

int Viewer::cullTest(const VrmlBVolume* volume) {
  // Spheres are the only form that can be classified (no box form exists).
  const auto* sphere = dynamic_cast<const VrmlBSphere*>(volume);
  return sphere ? sphere->classifyAgainst(viewVolume_) : 0;
}

// ----- Activation -----

bool Viewer::isActive() const { return scene_ && link_.activeViewer(*scene_) == this; }

void Viewer::activate() {
  currentViewer_ = this;
  if (scene_) link_.setActiveViewer(*scene_, this);
}

// ----- Camera -----

void Viewer::setLocalCamera(const CameraState& c) {
  camera_ = c;
  cameraChanged();
}

void Viewer::cameraChanged() {
  cameraChangedFlag_ = true;
  requestRedraw();
}

CameraState Viewer::getWorldCamera() const {
  CameraState world = camera_;
  if (currentViewpoint_ && cameraBound_) world.transform(link_.localToWorldMatrix(*currentViewpoint_));
  return world;
}

void Viewer::setWorldCamera(const CameraState& world) {
  camera_ = world;
  if (currentViewpoint_ && cameraBound_) camera_.transform(link_.worldToLocalMatrix(*currentViewpoint_));
  cameraChanged();
}

void Viewer::setCameraBound(bool bound) {
  if (bound == cameraBound_) return;
  if (currentViewpoint_) {
    transformCameras(bound ? link_.worldToLocalMatrix(*currentViewpoint_)
                           : link_.localToWorldMatrix(*currentViewpoint_));
  }
  cameraBound_ = bound;
  cameraChanged();
}

void Viewer::transformCameras(const Mat4d& m) {
  camera_.transform(m);
  for (CameraState& saved : undoStack_) saved.transform(m);
}

// ----- Viewpoint selection -----

void Viewer::goToViewpoint(VrmlNodeViewpoint* viewpoint) {
  if (viewpoint && scene_ && link_.indexOfViewpoint(*scene_, viewpoint) >= 0) {
    currentViewpoint_ = viewpoint;
    if (isActive()) link_.sendSetBind(*scene_, viewpoint);
  }
  resetCamera();
}

void Viewer::goToViewpointIndex(int index) {
  if (!scene_) return;
  goToViewpoint(index >= 0 ? link_.viewpointAt(*scene_, index) : nullptr);
}

void Viewer::goToPreviousViewpoint() {
  if (!scene_) return;
  goToViewpoint(link_.viewpointBefore(*scene_, currentViewpoint_));
}

void Viewer::goToNextViewpoint() {
  if (!scene_) return;
  goToViewpoint(link_.viewpointAfter(*scene_, currentViewpoint_));
}

void Viewer::leaveViewpoint() {
  if (currentViewpoint_ && cameraBound_) transformCameras(link_.localToWorldMatrix(*currentViewpoint_));
  currentViewpoint_ = nullptr;
  cameraChanged();
}

// ----- Moves and undo -----

void Viewer::moveForward(double distance) {
  camera_.moveForward(distance);
  cameraChanged();
}

void Viewer::moveSideways(double distance) {
  camera_.moveSideways(distance);
  cameraChanged();
}

void Viewer::moveUp(double distance) {
  camera_.moveUp(distance);
  cameraChanged();
}

void Viewer::turn(double radians) {
  camera_.turn(radians);
  cameraChanged();
}

void Viewer::pitch(double radians) {
  camera_.pitch(radians);
  cameraChanged();
}

void Viewer::roll(double radians) {
  camera_.roll(radians);
  cameraChanged();
}

void Viewer::saveViewState() {
  if (undoStack_.size() >= kMaxUndoSteps) undoStack_.pop_front();
  undoStack_.push_back(camera_);
}

bool Viewer::undoMove() {
  if (undoStack_.empty()) return false;
  camera_ = undoStack_.back();
  undoStack_.pop_back();
  cameraChanged();
  return true;
}

// ----- Helpers -----

void Viewer::takeBoundNodes() {
  if (!scene_) {
    clearCurrentNodes();
    return;
  }
  currentViewpoint_ = link_.boundViewpoint(*scene_);
  currentNavigationInfo_ = link_.boundNavigationInfo(*scene_);
  currentBackground_ = link_.boundBackground(*scene_);
  currentFog_ = link_.boundFog(*scene_);
}

void Viewer::clearCurrentNodes() noexcept {
  currentViewpoint_ = nullptr;
  currentNavigationInfo_ = nullptr;
  currentBackground_ = nullptr;
  currentFog_ = nullptr;
}
