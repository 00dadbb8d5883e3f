/*
 * Turns a grid of heights into viewer geometry, with optional colours, normals and texture
 * coordinates taken from property nodes. insertIntoViewer first checks the dimensions against the
 * height list, then lets needValues empty each optional array that is too short, and only then
 * calls the viewer. A bad grid is thus refused as a whole, while a bad property only loses its own
 * effect.
 */
#include "vrml/nodes/geometry/VrmlNodeElevationGrid.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlIndexChecks.h"
#include "vrml/system/System.h"

#include <cstdint>
#include <string>
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeElevationGrid::VrmlNodeElevationGrid(VrmlScene* scene)
    : VrmlNodeClass(scene), ccw_(true), colorPerVertex_(true), normalPerVertex_(true), solid_(true), xSpacing_(1.0f), zSpacing_(1.0f) {}

const VrmlFieldTable& VrmlNodeElevationGrid::fieldTable() {
  using S = VrmlNodeElevationGrid;
  static const VrmlFieldTable table = VrmlFieldTable("ElevationGrid", {
      vrmlEventIn("set_height", VrmlField::MFFLOAT),
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::normal_>("normal", vrmlNodeKind<VrmlNodeNormal>("Normal")),
      vrmlExposedField<&S::texCoord_>("texCoord", vrmlNodeKind<VrmlNodeTextureCoordinate>("TextureCoordinate")),
      vrmlField<&S::height_>("height"),
      vrmlField<&S::ccw_>("ccw"),
      vrmlField<&S::colorPerVertex_>("colorPerVertex"),
      vrmlField<&S::creaseAngle_>("creaseAngle"),
      vrmlField<&S::normalPerVertex_>("normalPerVertex"),
      vrmlField<&S::solid_>("solid"),
      vrmlField<&S::xDimension_>("xDimension"),
      vrmlField<&S::xSpacing_>("xSpacing"),
      vrmlField<&S::zDimension_>("zDimension"),
      vrmlField<&S::zSpacing_>("zSpacing"),
  }).walksNodeFields();
  return table;
}

// Goes through the cast helper because the field holds a general node, which need not be a Color
// itself.
VrmlNodeColor* VrmlNodeElevationGrid::colorNode() const { return nodeAsColor(color_.get()); }

namespace {

// Drops values when they are fewer than required, with the message.
void needValues(const std::string& name, const char* what, VrmlGeometryValues& values, std::int64_t required) {
  // An empty array means the property is absent, which is allowed and gives no message. Surplus
  // values are accepted too.
  if (values.count == 0 || values.count >= required) return;
  activeSystem->reportDebug("Not enough values for %s.%s: %d (%lld is required)", name.c_str(), what, values.count,
                            static_cast<long long>(required));
  values.drop();
}

}  // namespace

int VrmlNodeElevationGrid::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  int id = 0;
  if (height_.size() > 0) {
    const std::string name = VrmlIndexChecks::nodeName(defName(), "ElevationGrid");
    const int nx = xDimension_.get(), nz = zDimension_.get();
    // In 64 bits: the dimensions come from outside and their product may
    // not fit an int.
    const std::int64_t points = std::int64_t(nx) * nz;
    // The signs are tested on their own because the product can hide them: -2 by -3 gives 6 points
    // and could pass the height check. When both are negative, xDimension is the one reported.
    if (nx < 0 || nz < 0) {
      activeSystem->reportDebug("Invalid value for %s.%s: %d", name.c_str(), nx < 0 ? "xDimension" : "zDimension",
                                nx < 0 ? nx : nz);
    } else if (height_.size() < points) {
      activeSystem->reportDebug("Not enough values for %s.height: %d (%lld is required)", name.c_str(),
                                height_.size(), static_cast<long long>(points));
    } else {
      const VrmlNodeTextureCoordinate* texture = nodeAsTextureCoordinate(texCoord_.get());
      const VrmlNodeNormal* normals = nodeAsNormal(normal_.get());
      const VrmlNodeColor* colours = colorNode();
      // These views borrow the property nodes' arrays for the call below; a missing node gives an
      // empty view.
      VrmlGeometryValues texPoints = VrmlGeometryValues::of(texture ? &texture->point() : nullptr);
      VrmlGeometryValues normalValues = VrmlGeometryValues::of(normals ? &normals->vector() : nullptr);
      VrmlGeometryValues colourValues = VrmlGeometryValues::of(colours ? &colours->color() : nullptr);
      // Per quad when not per vertex.
      const std::int64_t quads = nx > 0 && nz > 0 ? std::int64_t(nx - 1) * (nz - 1) : 0;
      needValues(name, "texCoord.point", texPoints, points);
      needValues(name, "normal.normal", normalValues, normalPerVertex_.get() ? points : quads);
      needValues(name, "color.color", colourValues, colorPerVertex_.get() ? points : quads);

      // The per-vertex flags follow the fields even when the colours or normals were dropped; the
      // zero count passed with them shows that there are none.
      unsigned int mask = 0;
      if (ccw_.get()) mask |= Viewer::kCcw;
      if (solid_.get()) mask |= Viewer::kSolid;
      if (colorPerVertex_.get()) mask |= Viewer::kColorPerVertex;
      if (normalPerVertex_.get()) mask |= Viewer::kNormalPerVertex;
      // The height count is that of the whole list, which may exceed nx * nz.
      id = viewer->makeElevationGrid(mask, nx, nz, height_.size(), height_.get(), xSpacing_.get(), zSpacing_.get(),
                                     texPoints.count, texPoints.data, normalValues.count, normalValues.data,
                                     colourValues.count, colourValues.data);
    }
  }
  // Placed outside the checks so that a refused or empty grid does not leave its property nodes
  // marked as changed.
  vrmlClearChangedIn({&color_, &normal_, &texCoord_});
  return id;
}
