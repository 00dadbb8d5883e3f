// Frame rendering: GL set-up, projection and the near/far guess, headlight,
// background, fog, the two scene passes, overlay and swap.
#include "viewer/opengl/ViewerOpenGL.h"

#include "viewer/opengl/ViewerTextRaster.h"
#include "vrml/math/Vec3d.h"
#include "vrml/math/VrmlViewVolume.h"
#include "vrml/nodes/bindable/VrmlNodeBackground.h"
#include "vrml/nodes/bindable/VrmlNodeFog.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kDefaultFieldOfView = 0.785398;
constexpr double kDefaultAvatarSize = 0.25;
// A visibility limit of 0 means "as far as can be seen".
constexpr double kUnlimitedVisibility = 10000.0;
// Beyond this far / near ratio depth precision suffers: guess a tighter pair.
constexpr double kMaxDepthRatio = 10000.0;
// A guessed pair closer than this ratio is spread to it.
constexpr double kMinDepthRatio = 100.0;
// Words of the selection buffer of the near/far guess.
constexpr int kSelectBufferWords = 4000;

}  // namespace

ViewerOpenGL::ViewerOpenGL(VrmlScene* scene, ViewerSceneLink& link)
    : Viewer(scene, link), keptBackgrounds_(std::make_shared<KeptBackgrounds>()) {}

ViewerOpenGL::~ViewerOpenGL() {
  if (tessellator_) gluDeleteTess(tessellator_);
}

void ViewerOpenGL::attachScene(VrmlScene* scene) {
  forgetPickTargets();
  Viewer::attachScene(scene);
  takeBoundNodes();
}

void ViewerOpenGL::resetCamera() {
  Viewer::resetCamera();
  std::fill(examineTranslation_, examineTranslation_ + 3, 0.0f);
  trackball_[0] = trackball_[1] = trackball_[2] = 0.0f;
  trackball_[3] = 1.0f;
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(trackballMatrix_, kIdentity, sizeof kIdentity);
  trackballChanged_ = false;
  requestRedraw();
}

double ViewerOpenGL::currentFrameRate() const { return 1.0 / frameTime_; }

void ViewerOpenGL::getNavigationTransform(double out[16]) const {
  // translation(examine) × trackball, row-major; the trackball matrix is in
  // GL order, so its transpose goes into the rows.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * r + c] = trackballMatrix_[4 * c + r];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out[4 * r + c] += examineTranslation_[r] * out[12 + c];
}

void ViewerOpenGL::drawOverlay() {}

// ----- Errors -----

const char* ViewerOpenGL::glErrorName(unsigned int code) {
  switch (code) {
    case GL_NO_ERROR: return "No error";
    case GL_INVALID_ENUM: return "Invalid enum";
    case GL_INVALID_VALUE: return "Invalid value";
    case GL_INVALID_OPERATION: return "Invalid operation";
    case GL_STACK_OVERFLOW: return "Stack overflow";
    case GL_STACK_UNDERFLOW: return "Stack underflow";
    case GL_OUT_OF_MEMORY: return "Out of memory";
    default: return "Unknown error";
  }
}

bool ViewerOpenGL::checkGlError(const char* where) {
  const GLenum code = glGetError();
  if (code == GL_NO_ERROR) return true;
  if (activeSystem) activeSystem->reportWarning("%s: OpenGL error: %s\n", where, glErrorName(code));
  return false;
}

// ----- Set-up -----

void ViewerOpenGL::initialize() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  const GLfloat noAmbient[4] = {0, 0, 0, 0};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_NORMALIZE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_INDEX_LOGIC_OP);
  glDisable(GL_COLOR_LOGIC_OP);
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  glMaxTextureSize_ = maxSize > 0 ? maxSize : 64;
  initialized_ = true;
  // A limit asked for before GL could be queried is fitted now; otherwise
  // the GL maximum is the limit.
  const int request = pendingTextureSize_;
  pendingTextureSize_ = -1;
  if (request >= 0)
    setMaxTextureSize(request);
  else
    Viewer::setMaxTextureSize(glMaxTextureSize_);
  // Fully transparent texels leave the depth buffer alone.
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_GREATER, 0.1f);
  resetCamera();
  checkGlError("ViewerOpenGL::initialize()");
}

void ViewerOpenGL::setViewportSize(int width, int height) {
  glViewport(0, stripHeight_, std::max(width, 2), std::max(height, stripHeight_) - stripHeight_);
}

void ViewerOpenGL::setPassState(int width, int height) {
  glDisable(GL_FOG);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  // Off as well as on: the figure's switch may have changed since.
  if (lighting_)
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_BLEND);
  glShadeModel(GL_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe_ ? GL_LINE : GL_FILL);
  glViewport(0, stripHeight_, width, height - stripHeight_);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

double ViewerOpenGL::fovyDegrees(double fieldOfView) const {
  // atan2 keeps a field of view beyond a half turn upright where
  // atan(tan f / zoom) would fold it over.
  if (!(fieldOfView > 0.0 && fieldOfView < kPi)) fieldOfView = kDefaultFieldOfView;
  return std::atan2(std::sin(fieldOfView), camera().zoomFactor() * std::cos(fieldOfView)) * kDegreesPerRadian;
}

void ViewerOpenGL::loadProjection(double fovy, double aspect, double near, double far) {
  glMatrixMode(GL_PROJECTION);
  // A selection pass has loaded its pick matrix, which the perspective
  // multiplies.
  if (!picking_) glLoadIdentity();
  gluPerspective(fovy, aspect, near, far);
  setViewVolume(VrmlViewVolume(float(fovy), float(aspect), near, far));
  glMatrixMode(GL_MODELVIEW);
}

void ViewerOpenGL::applyViewpoint(const float*, const float*, float fieldOfView, float, float) {
  int width = 0, height = 0;
  canvasSize(&width, &height);
  const double aspect = height > stripHeight_ ? double(width) / (height - stripHeight_) : 1.0;
  loadProjection(fovyDegrees(fieldOfView), aspect, near_, far_);
  if (trackballChanged_) {
    // The rotation of a unit quaternion (x, y, z, w), in GL order.
    const float x = trackball_[0], y = trackball_[1], z = trackball_[2], w = trackball_[3];
    const float m[16] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (z * x - y * w),     0,
                         2 * (x * y - z * w),     1 - 2 * (z * z + x * x), 2 * (y * z + x * w),     0,
                         2 * (z * x + y * w),     2 * (y * z - x * w),     1 - 2 * (y * y + x * x), 0,
                         0,                       0,                       0,                       1};
    std::memcpy(trackballMatrix_, m, sizeof m);
    trackballChanged_ = false;
  }
}

// ----- One frame -----

void ViewerOpenGL::redraw() {
  checkGlError("ViewerOpenGL::redraw(): at start");
  if (!initialized_) initialize();
  // Between frames no list is being compiled, and this viewer's context,
  // current now, shares the world's objects.
  if (!picking_) deleteLostObjects();
  int width = 0, height = 0;
  canvasSize(&width, &height);
  // A canvas of no size has nothing to show (and no aspect ratio).
  if (height <= 0 || width <= 0) return;

  if (height > stripHeight_) {
    if (worldChanging()) {
      // A selection pass must not wipe the frame a capture may still read.
      if (picking_) return;
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      swapBuffers();
      return;
    }

    const VrmlNodeViewpoint* viewpoint = currentViewpoint();
    const VrmlNodeNavigationInfo* info = currentNavigationInfo();
    const double fieldOfView = viewpoint ? viewpoint->fieldOfView().get() : kDefaultFieldOfView;
    double avatar = kDefaultAvatarSize, visibility = 0.0;
    if (info) {
      if (info->avatarSize().element(0) > 0.0f) avatar = info->avatarSize().element(0);
      visibility = std::max(0.0, double(info->visibilityLimit().get()));
    }
    if (visibility == 0.0) visibility = kUnlimitedVisibility;

    if (cameraChangedFlag() && !picking_) {
      // The clipping distances scale with the camera's frame.
      const Mat4d view = getWorldCamera().lookAtMatrix();
      near_ = view.transformVector(Vec3d(avatar * 0.5, 0, 0)).length();
      far_ = view.transformVector(Vec3d(visibility, 0, 0)).length();
      guessNearFar(&near_, &far_);
      checkGlError("ViewerOpenGL::redraw(): after near-far guess");
    }

    glScissor(0, stripHeight_, width, height - stripHeight_);
    glEnable(GL_SCISSOR_TEST);
    openGroups_ = 0;
    matrixStack_.clear();
    resetPickTargets();
    freeLights(false);
    setPassState(width, height);
    // A selection pass hits what covers the pick region, whatever the
    // polygon mode of the figure.
    if (picking_) {
      glDisable(GL_LIGHTING);
      glShadeModel(GL_FLAT);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    checkGlError("ViewerOpenGL::redraw(): after pre-render setup");

    frameFovy_ = fovyDegrees(fieldOfView);
    frameAspect_ = double(width) / (height - stripHeight_);
    loadProjection(frameFovy_, frameAspect_, near_, far_);

    if (!picking_ && headlightOn()) {
      // Added at the identity modelview, so it follows the eye.
      const float white[3] = {1, 1, 1}, ahead[3] = {0, 0, -1};
      addDirectionalLight(0.0f, 1.0f, white, ahead);
    }

    double view[16];
    getWorldCamera().lookAtMatrix().getTransposed(view);
    glLoadMatrixd(view);

    VrmlNodeBackground* background = currentBackground();
    if (!picking_ && background)
      background->renderBackground(this);
    else
      makeBackground(0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
    if (!picking_) {
      if (const VrmlNodeFog* fog = currentFog())
        applyFog(fog->color().get(), fog->visibilityRange().get(), fog->fogType().get());
    }
    checkGlError("ViewerOpenGL::redraw(): before rendering scene");

    renderScenePasses();
    checkGlError("ViewerOpenGL::redraw(): after rendering");
    glScissor(0, stripHeight_, width, height);
    glDisable(GL_SCISSOR_TEST);
  }

  if (!picking_) {
    drawOverlay();
    swapBuffers();
    clearCameraChangedFlag();
  }
  checkGlError("ViewerOpenGL::redraw(): before exit");
}

void ViewerOpenGL::renderScenePasses() {
  VrmlScene* world = scene();
  if (picking_) {
    glDepthMask(GL_TRUE);
    setRenderPass(kPassPick);
    if (world) world->render(this);
    setRenderPass(kPassNone);
    return;
  }
  setRenderPass(kPassOpaque);
  glDepthMask(GL_TRUE);
  if (world) world->render(this);
  openGroups_ = 0;
  // The world adds its PointLights and SpotLights again for the second
  // pass: free the first pass's, or transparent shapes are lit twice and
  // the slots run out. The headlight stays.
  freeLights(true);
  resetPickTargets();
  setRenderPass(kPassTransparent);
  glDepthMask(GL_FALSE);
  if (world) world->render(this);
  setRenderPass(kPassNone);
  glDepthMask(GL_TRUE);
}

bool ViewerOpenGL::guessNearFar(double* near, double* far) {
  const double n = near ? *near : near_, f = far ? *far : far_;
  if (!(f / n > kMaxDepthRatio)) return true;

  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  std::vector<GLuint> buffer(kSelectBufferWords);
  glSelectBuffer(kSelectBufferWords, buffer.data());
  glRenderMode(GL_SELECT);
  picking_ = true;
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_FOG);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_COLOR_MATERIAL);
  glFrontFace(GL_CCW);
  glShadeModel(GL_FLAT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glInitNames();
  glPushName(0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  openGroups_ = 0;
  resetPickTargets();
  // The pass projects with the current near and far, which it leaves alone.
  const double savedNear = near_, savedFar = far_;
  near_ = n;
  far_ = f;
  setRenderPass(kPassPick);
  redraw();
  setRenderPass(kPassNone);
  picking_ = false;
  near_ = savedNear;
  far_ = savedFar;

  const GLint hits = glRenderMode(GL_RENDER);
  if (hits <= 0) {
    glPopAttrib();
    return false;
  }
  // Each record: name count, minimum and maximum depth, the names.
  double zmin = 1.0, zmax = 0.0;
  std::size_t at = 0;
  for (GLint h = 0; h < hits && at + 3 <= buffer.size(); ++h) {
    const GLuint names = buffer[at];
    const double lo = buffer[at + 1] / 4294967296.0, hi = buffer[at + 2] / 4294967296.0;
    zmin = std::min(zmin, lo);
    zmax = std::max({zmax, lo, hi});
    at += 3 + std::size_t(names);
  }
  const double d = zmax - zmin;
  const double zn = zmin - d, zf = std::min(zmax + d, 1.0);

  GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  GLdouble x, y, z;
  double nearGuess = n, farGuess = f;
  if (gluUnProject(0, 0, zn, model, projection, viewport, &x, &y, &z)) nearGuess = -z;
  if (gluUnProject(0, 0, zf, model, projection, viewport, &x, &y, &z)) farGuess = -z;
  glPopAttrib();
  // A range reaching in front of the near plane unprojects behind the eye:
  // keep the distance that was there.
  if (!(nearGuess > 0.0) || !std::isfinite(nearGuess)) nearGuess = n;
  if (!(farGuess >= nearGuess) || !std::isfinite(farGuess)) farGuess = f;
  const double ratio = farGuess / nearGuess;
  if (ratio < kMinDepthRatio) {
    const double k = std::sqrt(kMinDepthRatio / ratio);
    nearGuess /= k;
    farGuess *= k;
  }
  if (near) *near = nearGuess;
  if (far) *far = farGuess;
  return true;
}

void ViewerOpenGL::deleteLostObjects() {
  VrmlScene* world = scene();
  if (!world) return;
  for (const VrmlScene::LostViewerObject& lost : world->takeLostViewerObjects()) {
    if (lost.texture)
      deleteTexture(lost.id);
    else
      deleteObject(lost.id);
  }
}

// ----- Background and fog -----

// A Background kept between frames: its bands and the texture objects of its
// panorama faces, loaded once, under a display-list name reserved as its id.
struct ViewerOpenGL::KeptBackground {
  GLuint id = 0;
  const VrmlScene* world = nullptr;  // compared, never reached: it may be gone
  std::uint32_t epoch = 0;           // the world's count of viewer-object losses
  std::vector<float> groundAngle, groundColor, skyAngle, skyColor;
  std::array<GLuint, 6> faces{};  // texture objects, 0 for none; faces of one image share one
  std::array<int, 6> components{};

  // Gives the texture objects (each once) and the list name back to GL.
  void free() const {
    std::vector<GLuint> names;
    for (const GLuint f : faces)
      if (f && std::find(names.begin(), names.end(), f) == names.end()) names.push_back(f);
    if (!names.empty()) glDeleteTextures(GLsizei(names.size()), names.data());
    if (id) glDeleteLists(id, 1);
  }
};

void ViewerOpenGL::shareObjectsWith(const ViewerOpenGL& other) { keptBackgrounds_ = other.keptBackgrounds_; }

int ViewerOpenGL::makeBackground(int nGroundAngles, const float* groundAngle, int nGroundColors,
                                 const float* groundColor, int nSkyAngles, const float* skyAngle,
                                 int nSkyColors, const float* skyColor, const int* whc,
                                 const unsigned char* const* pixels) {
  // A selection pass draws no background and must not wipe the frame.
  if (picking_) return 0;
  bool images = false;
  for (int i = 0; whc && pixels && i < 6; ++i)
    if (pixels[i] && whc[3 * i] > 0 && whc[3 * i + 1] > 0 && whc[3 * i + 2] > 0) images = true;
  if ((!groundAngle || nGroundAngles <= 0) && (!skyAngle || nSkyAngles <= 0) && !images) {
    // The clear alone: nothing to keep.
    clearToSky(skyColor && nSkyColors > 0 ? skyColor + 3 * (nSkyColors - 1) : nullptr);
    return 0;
  }
  const auto values = [](const float* v, int n, int per) {
    return v && n > 0 ? std::vector<float>(v, v + std::size_t(n) * per) : std::vector<float>();
  };
  KeptBackground b;
  b.groundAngle = values(groundAngle, nGroundAngles, 1);
  b.groundColor = values(groundColor, nGroundColors, 3);
  b.skyAngle = values(skyAngle, nSkyAngles, 1);
  b.skyColor = values(skyColor, nSkyColors, 3);

  // Objects kept for viewers of this world that went away are no longer
  // any node's: their GL objects go now.
  const VrmlScene* world = scene();
  const std::uint32_t epoch = world ? world->viewerObjectsEpoch() : 0;
  KeptBackgrounds& kept = *keptBackgrounds_;
  for (auto it = kept.begin(); it != kept.end();) {
    if (it->world == world && it->epoch != epoch) {
      it->free();
      it = kept.erase(it);
    } else {
      ++it;
    }
  }

  // Every face is loaded, whatever the switches say: turned on later they
  // show it. Faces that share one pixel block share its texture.
  for (int i = 0; images && i < 6; ++i) {
    const int w = whc[3 * i], h = whc[3 * i + 1], c = whc[3 * i + 2];
    if (!pixels[i] || w <= 0 || h <= 0 || c <= 0) continue;
    for (int j = 0; j < i && !b.faces[i]; ++j)
      if (pixels[j] == pixels[i]) b.faces[i] = b.faces[j];
    if (!b.faces[i]) b.faces[i] = GLuint(makeTexture(w, h, c, false, false, pixels[i], true));
    b.components[i] = c;
  }
  b.id = glGenLists(1);
  b.world = world;
  b.epoch = epoch;
  drawBackground(b);
  if (!b.id) {
    // No name to keep it under: drawn this once, made again next frame.
    b.free();
    return 0;
  }
  kept.push_back(std::move(b));
  return int(kept.back().id);
}

bool ViewerOpenGL::drawKeptBackground(int id) {
  const KeptBackgrounds& kept = *keptBackgrounds_;
  const auto b = std::find_if(kept.begin(), kept.end(), [id](const KeptBackground& k) { return k.id == GLuint(id); });
  if (b == kept.end()) return false;
  if (!picking_) drawBackground(*b);
  return true;
}

bool ViewerOpenGL::deleteKeptBackground(int id) {
  KeptBackgrounds& kept = *keptBackgrounds_;
  const auto b = std::find_if(kept.begin(), kept.end(), [id](const KeptBackground& k) { return k.id == GLuint(id); });
  if (b == kept.end()) return false;
  b->free();
  kept.erase(b);
  return true;
}

void ViewerOpenGL::clearToSky(const float* colour) {
  glClearColor(colour ? colour[0] : 0.0f, colour ? colour[1] : 0.0f, colour ? colour[2] : 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ViewerOpenGL::drawBackground(const KeptBackground& b) {
  const std::vector<float>& sky = b.skyColor;
  clearToSky(sky.size() >= 3 ? &sky[sky.size() - 3] : nullptr);
  const bool faces = std::any_of(b.faces.begin(), b.faces.end(), [](GLuint f) { return f != 0; });
  if (b.groundAngle.empty() && b.skyAngle.empty() && !faces) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  // Seen from inside: both sides count.
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(frameFovy_, frameAspect_, 1.0, 1000.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // The background turns with the camera but never comes nearer.
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  m[12] = m[13] = m[14] = 0.0;
  m[15] = 1.0;
  glLoadMatrixd(m);
  glScalef(10.0f, 10.0f, 10.0f);

  // Band i spans from the previous angle (0 for the first) to angle[i],
  // measured from the pole, coloured colour[i] there and colour[i + 1] at
  // its other edge; a band whose colours are not both there is left out.
  // For the ground the pole is the nadir.
  auto drawBands = [](const std::vector<float>& angles, const std::vector<float>& colors, bool ground) {
    const std::size_t nColors = colors.size() / 3;
    double from = 0.0;
    for (std::size_t i = 0; i < angles.size() && i + 1 < nColors; ++i) {
      const double to = angles[i];
      const double polarFrom = ground ? kPi - from : from, polarTo = ground ? kPi - to : to;
      const float* c0 = &colors[3 * i];
      const float* c1 = &colors[3 * (i + 1)];
      glBegin(GL_QUADS);
      for (int k = 0; k < 8; ++k) {
        const double a0 = k * kPi / 4.0, a1 = (k + 1) * kPi / 4.0;
        auto vertex = [](double polar, double around) {
          glVertex3d(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
        };
        glColor3fv(c0);
        vertex(polarFrom, a0);
        vertex(polarFrom, a1);
        glColor3fv(c1);
        vertex(polarTo, a1);
        vertex(polarTo, a0);
      }
      glEnd();
      from = to;
    }
  };
  drawBands(b.skyAngle, b.skyColor, false);
  drawBands(b.groundAngle, b.groundColor, true);

  if (faces && textures_ && !wireframe_) {
    static const float kCorners[6][4][3] = {
        {{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},      // back
        {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},  // bottom
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},  // front
        {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},  // left
        {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},      // right
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},      // top
    };
    static const float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glScalef(0.5f, 0.5f, 0.5f);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (int i = 0; i < 6; ++i) {
      if (!b.faces[i]) continue;
      bindTexture(int(b.faces[i]), b.components[i]);
      glBegin(GL_QUADS);
      for (int k = 0; k < 4; ++k) {
        glTexCoord2fv(kTexCoords[k]);
        glVertex3fv(kCorners[i][k]);
      }
      glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
  }

  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  if (lighting_) glEnable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
}

void ViewerOpenGL::applyFog(const float* color, float visibilityRange, const char* fogType) {
  // A negative range is no range (GL refuses a negative density).
  if (!(visibilityRange > 0.0f) || !color) return;
  glEnable(GL_FOG);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, visibilityRange);
  glFogf(GL_FOG_DENSITY, 1.0f / visibilityRange);
  glFogi(GL_FOG_MODE, fogType && std::strcmp(fogType, "EXPONENTIAL") == 0 ? GL_EXP : GL_LINEAR);
  const GLfloat c[4] = {color[0], color[1], color[2], 1.0f};
  glFogfv(GL_FOG_COLOR, c);
}
