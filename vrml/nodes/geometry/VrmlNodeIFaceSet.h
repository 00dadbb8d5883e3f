#ifndef LM_VRML_NODES_VRMLNODEIFACESET_H
#define LM_VRML_NODES_VRMLNODEIFACESET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/Vec3d.h"
#include "vrml/math/VrmlBSphere.h"

#include <cstdint>
#include <vector>

class Viewer;
class VrmlRenderState;
class VrmlScene;
struct VrmlGeometryIndex;
struct VrmlGeometryValues;

// Polygons over the points of a Coordinate, with optional colours, normals
// and texture coordinates chosen by index lists.
//
// Type "IndexedFaceSet".
//
// Each build checks every list against its array (VrmlIndexChecks.h): what
// does not fit is left out of that build, with the reason on the debug
// channel, and the rest is drawn. Without normals of its own the set makes
// them: one per vertex, its face's, smoothed with the faces around the
// point that meet it at less than creaseAngle.
class VrmlNodeIFaceSet : public VrmlNodeClass<VrmlNodeIFaceSet, VrmlNodeIndexedSet> {
public:
  explicit VrmlNodeIFaceSet(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeFaceSet from the lists that pass the
  // checks; clears the changed flags of the property nodes it holds.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;
  // The sphere around every point of the Coordinate (empty without one).
  const VrmlBVolume* getBVolume() const override;

  // The nodes held, as held (null when none).
  VrmlNode* normalNode() const noexcept { return normal_.get(); }
  VrmlNode* texCoordNode() const noexcept { return texCoord_.get(); }

  // The field values.
  const VrmlSFBool& ccw() const noexcept { return ccw_; }
  const VrmlSFBool& convex() const noexcept { return convex_; }
  const VrmlSFFloat& creaseAngle() const noexcept { return creaseAngle_; }
  const VrmlSFNode& normal() const noexcept { return normal_; }
  const VrmlMFInt32& normalIndex() const noexcept { return normalIndex_; }
  const VrmlSFBool& normalPerVertex() const noexcept { return normalPerVertex_; }
  const VrmlSFBool& solid() const noexcept { return solid_; }
  const VrmlSFNode& texCoord() const noexcept { return texCoord_; }
  const VrmlMFInt32& texCoordIndex() const noexcept { return texCoordIndex_; }

private:
  VrmlSFBool ccw_;
  VrmlSFBool convex_;
  VrmlSFFloat creaseAngle_;
  VrmlSFNode normal_;
  VrmlMFInt32 normalIndex_;
  VrmlSFBool normalPerVertex_;
  VrmlSFBool solid_;
  VrmlSFNode texCoord_;
  VrmlMFInt32 texCoordIndex_;

  // Per-vertex normals for coordIndex (three floats per entry, 0 0 0 at
  // the -1 entries), from the faces' normals.
  void generateNormals(const VrmlGeometryValues& points, const VrmlGeometryIndex& coordIndex,
                       std::vector<float>& normals);

  mutable VrmlBSphere boundingSphere_;
  // Made by every normal generation and kept until the next: the unit
  // normal of each face (0 0 0 for one without area), faces numbered by the
  // -1 entries before them; and for each point the faces that use it, each
  // once: vertexFaces_[vertexFaceStart_[p]] up to vertexFaceStart_[p + 1].
  std::vector<Vec3d> faceNormals_;
  std::vector<std::int32_t> vertexFaceStart_;
  std::vector<std::int32_t> vertexFaces_;
};

#endif
