// Pointer and key input: picking of pointer sensors by selection names, the
// world point under the pointer, the camera drags of walk, examine and fly,
// and the key commands.
#include "viewer/opengl/ViewerOpenGL.h"

#include "viewer/core/ViewerInputEvent.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>

namespace {

// Words of the selection buffer; more hits than fit count as none.
constexpr int kSelectBufferWords = 4000;
// The side of the pick region around the pointer, in pixels.
constexpr double kPickRegion = 2.0;
// Motion picks come at most this often (seconds of the engine's clock).
constexpr double kMotionPickInterval = 0.1;
// Selection depths are unsigned 32-bit fractions of the depth range.
constexpr double kDepthScale = 1.0 / 4294967296.0;
// Rotation steps in radians, times the rotation speed: one per drag event,
// one per key command.
constexpr double kDragStep = 0.02;
constexpr double kKeyStep = 0.05;
constexpr double kKeyZoom = 1.1;
constexpr double kKeyUnzoom = 0.9090909090909091;
const Vec3d kWorldOrigin(0.0, 0.0, 0.0);

enum PointerKind { kMotion = 1, kPress = 2, kDrag = 3, kRelease = 4 };

// One hit record of a selection buffer.
struct Hit {
  double minDepth;
  GLuint lastName;  // the innermost open name
};

// The records of a selection buffer, walked by their name counts within the
// buffer.
template <class F>
void forEachHit(const std::vector<GLuint>& buffer, int hits, F visit) {
  std::size_t at = 0;
  for (int h = 0; h < hits && at + 3 <= buffer.size(); ++h) {
    const GLuint names = buffer[at];
    if (at + 3 + names > buffer.size()) break;
    visit(Hit{buffer[at + 1] * kDepthScale, names > 0 ? buffer[at + 2 + names] : 0u});
    at += 3 + std::size_t(names);
  }
}

}  // namespace

int ViewerOpenGL::navigationZone(int x, int y, int width, int height) {
  if (height / 3 < y && y < 2 * (height / 3) && width / 3 < x && x < 2 * (width / 3)) return kZoneCentre;
  if (x < width / 12) return kZoneLeft;
  if (x > 11 * (width / 12)) return kZoneRight;
  return kZoneRest;
}

void ViewerOpenGL::forgetPickTargets() noexcept {
  resetPickTargets();
  activePickTarget_ = hoveredPickTarget_ = 0;
}

const ViewerReloadRecord* ViewerOpenGL::saveStateForReload() {
  forgetPickTargets();
  return Viewer::saveStateForReload();
}

void ViewerOpenGL::prepareWorldChange() {
  forgetPickTargets();
  Viewer::prepareWorldChange();
}

// ----- Selection -----

int ViewerOpenGL::selectAt(int x, int y, std::vector<GLuint>& buffer, int viewport[4]) {
  glGetIntegerv(GL_VIEWPORT, viewport);
  buffer.assign(kSelectBufferWords, 0);
  glSelectBuffer(kSelectBufferWords, buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPickMatrix(x, viewport[3] + stripHeight_ - y, kPickRegion, kPickRegion, viewport);
  picking_ = true;
  redraw();
  picking_ = false;
  const int hits = glRenderMode(GL_RENDER);
  // The pick region is the pass's alone: what comes next (an unprojection,
  // a frame) sees the frame's own projection.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(frameFovy_, frameAspect_, near_, far_);
  glMatrixMode(GL_MODELVIEW);
  return hits;
}

Vec3d ViewerOpenGL::unproject(int x, int y, double depth, const int viewport[4]) {
  double model[16], projection[16];
  getWorldCamera().lookAtMatrix().getTransposed(model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  GLdouble wx = 0, wy = 0, wz = 0;
  if (!gluUnProject(x, viewport[3] + stripHeight_ - y, depth, model, projection, viewport, &wx, &wy, &wz))
    return Vec3d(0.0, 0.0, 0.0);
  return Vec3d(wx, wy, wz);
}

bool ViewerOpenGL::update(int x, int y, int kind) {
  if (pickTargetCount_ == 0) return false;
  const double now = activeSystem->currentTime();
  if (kind == kMotion && now - lastMotionPick_ < kMotionPickInterval) return false;

  std::vector<GLuint> buffer;
  int viewport[4];
  const int hits = selectAt(x, y, buffer, viewport);
  // The nearest record wins, the later one on equal depth; its innermost
  // name is the target when it names one of this pass.
  int pick = 0;
  double pickRecordDepth = 1.0;
  bool found = false;
  forEachHit(buffer, hits, [&](const Hit& h) {
    if (found && h.minDepth > pickRecordDepth) return;
    found = true;
    pickRecordDepth = h.minDepth;
    pick = h.lastName >= 1 && int(h.lastName) <= pickTargetCount_ ? int(h.lastName) : 0;
  });
  setCursorShape(pick ? kCursorSensor : kCursorNormal);

  // A drag keeps the depth of its press: the sensor's plane or sphere is
  // followed even where the pointer leaves the geometry.
  if (!activePickTarget_ && pick) pickDepth_ = pickRecordDepth;
  Vec3d hit(0.0, 0.0, 0.0);
  if (activePickTarget_ || pick) hit = unproject(x, y, pickDepth_, viewport);
  const double point[3] = {hit.x(), hit.y(), hit.z()};

  if (activePickTarget_ > pickTargetCount_) activePickTarget_ = 0;
  if (hoveredPickTarget_ > pickTargetCount_) hoveredPickTarget_ = 0;

  VrmlScene* world = scene();
  auto send = [&](int name, bool over, bool active) {
    if (world) world->dispatchPointerEvent(pickTargets_[name - 1], now, over, active, point);
  };
  bool heldEvent = false;
  if (activePickTarget_) {
    const int active = activePickTarget_;
    const bool holding = kind == kDrag || kind == kPress;
    // A release, or motion without a button, ends the activation.
    if (!holding) activePickTarget_ = 0;
    send(active, pick == active, holding);
    heldEvent = true;
  } else if (kind == kPress && pick) {
    if (hoveredPickTarget_ && hoveredPickTarget_ != pick) {
      const int left = hoveredPickTarget_;
      hoveredPickTarget_ = 0;
      send(left, false, false);
    }
    activePickTarget_ = pick;
    send(pick, true, true);
  } else if (kind == kMotion) {
    const int left = hoveredPickTarget_;
    hoveredPickTarget_ = pick;
    if (left && left != pick) send(left, false, false);
    if (pick) send(pick, true, false);
  }

  const bool answer = activePickTarget_ || heldEvent;
  if (answer && world && world->tick()) {
    checkGlError("ViewerOpenGL::update()");
    requestRedraw();
  }
  lastMotionPick_ = now;
  return answer;
}

Vec3d ViewerOpenGL::pickPoint(int x, int y) {
  std::vector<GLuint> buffer;
  int viewport[4];
  const int hits = selectAt(x, y, buffer, viewport);
  double depth = 1.0;
  forEachHit(buffer, hits, [&](const Hit& h) {
    if (h.minDepth < depth) depth = h.minDepth;
  });
  return unproject(x, y, depth, viewport);
}

// ----- Pointer events -----

void ViewerOpenGL::handleInputEvent(const ViewerInputEvent& event) {
  int width = 0, height = 0;
  canvasSize(&width, &height);
  if (height > stripHeight_) glViewport(0, stripHeight_, width, height - stripHeight_);
  switch (event.type) {
    case ViewerInputEvent::kKey: handleKeyCommand(event.keyOrButton); break;
    case ViewerInputEvent::kMotion: update(event.x, event.y, kMotion); break;
    case ViewerInputEvent::kButtonPress:
    case ViewerInputEvent::kButtonRelease: handlePointerButton(event); break;
    case ViewerInputEvent::kDrag: dragNavigate(event.x, event.y); break;
    default: break;
  }
}

void ViewerOpenGL::handlePointerButton(const ViewerInputEvent& event) {
  if (event.keyOrButton == ViewerInputEvent::kLeftButton && update(event.x, event.y, event.type)) return;
  activePickTarget_ = 0;
  int width = 0, height = 0;
  canvasSize(&width, &height);
  if (event.type == ViewerInputEvent::kButtonRelease) {
    dragging_ = false;
    dragZone_ = kZoneNone;
    setCursorShape(kCursorNormal);
  } else if (event.type == ViewerInputEvent::kButtonPress) {
    dragging_ = true;
    dragStartX_ = lastX_ = event.x;
    dragStartY_ = lastY_ = event.y;
    dragZone_ = navigationZone(event.x, event.y, width, height);
    saveViewState();
    setCursorShape(kCursorDrag);
  }
}

void ViewerOpenGL::dragNavigate(int x, int y) {
  int width = 0, height = 0;
  canvasSize(&width, &height);
  if (activePickTarget_) {
    update(x, y, kDrag);
    return;
  }
  const int dx = x - lastX_, dy = y - lastY_;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const double d = translationSpeed_;
  const double step = kDragStep * rotationSpeed_;
  // Right turns and orbits for a drag to the right, forward for a drag up:
  // each event moves one step, however far the pointer went.
  const double turnStep = dx > 0 ? -step : step;
  const double ahead = dy > 0 ? -d : d;
  const double side = dx > 0 ? d : -d;
  const bool middle = dragZone_ == kZoneCentre || dragZone_ == kZoneRest;
  CameraState c = camera();
  // Off the middle (and, walking, in the edge zones) a mostly vertical drag
  // moves along one axis, a mostly horizontal one sideways.
  auto slide = [&](bool verticalIsUp) {
    if (adx < ady) {
      if (verticalIsUp)
        c.moveUp(ahead);
      else
        c.moveForward(ahead);
      return true;
    }
    if (adx > ady) {
      c.moveSideways(side);
      return true;
    }
    return false;
  };
  bool moved = false;
  switch (navigationMode_) {
    case kNavWalk:
      if (!middle) {
        moved = slide(true);
      } else if (ady < adx) {
        c.turn(turnStep);
        moved = true;
      } else if (ady > adx) {
        c.moveForward(ahead);
        moved = true;
      }
      break;
    case kNavExamine:
      if (!middle) {
        moved = slide(false);
      } else {
        // About the world's origin, in world coordinates. Without any
        // motion it still orbits about the right axis.
        CameraState world = getWorldCamera();
        if (adx > ady)
          world.orbitAroundUp(kWorldOrigin, turnStep);
        else
          world.orbitAroundRight(kWorldOrigin, dy > 0 ? -step : step);
        setWorldCamera(world);
      }
      break;
    case kNavFly:
      if (dragZone_ == kZoneLeft || dragZone_ == kZoneRight) {
        // The right-hand part rolls the other way.
        moved = ady > adx && dy != 0;
        if (moved) c.roll((dy > 0 ? step : -step) * (x > width / 12 ? -1.0 : 1.0));
      } else {
        // The centre moves forward and turns; the rest turns and pitches.
        if (dragZone_ == kZoneCentre && dy != 0) c.moveForward(ahead);
        if (dx != 0) c.turn(turnStep);
        if (dragZone_ != kZoneCentre && dy != 0) c.pitch(dy > 0 ? -step : step);
        moved = dx != 0 || dy != 0;
      }
      break;
    default: break;
  }
  if (moved) setLocalCamera(c);
  lastX_ = x;
  lastY_ = y;
}

// ----- Keys -----

void ViewerOpenGL::handleKeyCommand(int key) {
  const double step = kKeyStep * rotationSpeed_;
  const double d = translationSpeed_;
  auto orbit = [this](bool aroundUp, double a) {
    CameraState world = getWorldCamera();
    if (aroundUp)
      world.orbitAroundUp(kWorldOrigin, a);
    else
      world.orbitAroundRight(kWorldOrigin, a);
    setWorldCamera(world);
  };
  auto zoom = [this](double factor) {
    CameraState c = camera();
    c.setZoomFactor(c.zoomFactor() * factor);
    setLocalCamera(c);
  };
  switch (key) {
    case 2:
    case 'o': turn(step); break;
    case 4:
    case 'p': turn(-step); break;
    case 3: moveForward(d); break;
    case 5: moveForward(-d); break;
    case 8:
    case 27: goToViewpointIndex(0); break;
    case ',': orbit(true, step); break;
    case '.': orbit(true, -step); break;
    case 's': orbit(false, step); break;
    case 'x': orbit(false, -step); break;
    case '0': {
      CameraState c = camera();
      c.straightenUp();
      setLocalCamera(c);
      break;
    }
    case 'A': moveUp(d); break;
    case 'Z': moveUp(-d); break;
    case 'P': moveSideways(d); break;
    case 'O': moveSideways(-d); break;
    case 'a': pitch(step); break;
    case 'z': pitch(-step); break;
    case 'f': zoom(kKeyZoom); break;
    case 'g': zoom(kKeyUnzoom); break;
    case 'n': roll(step); break;
    case 'm': roll(-step); break;
    default: break;
  }
}
