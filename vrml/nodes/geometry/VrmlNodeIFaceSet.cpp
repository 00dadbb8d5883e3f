#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/nodes/geometry/VrmlIndexChecks.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

VrmlNodeIFaceSet::VrmlNodeIFaceSet(VrmlScene* scene)
    : VrmlNodeClass(scene), ccw_(true), convex_(true), normalPerVertex_(true), solid_(true) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeIFaceSet::fieldTable() {
  using S = VrmlNodeIFaceSet;
  static const VrmlFieldTable table = VrmlFieldTable("IndexedFaceSet", {
      indexedSetField("set_colorIndex"),
      indexedSetField("set_coordIndex"),
      vrmlEventIn("set_normalIndex", VrmlField::MFINT32),
      vrmlEventIn("set_texCoordIndex", VrmlField::MFINT32),
      indexedSetField("color"),
      indexedSetField("coord"),
      vrmlExposedField<&S::normal_>("normal", vrmlNodeKind<VrmlNodeNormal>("Normal")),
      vrmlExposedField<&S::texCoord_>("texCoord", vrmlNodeKind<VrmlNodeTextureCoordinate>("TextureCoordinate")),
      vrmlField<&S::ccw_>("ccw", VrmlSFBool(true)),
      indexedSetField("colorIndex"),
      indexedSetField("colorPerVertex"),
      vrmlField<&S::convex_>("convex", VrmlSFBool(true)),
      indexedSetField("coordIndex"),
      vrmlField<&S::creaseAngle_>("creaseAngle", VrmlSFFloat(0.0f)),
      vrmlField<&S::normalIndex_>("normalIndex"),
      vrmlField<&S::normalPerVertex_>("normalPerVertex", VrmlSFBool(true)),
      vrmlField<&S::solid_>("solid", VrmlSFBool(true)),
      vrmlField<&S::texCoordIndex_>("texCoordIndex"),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3d pointAt(const VrmlGeometryValues& points, int i) {
  const float* p = points.data + 3 * std::size_t(i);
  return Vec3d(p[0], p[1], p[2]);
}

}  // namespace

int VrmlNodeIFaceSet::insertIntoViewer(Viewer* viewer, VrmlRenderState state) {
  const VrmlNodeCoordinate* coordinate = nodeAsCoordinate(coordNode());
  const VrmlNodeTextureCoordinate* texture = nodeAsTextureCoordinate(texCoord_.get());
  const VrmlNodeColor* colours = colorNode();
  const VrmlNodeNormal* normalNode = nodeAsNormal(normal_.get());
  VrmlGeometryValues points = VrmlGeometryValues::of(coordinate ? &coordinate->point() : nullptr);
  VrmlGeometryValues texPoints = VrmlGeometryValues::of(texture ? &texture->point() : nullptr);
  VrmlGeometryValues colourValues = VrmlGeometryValues::of(colours ? &colours->color() : nullptr);
  VrmlGeometryValues normals = VrmlGeometryValues::of(normalNode ? &normalNode->vector() : nullptr);
  VrmlGeometryIndex coords = VrmlGeometryIndex::of(coordIndex());
  VrmlGeometryIndex texIndex = VrmlGeometryIndex::of(texCoordIndex_);
  VrmlGeometryIndex colourIndex = VrmlGeometryIndex::of(colorIndex());
  VrmlGeometryIndex normalIndex = VrmlGeometryIndex::of(normalIndex_);

  VrmlIndexChecks checks(VrmlIndexChecks::nodeName(defName(), "IndexedFaceSet"));
  checks.checkCoordIndex(coords, points.count);
  checks.checkTexCoords(texPoints, texIndex, coords);
  checks.checkPerVertexOrFace("color", colorPerVertex(), colourValues, colourIndex, coords);
  checks.checkPerVertexOrFace("normal", normalPerVertex_.get(), normals, normalIndex, coords);

  bool normalsPerVertex = normalPerVertex_.get();
  std::vector<float> madeNormals;
  std::vector<std::int32_t> madeIndex;
  if (coords.count > 0 && normals.count == 0) {
    generateNormals(points, coords, madeNormals);
    madeIndex.resize(std::size_t(coords.count));
    for (int i = 0; i < coords.count; ++i) madeIndex[std::size_t(i)] = i;
    normals = {madeNormals.data(), coords.count};
    normalIndex = {madeIndex.data(), coords.count};
    normalsPerVertex = true;
  }

  if (state.drawBSpheres()) {
    getBVolume();
    viewer->drawBoundingSphere(&boundingSphere_, 4);
  }

  unsigned int mask = 0;
  if (ccw_.get()) mask |= Viewer::kCcw;
  if (convex_.get()) mask |= Viewer::kConvex;
  if (solid_.get()) mask |= Viewer::kSolid;
  if (colorPerVertex()) mask |= Viewer::kColorPerVertex;
  if (normalsPerVertex) mask |= Viewer::kNormalPerVertex;
  const int id = viewer->makeFaceSet(mask, points.count, points.data, coords.count, coords.data, texPoints.count,
                                     texPoints.data, texIndex.count, texIndex.data, normals.count, normals.data,
                                     normalIndex.count, normalIndex.data, colourValues.count, colourValues.data,
                                     colourIndex.count, colourIndex.data);
  // The held nodes themselves, also PROTO instances (which clear their
  // bodies too): the next render then replays instead of building again.
  vrmlClearChangedIn({&color(), &coord(), &normal_, &texCoord_});
  return id;
}

void VrmlNodeIFaceSet::generateNormals(const VrmlGeometryValues& points, const VrmlGeometryIndex& coordIndex,
                                       std::vector<float>& normals) {
  const int n = coordIndex.count;
  const std::int32_t* index = coordIndex.data;

  // Face normals, one per face, numbered as the -1 entries count them (an
  // empty or short face keeps its number with a zero normal). The normal is
  // the face's area vector, a fan of triangles from its first point: for a
  // triangle the cross product of its edges, and for a longer face the
  // right side also when its first corner is a concave one or its first
  // points lie on a line.
  faceNormals_.clear();
  for (int k = 0; k < n;) {
    const int start = k;
    while (k < n && index[k] != -1) ++k;
    Vec3d area;
    if (k - start >= 3) {
      const Vec3d p0 = pointAt(points, index[start]);
      Vec3d previous = pointAt(points, index[start + 1]) - p0;
      for (int e = start + 2; e < k; ++e) {
        const Vec3d next = pointAt(points, index[e]) - p0;
        area += previous.cross(next);
        previous = next;
      }
    }
    faceNormals_.push_back(area.normalized());
    if (k < n) ++k;  // past the -1 that ends the face
  }

  // The faces around each point, each face once per point (a face may name
  // a point twice, as one that repeats its first point at the end).
  const std::size_t pointCount = std::size_t(std::max(points.count, 0));
  std::vector<std::int32_t> lastFace(pointCount, -1);
  vertexFaceStart_.assign(pointCount + 1, 0);
  for (int k = 0, f = 0; k < n; ++k) {
    const int v = index[k];
    if (v == -1) {
      ++f;
    } else if (lastFace[std::size_t(v)] != f) {
      lastFace[std::size_t(v)] = f;
      ++vertexFaceStart_[std::size_t(v) + 1];
    }
  }
  for (std::size_t p = 0; p < pointCount; ++p) vertexFaceStart_[p + 1] += vertexFaceStart_[p];
  vertexFaces_.assign(std::size_t(vertexFaceStart_[pointCount]), 0);
  std::vector<std::int32_t> fill(vertexFaceStart_.begin(), vertexFaceStart_.end() - 1);
  std::fill(lastFace.begin(), lastFace.end(), -1);
  for (int k = 0, f = 0; k < n; ++k) {
    const int v = index[k];
    if (v == -1) {
      ++f;
    } else if (lastFace[std::size_t(v)] != f) {
      lastFace[std::size_t(v)] = f;
      vertexFaces_[std::size_t(fill[std::size_t(v)]++)] = f;
    }
  }

  // One normal per entry: its face's, plus those of the other faces at its
  // point that bend away from it by less than the crease angle.
  const double crease = creaseAngle_.get();
  const bool smooth = crease > 0.0;  // no angle is below 0 (nor below NaN)
  // The angle between unit normals is below the crease angle when their
  // dot product is above its cosine (every angle is, past a half turn);
  // only near the boundary is the angle itself worked out.
  const double cosCrease = std::cos(crease);
  auto bendsLess = [&](double dot) {
    if (crease > kPi || dot > cosCrease + 1e-9) return true;
    if (dot < cosCrease - 1e-9) return false;
    return std::acos(std::clamp(dot, -1.0, 1.0)) < crease;
  };
  normals.assign(3 * std::size_t(n), 0.0f);
  for (int k = 0, f = 0; k < n; ++k) {
    const int v = index[k];
    if (v == -1) {
      ++f;
      continue;
    }
    const Vec3d& own = faceNormals_[std::size_t(f)];
    Vec3d sum = own;
    if (smooth) {
      for (std::int32_t e = vertexFaceStart_[std::size_t(v)]; e < vertexFaceStart_[std::size_t(v) + 1]; ++e) {
        const int g = vertexFaces_[std::size_t(e)];
        if (g == f) continue;
        const Vec3d& other = faceNormals_[std::size_t(g)];
        if (bendsLess(own.dot(other))) sum += other;
      }
      sum = sum.normalized();
    }
    float* out = &normals[3 * std::size_t(k)];
    out[0] = float(sum.x());
    out[1] = float(sum.y());
    out[2] = float(sum.z());
  }
}

const VrmlBVolume* VrmlNodeIFaceSet::getBVolume() const {
  if (boundsDirty()) {
    const VrmlNodeCoordinate* coordinate = nodeAsCoordinate(coordNode());
    boundingSphere_.reset();
    if (coordinate) boundingSphere_.fitPoints(coordinate->point().get(), coordinate->point().size());
    clearBoundsDirty();
  }
  return &boundingSphere_;
}
