// Geometry display lists: boxes, cones, cylinders, spheres, elevation grids,
// extrusions, line sets, point sets and face sets.
#include "viewer/opengl/ViewerOpenGL.h"
#include "viewer/opengl/ViewerOpenGLPrimitives.h"

#include "vrml/math/Vec3d.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#ifndef CALLBACK
#define CALLBACK
#endif

namespace {

constexpr float kTolerance = 1e-7f;
constexpr int kN = ViewerOpenGL::kSegments;
constexpr std::int64_t kMaxExtrusionPoints = std::int64_t(1) << 21;

// ----- The GLU tessellator -----
//
// A vertex carries what it draws with; the tessellator hands back the
// records it was given and asks for new ones where edges cross.
// Starts the primitives of one display list. Debian 12's Mesa replays a
// list through its immediate-mode loopback while selecting, and crashes
// there on a run of vertices that mixes primitive modes once it has merged
// some of them (a cylinder's side strip and its two cap fans, a face set's
// quads around a polygon). Any state command ends such a run, so one that
// changes nothing (the modelview is the current matrix while lists are
// made) goes between two primitives of different modes: each run keeps one
// mode, and runs of one mode still merge.
class PrimitiveModes {
public:
  void begin(GLenum mode) {
    if (started_ && mode != mode_) glMatrixMode(GL_MODELVIEW);
    mode_ = mode;
    started_ = true;
    prim::begin(mode);
  }

private:
  GLenum mode_ = GL_POINTS;
  bool started_ = false;
};

struct TessVertex {
  GLdouble xyz[3];
  float color[3];
  float normal[3];
  float tex[2];
};

// What one polygon draws with: the attributes its vertices carry, and the
// colour and normal set once for the whole polygon (null: none).
struct TessPolygon {
  PrimitiveModes* modes = nullptr;  // the list's, for every triangle run the tessellator begins
  bool vertexColors = false;
  bool vertexNormals = false;
  bool texCoords = false;
  const float* faceColor = nullptr;
  const float* faceNormal = nullptr;
  std::deque<TessVertex> made;  // by the combine callback; stable addresses
};

void CALLBACK tessBegin(GLenum type, void* data) {
  const auto* p = static_cast<TessPolygon*>(data);
  if (p->modes)
    p->modes->begin(type);
  else
    prim::begin(type);
  if (p->faceColor) glColor3fv(p->faceColor);
  if (p->faceNormal) glNormal3fv(p->faceNormal);
}

void CALLBACK tessVertex(void* vertex, void* data) {
  const auto* p = static_cast<TessPolygon*>(data);
  const auto* v = static_cast<TessVertex*>(vertex);
  if (p->vertexColors) glColor3fv(v->color);
  if (p->vertexNormals) glNormal3fv(v->normal);
  if (p->texCoords) glTexCoord2fv(v->tex);
  prim::vertex3dv(v->xyz);
}

void CALLBACK tessCombine(GLdouble coords[3], void* in[4], GLfloat weight[4], void** out, void* data) {
  auto* p = static_cast<TessPolygon*>(data);
  TessVertex v{};
  for (int k = 0; k < 3; ++k) v.xyz[k] = coords[k];
  for (int n = 0; n < 4; ++n) {
    const auto* src = static_cast<const TessVertex*>(in[n]);
    if (!src) continue;
    for (int k = 0; k < 3; ++k) {
      v.color[k] += weight[n] * src->color[k];
      v.normal[k] += weight[n] * src->normal[k];
    }
    for (int k = 0; k < 2; ++k) v.tex[k] += weight[n] * src->tex[k];
  }
  p->made.push_back(v);
  *out = &p->made.back();
}

void CALLBACK tessEnd(void*) { prim::end(); }

// A contour the tessellator cannot use (too few points, numbers out of
// range) draws nothing; that is all there is to do about it.
void CALLBACK tessError(GLenum, void*) {}

void tessellate(GLUtesselator* tess, TessPolygon& polygon, std::vector<TessVertex>& vertices) {
  if (!tess || vertices.size() < 3) return;
  // The tessellator's sweep runs off its own structures on a point that is
  // not a number or infinite (which a remote client can send): such an
  // outline has no shape to fill anyway.
  for (const TessVertex& v : vertices)
    if (!std::isfinite(v.xyz[0]) || !std::isfinite(v.xyz[1]) || !std::isfinite(v.xyz[2])) return;
  gluTessBeginPolygon(tess, &polygon);
  gluTessBeginContour(tess);
  for (TessVertex& v : vertices) gluTessVertex(tess, v.xyz, &v);
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
}

// ----- Small helpers -----

Vec3d at(const float* points, int i) { return Vec3d(points[3 * i], points[3 * i + 1], points[3 * i + 2]); }

void normal(const Vec3d& n) { glNormal3d(n.x(), n.y(), n.z()); }

// The unit vector, or the vector itself when it is too short to scale.
Vec3d unit(const Vec3d& v) { return v.length() > 1e-12 ? v.normalized() : v; }

bool inRange(int index, int count) { return index >= 0 && index < count; }

// The side of a cylinder or cone between its lower and upper ring (tex:
// both rings' texture coordinates, the upper first), closed on point 0
// again one texture width further on, so that the seam has no jump. The
// normals lean up by slope.
void sideStrip(PrimitiveModes& modes, GLenum mode, const float* lower, const float* upper, const float* tex,
               double slope) {
  modes.begin(mode);
  for (int i = 0; i <= kN; ++i) {
    const int k = i % kN;
    const float s = tex[3 * k] - (i == kN ? 1.0f : 0.0f);
    normal(unit(Vec3d(lower[3 * k], slope, lower[3 * k + 2])));
    glTexCoord2f(s, 0.0f);
    prim::vertex3fv(lower + 3 * k);
    glTexCoord2f(s, 1.0f);
    prim::vertex3fv(upper + 3 * k);
  }
  prim::end();
}

// A cap at height y as a fan round its centre: the ring from point 0 up
// for a cap facing down, from the last point down for one facing up, and
// round to where it began. The texture is the circle of radius 0.5 about
// the middle of the image.
void capFan(PrimitiveModes& modes, const float* ring, float y, bool up) {
  modes.begin(GL_TRIANGLE_FAN);
  glNormal3f(0, up ? 1.0f : -1.0f, 0);
  glTexCoord2f(0.5f, 0.5f);
  prim::vertex3f(0, y, 0);
  double a = up ? 2.3561945 : 1.5707963;
  for (int i = 0; i <= kN; ++i, a += 0.2617994) {
    const int k = up ? (2 * kN - 1 - i) % kN : i % kN;
    glTexCoord2d((std::sin(a) + 1.0) / 2.0, 1.0 - (std::cos(a) + 1.0) / 2.0);
    prim::vertex3fv(ring + 3 * k);
  }
  prim::end();
}

// Keeps a run of primitives of one kind open across faces, so that the
// triangles and quads of a face set become one GL primitive each, not one
// per face.
class PrimitiveBatch {
public:
  explicit PrimitiveBatch(PrimitiveModes& modes) : modes_(modes) {}
  void use(GLenum mode) {
    if (open_ && mode_ == mode) return;
    close();
    modes_.begin(mode);
    mode_ = mode;
    open_ = true;
  }
  void close() {
    if (open_) prim::end();
    open_ = false;
  }

private:
  PrimitiveModes& modes_;
  GLenum mode_ = GL_TRIANGLES;
  bool open_ = false;
};

}  // namespace

// ----- The common frame -----

GLUtesselator* ViewerOpenGL::tessellator() {
  if (!tessellator_) {
    tessellator_ = gluNewTess();
    if (!tessellator_) return nullptr;
    using Callback = void(CALLBACK*)();
    gluTessCallback(tessellator_, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(tessBegin));
    gluTessCallback(tessellator_, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(tessVertex));
    gluTessCallback(tessellator_, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(tessCombine));
    gluTessCallback(tessellator_, GLU_TESS_END_DATA, reinterpret_cast<Callback>(tessEnd));
    gluTessCallback(tessellator_, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(tessError));
  }
  return tessellator_;
}

unsigned int ViewerOpenGL::beginObject() {
  GLuint list = 0;
  // A selection pass draws without keeping anything.
  // Outside the list: the list is drawn again later, under other transforms.
  matchFacesToHandedness();
  if (!picking_) {
    list = glGenLists(1);
    if (list) glNewList(list, GL_COMPILE_AND_EXECUTE);
  }
  prim::beginObject();
  glPushAttrib(GL_ENABLE_BIT);
  return list;
}

int ViewerOpenGL::endObject(unsigned int list) {
  prim::endObject();
  glPopAttrib();
  glShadeModel(GL_SMOOTH);
  glFrontFace(GL_CCW);
  // A TextureTransform applies to one shape: the next one sets its own.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  if (list) glEndList();
  matchFacesToHandedness(true);
  return int(list);
}

// ----- Primitives -----

int ViewerOpenGL::makeBox(float x, float y, float z) {
  // Per face: its normal and the signs of its corners, counter-clockwise
  // seen from outside, starting at the corner with texture coordinate 0 0.
  static const struct {
    float normal[3];
    float corners[4][3];
  } kFaces[6] = {
      {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
      {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
      {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
      {{0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
      {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
      {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
  };
  static const float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const unsigned int list = beginObject();
  const float half[3] = {x / 2, y / 2, z / 2};
  glShadeModel(GL_FLAT);
  prim::begin(GL_QUADS);
  for (const auto& face : kFaces) {
    glNormal3fv(face.normal);
    for (int k = 0; k < 4; ++k) {
      glTexCoord2fv(kTex[k]);
      prim::vertex3f(face.corners[k][0] * half[0], face.corners[k][1] * half[1], face.corners[k][2] * half[2]);
    }
  }
  prim::end();
  return endObject(list);
}

int ViewerOpenGL::makeCone(float height, float radius, bool bottom, bool side) {
  float c[2 * kN * 3], tc[2 * kN * 3];
  tessellateCylinder(height, radius, kN, c, tc);
  // The top ring collapses to the apex.
  for (int i = 0; i < kN; ++i) c[3 * i] = c[3 * i + 2] = 0.0f;
  const unsigned int list = beginObject();
  // An open cone shows its inside.
  if (!(bottom && side)) glDisable(GL_CULL_FACE);
  PrimitiveModes modes;
  if (side)
    sideStrip(modes, GL_TRIANGLE_STRIP, c + 3 * kN, c, tc, height != 0.0f ? double(radius) * radius / height : 0.0);
  if (bottom) capFan(modes, c + 3 * kN, -height / 2, false);
  return endObject(list);
}

int ViewerOpenGL::makeCylinder(float height, float radius, bool bottom, bool side, bool top) {
  float c[2 * kN * 3], tc[2 * kN * 3];
  tessellateCylinder(height, radius, kN, c, tc);
  const unsigned int list = beginObject();
  if (!(bottom && side && top)) glDisable(GL_CULL_FACE);
  PrimitiveModes modes;
  if (side) sideStrip(modes, GL_QUAD_STRIP, c + 3 * kN, c, tc, 0.0);
  if (bottom) capFan(modes, c + 3 * kN, -height / 2, false);
  if (top) capFan(modes, c, height / 2, true);
  return endObject(list);
}

int ViewerOpenGL::makeSphere(float radius) {
  float c[kN * kN * 3], tc[kN * kN * 3];
  tessellateSphere(radius, kN, c, tc);
  const unsigned int list = beginObject();
  for (int i = 0; i + 1 < kN; ++i) {
    prim::begin(GL_TRIANGLE_STRIP);
    for (int j = 0; j <= kN; ++j) {
      // Closed on longitude 0 again at s = 1.
      const int k = j % kN;
      for (const int row : {i + 1, i}) {
        const int p = row * kN + k;
        normal(unit(at(c, p)));
        glTexCoord2f(j == kN ? 1.0f : tc[3 * p], tc[3 * p + 1]);
        prim::vertex3fv(c + 3 * p);
      }
    }
    prim::end();
  }
  return endObject(list);
}

// ----- Elevation grids -----

int ViewerOpenGL::makeElevationGrid(unsigned int mask, int xDimension, int zDimension, int nHeights,
                                    const float* height, float xSpacing, float zSpacing, int nTexCoords,
                                    const float* texCoords, int nNormals, const float* normals, int nColors,
                                    const float* colors) {
  if (xDimension < 1 || zDimension < 1 || !height) return 0;
  const std::int64_t points = std::int64_t(xDimension) * zDimension;
  const std::int64_t quads = std::int64_t(xDimension - 1) * (zDimension - 1);
  if (nHeights < points) return 0;
  const bool colorPerVertex = mask & kColorPerVertex, normalPerVertex = mask & kNormalPerVertex;
  // A list shorter than the grid needs is not used at all.
  if (!colors || nColors < (colorPerVertex ? points : quads)) colors = nullptr;
  if (!normals || nNormals < (normalPerVertex ? points : quads)) normals = nullptr;
  if (!texCoords || nTexCoords < points) texCoords = nullptr;
  const int nx = xDimension;
  auto h = [&](int i, int j) { return double(height[std::int64_t(j) * nx + i]); };

  // The slope at a grid point from its neighbours (one-sided at the edges).
  auto pointNormal = [&](int i, int j) {
    double dx = xSpacing, hx, dz = zSpacing, hz;
    if (xDimension < 2)
      hx = 0.0;
    else if (i == 0)
      hx = h(1, j) - h(0, j);
    else if (i == xDimension - 1)
      hx = h(i, j) - h(i - 1, j);
    else
      hx = h(i + 1, j) - h(i - 1, j), dx = 2.0 * xSpacing;
    if (zDimension < 2)
      hz = 0.0;
    else if (j == 0)
      hz = h(i, 1) - h(i, 0);
    else if (j == zDimension - 1)
      hz = h(i, j) - h(i, j - 1);
    else
      hz = h(i, j + 1) - h(i, j - 1), dz = 2.0 * zSpacing;
    return unit(Vec3d(0, hz, dz).cross(Vec3d(dx, hx, 0)));
  };
  auto quadNormal = [&](int i, int j) {
    return unit(Vec3d(0, h(i, j + 1) - h(i, j), zSpacing).cross(Vec3d(xSpacing, h(i + 1, j) - h(i, j), 0)));
  };

  // Grid point (i, row) with what it carries of its own.
  auto vertex = [&](int i, int row) {
    const std::int64_t p = std::int64_t(row) * nx + i;
    if (colors && colorPerVertex) glColor3fv(colors + 3 * p);
    if (normalPerVertex) {
      if (normals)
        glNormal3fv(normals + 3 * p);
      else
        normal(pointNormal(i, row));
    }
    if (texCoords)
      glTexCoord2fv(texCoords + 2 * p);
    else
      glTexCoord2d(xDimension > 1 ? double(i) / (xDimension - 1) : 0.0,
                   zDimension > 1 ? double(row) / (zDimension - 1) : 0.0);
    prim::vertex3d(i * double(xSpacing), h(i, row), row * double(zSpacing));
  };

  const unsigned int list = beginObject();
  glFrontFace(mask & kCcw ? GL_CCW : GL_CW);
  if (!(mask & kSolid)) glDisable(GL_CULL_FACE);
  // A strip shares each pair of points between two quads, so it cannot give
  // them a colour or a normal each: a grid with either per quad is drawn
  // quad by quad.
  const bool perQuad = (colors && !colorPerVertex) || !normalPerVertex;
  for (int j = 0; j + 1 < zDimension; ++j) {
    if (perQuad) {
      prim::begin(GL_QUADS);
      for (int i = 0; i + 1 < xDimension; ++i) {
        const std::int64_t q = std::int64_t(j) * (xDimension - 1) + i;
        if (colors && !colorPerVertex) glColor3fv(colors + 3 * q);
        if (!normalPerVertex) {
          if (normals)
            glNormal3fv(normals + 3 * q);
          else
            normal(quadNormal(i, j));
        }
        vertex(i, j);
        vertex(i, j + 1);
        vertex(i + 1, j + 1);
        vertex(i + 1, j);
      }
      prim::end();
    } else {
      prim::begin(GL_TRIANGLE_STRIP);
      for (int i = 0; i < xDimension; ++i) {
        vertex(i, j);
        vertex(i, j + 1);
      }
      prim::end();
    }
  }
  return endObject(list);
}

// ----- Extrusions -----

int ViewerOpenGL::makeExtrusion(unsigned int mask, int nOrientation, const float* orientation, int nScale,
                                const float* scale, int nCrossSection, const float* crossSection, int nSpine,
                                const float* spine, float creaseAngle) {
  if (nCrossSection < 2 || nSpine < 2 || !crossSection || !spine) return 0;
  // Each grid point costs some 80 bytes while the list is made; two lists of
  // a few thousand points each can ask for far more than any drawing needs.
  if (std::int64_t(nCrossSection) * nSpine > kMaxExtrusionPoints) return 0;
  // A count other than one per spine point or one for all is not used.
  static const float kUnitScale[2] = {1, 1}, kNoTurn[4] = {0, 1, 0, 0};
  if (!scale || (nScale != 1 && nScale < nSpine)) scale = kUnitScale, nScale = 1;
  if (!orientation || (nOrientation != 1 && nOrientation < nSpine)) orientation = kNoTurn, nOrientation = 1;

  const int nc = nCrossSection, ns = nSpine;
  const std::size_t count = std::size_t(nc) * ns;
  std::vector<float> p(3 * count), t(3 * count);
  tessellateExtrusion(nOrientation, orientation, nScale, scale, nc, crossSection, ns, spine, p.data(), t.data());
  auto P = [&](int j, int i) { return at(p.data(), j * nc + i); };

  // Face normals along the cross section and the spine; the last spine row
  // copies the one before.
  std::vector<Vec3d> faceNormals(count);
  for (int j = 0; j + 1 < ns; ++j) {
    for (int i = 0; i < nc; ++i) {
      const Vec3d a = i + 1 < nc ? P(j, i + 1) - P(j, i) : P(j, i) - P(j, i - 1);
      const Vec3d b = P(j + 1, i) - P(j, i);
      faceNormals[j * nc + i] = unit(a.cross(b));
    }
  }
  for (int i = 0; i < nc; ++i) faceNormals[(ns - 1) * nc + i] = faceNormals[(ns - 2) * nc + i];

  // Smoothing: an interior point takes in the normals of its four
  // neighbours that bend by less than the crease angle.
  std::vector<Vec3d> normals = faceNormals;
  if (ns >= 3) {
    for (int j = 1; j + 1 < ns; ++j) {
      for (int i = 1; i + 1 < nc; ++i) {
        const Vec3d own = faceNormals[j * nc + i];
        Vec3d sum = own;
        for (const int n : {j * nc + i - 1, j * nc + i + 1, (j - 1) * nc + i, (j + 1) * nc + i}) {
          const double cosine = std::clamp(own.dot(faceNormals[n]), -1.0, 1.0);
          if (std::acos(cosine) < creaseAngle) sum += faceNormals[n];
        }
        normals[j * nc + i] = unit(sum);
      }
    }
  }
  const double side = mask & kCcw ? 1.0 : -1.0;

  const unsigned int list = beginObject();
  glFrontFace(mask & kCcw ? GL_CCW : GL_CW);
  if (!(mask & kSolid)) glDisable(GL_CULL_FACE);
  PrimitiveModes modes;
  for (int j = 0; j + 1 < ns; ++j) {
    modes.begin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < nc; ++i) {
      for (const int row : {j + 1, j}) {
        const int k = row * nc + i;
        normal(normals[k] * side);
        glTexCoord2fv(&t[3 * k]);
        prim::vertex3fv(&p[3 * k]);
      }
    }
    prim::end();
  }

  if (mask & (kBeginCap | kEndCap)) {
    // The cap's texture is the cross section's bounding square.
    float xmin = crossSection[0], xmax = xmin, zmin = crossSection[1], zmax = zmin;
    for (int i = 1; i < nc; ++i) {
      xmin = std::min(xmin, crossSection[2 * i]), xmax = std::max(xmax, crossSection[2 * i]);
      zmin = std::min(zmin, crossSection[2 * i + 1]), zmax = std::max(zmax, crossSection[2 * i + 1]);
    }
    const float sx = xmax - xmin > kTolerance ? 1.0f / (xmax - xmin) : xmax - xmin;
    const float sz = zmax - zmin > kTolerance ? 1.0f / (zmax - zmin) : zmax - zmin;
    const bool closed = std::fabs(crossSection[0] - crossSection[2 * (nc - 1)]) <= kTolerance &&
                        std::fabs(crossSection[1] - crossSection[2 * (nc - 1) + 1]) <= kTolerance;
    const bool convex = mask & kConvex;
    const bool ccw = mask & kCcw;
    for (const bool begin : {true, false}) {
      if (!(mask & (begin ? kBeginCap : kEndCap)) || nc < 3) continue;
      const int row = begin ? 0 : ns - 1;
      const Vec3d p0 = P(row, 0), p1 = P(row, 1), p2 = P(row, 2);
      const Vec3d capNormal = unit(begin ? (p1 - p2).cross(p1 - p0) : (p1 - p0).cross(p1 - p2));
      const float n3[3] = {float(capNormal.x()), float(capNormal.y()), float(capNormal.z())};
      auto texOf = [&](int i, float out[2]) {
        out[0] = (crossSection[2 * i] - xmin) * sx;
        out[1] = (crossSection[2 * i + 1] - zmin) * sz;
      };
      if (convex) {
        glFrontFace(ccw ? GL_CW : GL_CCW);
        modes.begin(GL_POLYGON);
        glNormal3fv(n3);
        for (int k = 0; k < nc; ++k) {
          const int i = begin ? k : nc - 1 - k;
          float st[2];
          texOf(i, st);
          glTexCoord2fv(st);
          prim::vertex3fv(&p[3 * (row * nc + i)]);
        }
        prim::end();
      } else {
        glFrontFace(ccw == begin ? GL_CCW : GL_CW);
        TessPolygon polygon;
        polygon.modes = &modes;
        polygon.texCoords = true;
        polygon.faceNormal = n3;
        std::vector<TessVertex> vertices;
        for (int i = closed ? nc - 2 : nc - 1; i >= 0; --i) {
          TessVertex v{};
          for (int k = 0; k < 3; ++k) v.xyz[k] = p[3 * (row * nc + i) + k];
          texOf(i, v.tex);
          vertices.push_back(v);
        }
        tessellate(tessellator(), polygon, vertices);
      }
    }
  }
  return endObject(list);
}

// ----- Line and point sets -----

int ViewerOpenGL::makeLineSet(int nCoords, const float* coords, int nCoordIndex, const int* coordIndex,
                              bool colorPerVertex, int nColors, const float* colors, int nColorIndex,
                              const int* colorIndex) {
  if (nCoords < 2 || !coords || !coordIndex || nCoordIndex <= 0) return 0;
  if (!colors) nColors = 0;
  if (!colorIndex) nColorIndex = 0;
  if (nColors > 0 && nColorIndex > 0) {
    // A colour index list must cover every vertex, or every line.
    int lines = 0;
    for (int k = 0; k < nCoordIndex; ++k) lines += coordIndex[k] < 0;
    if (nColorIndex < (colorPerVertex ? nCoordIndex : lines)) return 0;
  }
  const unsigned int list = beginObject();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  if (nColors > 0 && !colorPerVertex) glShadeModel(GL_FLAT);
  int line = 0;
  bool open = false;
  auto lineColour = [&]() {
    if (nColors <= 0 || colorPerVertex) return;
    const int c = nColorIndex > 0 ? (line < nColorIndex ? colorIndex[line] : -1) : line;
    if (inRange(c, nColors)) glColor3fv(colors + 3 * c);
  };
  for (int k = 0; k < nCoordIndex; ++k) {
    const int v = coordIndex[k];
    if (v < 0) {
      if (open) prim::end();
      open = false;
      ++line;
      continue;
    }
    if (!inRange(v, nCoords)) continue;
    if (!open) {
      lineColour();
      prim::begin(GL_LINE_STRIP);
      open = true;
    }
    if (nColors > 0 && colorPerVertex) {
      const int c = nColorIndex > 0 ? colorIndex[k] : v;
      if (inRange(c, nColors)) glColor3fv(colors + 3 * c);
    }
    prim::vertex3fv(coords + 3 * v);
  }
  if (open) prim::end();
  return endObject(list);
}

int ViewerOpenGL::makePointSet(int nCoords, const float* coords, int nColors, const float* colors) {
  if (nCoords <= 0 || !coords) return 0;
  if (!colors) nColors = 0;
  const unsigned int list = beginObject();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  prim::begin(GL_POINTS);
  for (int i = 0; i < nCoords; ++i) {
    if (i < nColors) glColor3fv(colors + 3 * i);
    prim::vertex3fv(coords + 3 * i);
  }
  prim::end();
  return endObject(list);
}

// ----- Face sets -----

int ViewerOpenGL::makeFaceSet(unsigned int mask, int nCoords, const float* coords, int nCoordIndex,
                              const int* coordIndex, int nTexCoords, const float* texCoords, int nTexCoordIndex,
                              const int* texCoordIndex, int nNormals, const float* normals, int nNormalIndex,
                              const int* normalIndex, int nColors, const float* colors, int nColorIndex,
                              const int* colorIndex) {
  if (!coords || !coordIndex) nCoords = nCoordIndex = 0;
  // Too short for a triangle: an empty object all the same.
  if (nCoordIndex < 3) {
    const GLuint list = glGenLists(1);
    if (list) {
      glNewList(list, GL_COMPILE);
      glEndList();
    }
    return int(list);
  }
  if (!texCoords) nTexCoords = 0;
  if (!texCoordIndex) nTexCoordIndex = 0;
  if (!normals) nNormals = 0;
  if (!normalIndex) nNormalIndex = 0;
  if (!colors) nColors = 0;
  if (!colorIndex) nColorIndex = 0;

  // Without texture coordinates, the bounding box's longest side runs along
  // s and the next longest along t, both scaled by the longest.
  int sAxis = 0, tAxis = 1;
  float lo[3] = {0, 0, 0}, extent[3] = {0, 0, 0};
  if (nTexCoords == 0 && nCoords > 0) {
    float hi[3];
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = coords[k];
    for (int i = 1; i < nCoords; ++i)
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], coords[3 * i + k]), hi[k] = std::max(hi[k], coords[3 * i + k]);
    for (int k = 0; k < 3; ++k) extent[k] = hi[k] - lo[k];
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int a, int b) { return extent[a] > extent[b]; });
    sAxis = order[0];
    tAxis = order[1];
    if (extent[sAxis] <= kTolerance || extent[tAxis] <= kTolerance) return 0;
  }

  const bool ccw = mask & kCcw;
  const bool colorPerVertex = mask & kColorPerVertex;
  const bool normalPerVertex = (mask & kNormalPerVertex) && nNormals > 0;
  const float flip = ccw ? 1.0f : -1.0f;

  // The attributes of entry k of coordIndex.
  auto vertexAttributes = [&](int k, int v, TessVertex& out) {
    for (int c = 0; c < 3; ++c) out.xyz[c] = coords[3 * v + c];
    if (nColors > 0 && colorPerVertex) {
      const int c = nColorIndex > 0 ? (k < nColorIndex ? colorIndex[k] : -1) : v;
      if (inRange(c, nColors)) std::copy(colors + 3 * c, colors + 3 * c + 3, out.color);
    }
    if (normalPerVertex) {
      const int n = nNormalIndex > 0 ? (k < nNormalIndex ? normalIndex[k] : -1) : v;
      if (inRange(n, nNormals)) {
        const Vec3d u = unit(at(normals, n)) * flip;
        out.normal[0] = float(u.x()), out.normal[1] = float(u.y()), out.normal[2] = float(u.z());
      }
    }
    if (nTexCoords > 0) {
      const int t = nTexCoordIndex > 0 ? (k < nTexCoordIndex ? texCoordIndex[k] : -1) : v;
      if (inRange(t, nTexCoords)) std::copy(texCoords + 2 * t, texCoords + 2 * t + 2, out.tex);
    } else {
      out.tex[0] = (coords[3 * v + sAxis] - lo[sAxis]) / extent[sAxis];
      out.tex[1] = (coords[3 * v + tAxis] - lo[tAxis]) / extent[sAxis];
    }
  };

  const unsigned int list = beginObject();
  glFrontFace(ccw ? GL_CCW : GL_CW);
  if (!(mask & kSolid)) glDisable(GL_CULL_FACE);

  PrimitiveModes modes;
  PrimitiveBatch batch(modes);
  std::vector<TessVertex> face;
  int faceNumber = 0;
  for (int k = 0; k < nCoordIndex; ++faceNumber) {
    // One face: the entries up to the next -1 (the last may lack it).
    const int start = k;
    while (k < nCoordIndex && coordIndex[k] >= 0) ++k;
    const int end = k;
    if (k < nCoordIndex) ++k;

    face.clear();
    for (int e = start; e < end; ++e) {
      const int v = coordIndex[e];
      if (!inRange(v, nCoords)) continue;
      TessVertex tv{};
      vertexAttributes(e, v, tv);
      face.push_back(tv);
    }
    if (face.size() < 3) continue;

    // What the face sets once for all its vertices.
    float faceColour[3], faceNormal[3];
    const float* fc = nullptr;
    const float* fn = nullptr;
    if (nColors > 0 && !colorPerVertex) {
      const int c = nColorIndex > 0 ? (faceNumber < nColorIndex ? colorIndex[faceNumber] : -1) : faceNumber;
      if (inRange(c, nColors)) fc = std::copy(colors + 3 * c, colors + 3 * c + 3, faceColour) - 3;
    }
    if (!normalPerVertex) {
      Vec3d n;
      bool have = false;
      if (nNormals > 0) {
        const int i = nNormalIndex > 0 ? (faceNumber < nNormalIndex ? normalIndex[faceNumber] : -1) : faceNumber;
        if (inRange(i, nNormals)) n = unit(at(normals, i)), have = true;
      } else {
        // The area vector of the whole outline: for a convex face the same
        // direction as the turn at its first corner, and still right for a
        // concave face whose first corner turns the other way.
        Vec3d area;
        for (std::size_t i = 0; i < face.size(); ++i) {
          const TessVertex& a = face[i];
          const TessVertex& b = face[(i + 1) % face.size()];
          area += Vec3d((a.xyz[1] - b.xyz[1]) * (a.xyz[2] + b.xyz[2]), (a.xyz[2] - b.xyz[2]) * (a.xyz[0] + b.xyz[0]),
                        (a.xyz[0] - b.xyz[0]) * (a.xyz[1] + b.xyz[1]));
        }
        n = unit(area) * flip;
        have = true;
      }
      if (have) {
        faceNormal[0] = float(n.x()), faceNormal[1] = float(n.y()), faceNormal[2] = float(n.z());
        fn = faceNormal;
      }
    }

    const bool perVertexColour = nColors > 0 && colorPerVertex;
    if ((mask & kConvex) || face.size() == 3) {
      // Triangles and quads join the open batch; a larger convex face is
      // one polygon.
      batch.use(face.size() == 3 ? GL_TRIANGLES : face.size() == 4 ? GL_QUADS : GL_POLYGON);
      if (fc) glColor3fv(fc);
      if (fn) glNormal3fv(fn);
      for (const TessVertex& v : face) {
        if (perVertexColour) glColor3fv(v.color);
        if (normalPerVertex) glNormal3fv(v.normal);
        glTexCoord2fv(v.tex);
        prim::vertex3dv(v.xyz);
      }
      if (face.size() > 4) batch.close();
    } else {
      batch.close();
      TessPolygon polygon;
      polygon.modes = &modes;
      polygon.vertexColors = perVertexColour;
      polygon.vertexNormals = normalPerVertex;
      polygon.texCoords = true;
      polygon.faceColor = fc;
      polygon.faceNormal = fn;
      tessellate(tessellator(), polygon, face);
    }
  }
  batch.close();
  return endObject(list);
}
