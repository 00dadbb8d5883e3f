// GL state from the nodes: grouping levels and light scope, the eight
// lights, materials and colours, texture objects and texture transforms,
// modelview transforms, billboards, pick targets, debug spheres.
#include "viewer/opengl/ViewerOpenGL.h"

#include "vrml/math/Vec3d.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr float kTolerance = 1e-7f;
// GL refuses a cutoff outside [0, 90] other than 180 (no cone).
constexpr float kMaxSpotCutoff = 90.0f;
constexpr int kMinTextureSize = 32;

GLenum pixelFormat(int components) {
  switch (components) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    default: return GL_RGBA;
  }
}

// GL refuses negative attenuation factors, and all three at 0 would divide
// by zero: such a light is not attenuated.
void fitAttenuation(const float* given, float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = given ? std::max(given[i], 0.0f) : 0.0f;
  if (out[0] == 0.0f && out[1] == 0.0f && out[2] == 0.0f) out[0] = 1.0f;
}

bool isUnitScale(const float* s) {
  return std::fabs(s[0] - 1.0f) <= kTolerance && std::fabs(s[1] - 1.0f) <= kTolerance &&
         std::fabs(s[2] - 1.0f) <= kTolerance;
}

}  // namespace

// ----- Grouping levels -----

int ViewerOpenGL::beginGroup(const char*, int) {
  // The outermost group (the world's root) keeps the frame's view matrix
  // for the whole pass.
  if (++openGroups_ == 1) glPushMatrix();
  for (LightSlot& slot : lights_)
    if (slot.type == LightSlot::kDirectional) ++slot.nesting;
  return 0;
}

void ViewerOpenGL::endGroup() {
  // A DirectionalLight ends with the group it was added in: its count falls
  // below 0 there.
  for (int i = 0; i < kMaxLights; ++i) {
    LightSlot& slot = lights_[i];
    if (slot.type != LightSlot::kDirectional) continue;
    if (--slot.nesting < 0) {
      glDisable(GL_LIGHT0 + i);
      slot = LightSlot();
    }
  }
  if (openGroups_ > 0 && --openGroups_ == 0) glPopMatrix();
}

// ----- Lights -----

void ViewerOpenGL::freeLights(bool keepDirectional) {
  for (int i = 0; i < kMaxLights; ++i) {
    if (keepDirectional && lights_[i].type == LightSlot::kDirectional) continue;
    lights_[i] = LightSlot();
    glDisable(GL_LIGHT0 + i);
  }
}

int ViewerOpenGL::allocateLight(int type) {
  for (int i = 0; i < kMaxLights; ++i) {
    if (lights_[i].type == LightSlot::kFree) {
      lights_[i] = LightSlot();
      lights_[i].type = type;
      return i;
    }
  }
  return -1;
}

void ViewerOpenGL::setLightColours(unsigned int light, float ambientIntensity, float intensity,
                                   const float* color) {
  const float c[3] = {color ? color[0] : 1.0f, color ? color[1] : 1.0f, color ? color[2] : 1.0f};
  const GLfloat ambient[4] = {ambientIntensity * c[0], ambientIntensity * c[1], ambientIntensity * c[2], 1.0f};
  const GLfloat diffuse[4] = {intensity * c[0], intensity * c[1], intensity * c[2], 1.0f};
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_DIFFUSE, diffuse);
  glLightfv(light, GL_SPECULAR, diffuse);
  glLightf(light, GL_SPOT_CUTOFF, 180.0f);
  glLightf(light, GL_SPOT_EXPONENT, 0.0f);
  glEnable(light);
}

int ViewerOpenGL::addDirectionalLight(float ambientIntensity, float intensity, const float* color,
                                      const float* direction) {
  const int slot = allocateLight(LightSlot::kDirectional);
  if (slot < 0) return 0;
  const GLenum light = GL_LIGHT0 + slot;
  setLightColours(light, ambientIntensity, intensity, color);
  // Towards the light, at infinity.
  const GLfloat position[4] = {direction ? -direction[0] : 0.0f, direction ? -direction[1] : 0.0f,
                               direction ? -direction[2] : 1.0f, 0.0f};
  glLightfv(light, GL_POSITION, position);
  glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
  glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
  glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
  return 0;
}

int ViewerOpenGL::addPositionalLight(float ambientIntensity, const float* attenuation, const float* color,
                                     float intensity, const float* location, float radius) {
  const int slot = allocateLight(LightSlot::kPositional);
  if (slot < 0) return -1;
  const GLenum light = GL_LIGHT0 + slot;
  LightSlot& s = lights_[slot];
  s.radiusSquared = radius * radius;
  if (location) std::copy(location, location + 3, s.location);
  setLightColours(light, ambientIntensity, intensity, color);
  const GLfloat position[4] = {s.location[0], s.location[1], s.location[2], 1.0f};
  glLightfv(light, GL_POSITION, position);
  // A SpotLight's attenuation of 0 0 0 is no better defined than a
  // PointLight's: both mean "not attenuated".
  float a[3];
  fitAttenuation(attenuation, a);
  glLightf(light, GL_CONSTANT_ATTENUATION, a[0]);
  glLightf(light, GL_LINEAR_ATTENUATION, a[1]);
  glLightf(light, GL_QUADRATIC_ATTENUATION, a[2]);
  return slot;
}

int ViewerOpenGL::addPointLight(float ambientIntensity, const float* attenuation, const float* color,
                                float intensity, const float* location, float radius) {
  addPositionalLight(ambientIntensity, attenuation, color, intensity, location, radius);
  return 0;
}

int ViewerOpenGL::addSpotLight(float ambientIntensity, const float* attenuation, float beamWidth,
                               const float* color, float cutOffAngle, const float* direction, float intensity,
                               const float* location, float radius) {
  const int slot = addPositionalLight(ambientIntensity, attenuation, color, intensity, location, radius);
  if (slot < 0) return 0;
  const GLenum light = GL_LIGHT0 + slot;
  const GLfloat aim[3] = {direction ? direction[0] : 0.0f, direction ? direction[1] : 0.0f,
                          direction ? direction[2] : -1.0f};
  glLightfv(light, GL_SPOT_DIRECTION, aim);
  const float cutoff = std::clamp(float(cutOffAngle * kDegreesPerRadian), 0.0f, kMaxSpotCutoff);
  glLightf(light, GL_SPOT_CUTOFF, std::isnan(cutoff) ? kMaxSpotCutoff : cutoff);
  glLightf(light, GL_SPOT_EXPONENT, beamWidth < cutOffAngle ? 1.0f : 0.0f);
  return 0;
}

// ----- Materials and colours -----

void ViewerOpenGL::setLighting(bool on) {
  if (!on)
    glDisable(GL_LIGHTING);
  else if (lighting_)
    glEnable(GL_LIGHTING);
}

void ViewerOpenGL::applyColor(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

void ViewerOpenGL::applyMaterial(float ambientIntensity, const float* diffuse, const float* emissive,
                                 float shininess, const float* specular, float transparency) {
  static const float kBlack[3] = {0, 0, 0};
  if (!diffuse) diffuse = kBlack;
  if (!emissive) emissive = kBlack;
  if (!specular) specular = kBlack;
  const float alpha = 1.0f - transparency;
  if (transparency_ && std::fabs(transparency) > kTolerance) glEnable(GL_BLEND);
  const GLfloat ambient[4] = {ambientIntensity * diffuse[0], ambientIntensity * diffuse[1],
                              ambientIntensity * diffuse[2], alpha};
  const GLfloat diffuse4[4] = {diffuse[0], diffuse[1], diffuse[2], alpha};
  const GLfloat specular4[4] = {specular[0], specular[1], specular[2], alpha};
  const GLfloat emissive4[4] = {emissive[0], emissive[1], emissive[2], alpha};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse4);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(shininess * 128.0f, 0.0f, 128.0f));
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular4);
  const bool onlyEmissive = ambientIntensity == 0.0f && diffuse[0] == 0.0f && diffuse[1] == 0.0f &&
                            diffuse[2] == 0.0f && specular[0] == 0.0f && specular[1] == 0.0f &&
                            specular[2] == 0.0f;
  if (onlyEmissive) {
    // Nothing for a light to act on: the shape shows its emissive colour,
    // unlit.
    glDisable(GL_LIGHTING);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, diffuse4);
    glColor4fv(emissive4);
  } else {
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive4);
    glColor4fv(diffuse4);
  }
}

void ViewerOpenGL::applyTextureMode(int components, bool colors) {
  if (components != 0 && textures_ && !wireframe_) {
    glEnable(GL_TEXTURE_2D);
    // Grey textures shade the material; colour textures replace the
    // geometry's own colours, or are lit through a white material.
    const GLint mode = components >= 3 && colors ? GL_REPLACE : GL_MODULATE;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  // The geometry's own colours become the material's, unless a colour
  // texture replaces them.
  if (colors && components < 3) {
    glEnable(GL_COLOR_MATERIAL);
  } else {
    glDisable(GL_COLOR_MATERIAL);
  }
}

// ----- Textures -----

void ViewerOpenGL::setMaxTextureSize(int size) {
  if (!initialized_) {
    // GL cannot be asked yet: fit the request at the first frame.
    pendingTextureSize_ = std::max(size, 0);
    return;
  }
  const int limit = glMaxTextureSize_;
  const int request = size == 0 || size > limit ? limit : std::max(size, kMinTextureSize);
  int fitted = limit;
  while (fitted > request && fitted > 1) fitted /= 2;
  Viewer::setMaxTextureSize(fitted);
  if (VrmlScene* world = scene()) {
    // Texture nodes count as changed until the next render.
    world->setForceRefresh(true);
    world->setModified(true);
  }
}

void ViewerOpenGL::scaleTextureImage(int width, int height, int newWidth, int newHeight, int components,
                                     unsigned char* pixels) {
  if (!pixels || width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 || components < 1 ||
      components > 4)
    return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<unsigned char> scaled(std::size_t(newWidth) * newHeight * components);
  const GLenum format = pixelFormat(components);
  if (gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, pixels, newWidth, newHeight, GL_UNSIGNED_BYTE,
                    scaled.data()) == 0)
    std::memcpy(pixels, scaled.data(), scaled.size());
}

int ViewerOpenGL::makeTexture(int width, int height, int components, bool repeatS, bool repeatT,
                              const unsigned char* pixels, bool newName) {
  if (!pixels || components < 1 || components > 4 || width <= 0 || height <= 0 || picking_) return 0;
  if (transparency_ && (components == 2 || components == 4)) glEnable(GL_BLEND);
  GLuint name = 0;
  if (newName) glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = pixelFormat(components);
  glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP);
  const GLint filter = antialiasing_ ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  return int(name);
}

void ViewerOpenGL::bindTexture(int id, int components) {
  if (id > 0 && glIsTexture(GLuint(id))) {
    if (transparency_ && (components == 2 || components == 4)) glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, GLuint(id));
    return;
  }
  if (!activeSystem) return;
  const VrmlScene* world = scene();
  if (world && world->viewerObjectsExist())
    activeSystem->reportWarning("Texture object %d not precompiled although it should be", id);
  else
    activeSystem->reportWarning("Texture object %d used before precompiled", id);
}

void ViewerOpenGL::deleteTexture(int id) {
  const GLuint name = GLuint(id);
  if (id > 0) glDeleteTextures(1, &name);
}

void ViewerOpenGL::applyTextureTransform(const float* centre, float rotation, const float* scale,
                                         const float* translation) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  // GL applies these to a texture coordinate last first: moved by the
  // translation, then the centre, rotated, scaled, moved back.
  if (centre) glTranslatef(-centre[0], -centre[1], 0.0f);
  if (scale) glScalef(scale[0], scale[1], 1.0f);
  if (rotation != 0.0f) glRotatef(float(rotation * kDegreesPerRadian), 0.0f, 0.0f, 1.0f);
  if (centre) glTranslatef(centre[0], centre[1], 0.0f);
  if (translation) glTranslatef(translation[0], translation[1], 0.0f);
  glMatrixMode(GL_MODELVIEW);
}

// ----- Transforms -----

void ViewerOpenGL::pushTransform(const float* center, const float* rotation, const float* scale,
                                 const float* scaleOrientation, const float* translation) {
  // The GL stack is 32 deep; worlds nest transforms deeper than that.
  GLdouble current[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, current);
  matrixStack_.emplace_back();
  matrixStack_.back().setTransposed(current);

  if (translation) glTranslatef(translation[0], translation[1], translation[2]);
  if (center) glTranslatef(center[0], center[1], center[2]);
  if (rotation && std::fabs(rotation[3]) > kTolerance)
    glRotatef(float(rotation[3] * kDegreesPerRadian), rotation[0], rotation[1], rotation[2]);
  if (scale && !isUnitScale(scale)) {
    const bool oriented = scaleOrientation && std::fabs(scaleOrientation[3]) > kTolerance;
    if (oriented)
      glRotatef(float(scaleOrientation[3] * kDegreesPerRadian), scaleOrientation[0], scaleOrientation[1],
                scaleOrientation[2]);
    glScalef(scale[0], scale[1], scale[2]);
    if (oriented)
      glRotatef(float(-scaleOrientation[3] * kDegreesPerRadian), scaleOrientation[0], scaleOrientation[1],
                scaleOrientation[2]);
  }
  if (center) glTranslatef(-center[0], -center[1], -center[2]);
}

void ViewerOpenGL::popTransform(const float*, const float*, const float*, const float*, const float*) {
  if (matrixStack_.empty()) return;
  GLdouble m[16];
  matrixStack_.back().getTransposed(m);
  matrixStack_.pop_back();
  glLoadMatrixd(m);
}

void ViewerOpenGL::pushBillboardTransform(const float* axisOfRotation) {
  glPushMatrix();
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  billboardMatrix(axisOfRotation, m);
  glMultMatrixf(m);
}

void ViewerOpenGL::popBillboardTransform(const float*) { glPopMatrix(); }

void ViewerOpenGL::billboardMatrix(const float* axisOfRotation, float out[16]) {
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // M in GL order: element (row r, column c) is m[4c + r].
  auto at = [&m](int r, int c) { return double(m[4 * c + r]); };
  const double a = at(0, 0), b = at(0, 1), c = at(0, 2);
  const double d = at(1, 0), e = at(1, 1), f = at(1, 2);
  const double g = at(2, 0), h = at(2, 1), k = at(2, 2);
  const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < 1e-12) return;
  const double inv[3][3] = {{(e * k - f * h) / det, (c * h - b * k) / det, (b * f - c * e) / det},
                            {(f * g - d * k) / det, (a * k - c * g) / det, (c * d - a * f) / det},
                            {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
  auto apply = [&inv](const Vec3d& v) {
    return Vec3d(inv[0][0] * v.x() + inv[0][1] * v.y() + inv[0][2] * v.z(),
                 inv[1][0] * v.x() + inv[1][1] * v.y() + inv[1][2] * v.z(),
                 inv[2][0] * v.x() + inv[2][1] * v.y() + inv[2][2] * v.z());
  };
  // The eye in local coordinates.
  const Vec3d toEye = apply(Vec3d(-at(0, 3), -at(1, 3), -at(2, 3))).normalized();
  const float* ax = axisOfRotation;
  const bool free = !ax || (std::fabs(ax[0]) <= kTolerance && std::fabs(ax[1]) <= kTolerance &&
                            std::fabs(ax[2]) <= kTolerance);
  if (free) {
    // Screen-aligned: local Y follows the viewer's up.
    const Vec3d y = apply(Vec3d(0, 1, 0)).normalized();
    const Vec3d x = y.cross(toEye).normalized();
    const Vec3d cols[3] = {x, y, toEye};
    for (int col = 0; col < 3; ++col) {
      out[4 * col + 0] = float(cols[col].x());
      out[4 * col + 1] = float(cols[col].y());
      out[4 * col + 2] = float(cols[col].z());
      out[4 * col + 3] = 0.0f;
    }
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
    return;
  }
  const Vec3d axis = Vec3d(ax[0], ax[1], ax[2]).normalized();
  const Vec3d x = axis.cross(toEye).normalized();
  const Vec3d z = x.cross(axis);
  // Rounding can take the cosine a hair past 1.
  double angle = std::acos(std::clamp(z.z(), -1.0, 1.0)) * kDegreesPerRadian;
  if (x.z() > 0) angle = -angle;
  glPushMatrix();
  glLoadIdentity();
  glRotatef(float(angle), float(axis.x()), float(axis.y()), float(axis.z()));
  glGetFloatv(GL_MODELVIEW_MATRIX, out);
  glPopMatrix();
}

void ViewerOpenGL::transformPointsToEye(int n, float* points) {
  if (!points || n <= 0) return;
  GLdouble m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < n; ++i) {
    float* p = points + 3 * i;
    const double x = p[0], y = p[1], z = p[2];
    for (int r = 0; r < 3; ++r) p[r] = float(m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]);
  }
}

// ----- Pick targets and debug spheres -----

void ViewerOpenGL::registerPickTarget(VrmlNode* node) {
  if (!node) {
    // Targets close innermost first, and every target opened after the
    // limit was reached was refused: those close first, popping nothing, and
    // the name of an enclosing target stays.
    if (refusedPickNames_ > 0) {
      --refusedPickNames_;
    } else if (pushedPickNames_ > 0) {
      --pushedPickNames_;
      glPopName();
    }
    return;
  }
  if (pickTargetCount_ >= kMaxPickTargets) {
    if (activeSystem) activeSystem->reportError("Internal Error: too many sensitive objects.\n");
    ++refusedPickNames_;
    return;
  }
  pickTargets_[pickTargetCount_++] = node;
  ++pushedPickNames_;
  glPushName(GLuint(pickTargetCount_));
}

void ViewerOpenGL::drawBoundingSphere(const VrmlBSphere* sphere, int cullResult) {
  if (!showBoundingSpheres_ || !sphere || sphere->isUnbounded() || sphere->isEmpty()) return;
  glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
  glEnable(GL_CULL_FACE);
  glShadeModel(GL_FLAT);
  GLfloat colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  int steps = 8;
  if (cullResult == -1) {
    steps = 5;
  } else if (cullResult == 0) {
    colour[0] = 0.25f, colour[1] = 1.0f, colour[2] = 0.25f;
  } else if (cullResult == 1) {
    colour[0] = 1.0f, colour[1] = 0.5f, colour[2] = 0.5f;
  }
  glColor4fv(colour);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
  glPushMatrix();
  glTranslatef(sphere->center()[0], sphere->center()[1], sphere->center()[2]);
  GLUquadric* q = gluNewQuadric();
  if (q) {
    gluQuadricDrawStyle(q, GLU_LINE);
    gluSphere(q, sphere->radius(), steps, steps);
    gluDeleteQuadric(q);
  }
  glPopMatrix();
  glPopAttrib();
}

void ViewerOpenGL::matchFacesToHandedness(bool restore) {
  bool mirrored = false;
  if (!restore) {
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                       m[8] * (m[1] * m[6] - m[5] * m[2]);
    mirrored = det < 0;
  }
  // The lists say which winding is a front face; under a mirror the other
  // one faces out. Two-sided lighting would light those outer faces from
  // behind: their normals, mirrored with them, already point out.
  glCullFace(mirrored ? GL_FRONT : GL_BACK);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, mirrored ? 0 : 1);
}

int ViewerOpenGL::drawObject(int id) {
  if (id <= 0 || drawKeptBackground(id)) return 0;
  matchFacesToHandedness();
  glCallList(GLuint(id));
  matchFacesToHandedness(true);
  return 0;
}

void ViewerOpenGL::deleteObject(int id) {
  if (id > 0 && !deleteKeptBackground(id)) glDeleteLists(GLuint(id), 1);
}
