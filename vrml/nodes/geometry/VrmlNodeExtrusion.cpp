/*
 * Stores the cross-section, spine and modifiers of an Extrusion node and hands them to the
 * viewer's makeExtrusion. The same constant arrays supply both the constructor's starting values
 * and the defaults in the field table, so a new node matches its declaration.
 */
#include "vrml/nodes/geometry/VrmlNodeExtrusion.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

namespace {

// The VRML97 defaults: a unit square swept along one unit of the y axis.
const float kCrossSection[] = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
// Axis z with angle 0, so the default does not turn the section.
const float kOrientation[] = {0.0f, 0.0f, 1.0f, 0.0f};
const float kScale[] = {1.0f, 1.0f};
const float kSpine[] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};

}  // namespace

// The counts are in elements, not floats: 5 points of 2 floats use all 10 of kCrossSection, and 2
// points of 3 use the 6 of kSpine. A changed array needs its count changed here and in the field
// table.
VrmlNodeExtrusion::VrmlNodeExtrusion(VrmlScene* scene)
    : VrmlNodeClass(scene), beginCap_(true), ccw_(true), convex_(true), crossSection_(5, kCrossSection), endCap_(true), orientation_(1, kOrientation), scale_(1, kScale), solid_(true), spine_(2, kSpine) {}

const VrmlFieldTable& VrmlNodeExtrusion::fieldTable() {
  using S = VrmlNodeExtrusion;
  static const VrmlFieldTable table("Extrusion", {
      vrmlEventIn("set_crossSection", VrmlField::MFVEC2F),
      vrmlEventIn("set_orientation", VrmlField::MFROTATION),
      vrmlEventIn("set_scale", VrmlField::MFVEC2F),
      vrmlEventIn("set_spine", VrmlField::MFVEC3F),
      vrmlField<&S::beginCap_>("beginCap", VrmlSFBool(true)),
      vrmlField<&S::ccw_>("ccw", VrmlSFBool(true)),
      vrmlField<&S::convex_>("convex", VrmlSFBool(true)),
      vrmlField<&S::creaseAngle_>("creaseAngle", VrmlSFFloat(0.0f)),
      vrmlField<&S::crossSection_>("crossSection", VrmlMFVec2f(5, kCrossSection)),
      vrmlField<&S::endCap_>("endCap", VrmlSFBool(true)),
      vrmlField<&S::orientation_>("orientation", VrmlMFRotation(1, kOrientation)),
      vrmlField<&S::scale_>("scale", VrmlMFVec2f(1, kScale)),
      vrmlField<&S::solid_>("solid", VrmlSFBool(true)),
      vrmlField<&S::spine_>("spine", VrmlMFVec3f(2, kSpine)),
  });
  return table;
}

int VrmlNodeExtrusion::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  // A sweep needs a section and at least one spine segment, hence two points; otherwise 0 is
  // returned without calling the viewer.
  if (crossSection_.size() == 0 || spine_.size() < 2) return 0;
  // The five switches travel as bits of one mask, while creaseAngle, being a number, is passed
  // separately.
  unsigned int mask = 0;
  if (ccw_.get()) mask |= Viewer::kCcw;
  if (convex_.get()) mask |= Viewer::kConvex;
  if (solid_.get()) mask |= Viewer::kSolid;
  if (beginCap_.get()) mask |= Viewer::kBeginCap;
  if (endCap_.get()) mask |= Viewer::kEndCap;
  return viewer->makeExtrusion(mask, orientation_.size(), orientation_.get(), scale_.size(), scale_.get(),
                               crossSection_.size(), crossSection_.get(), spine_.size(), spine_.get(),
                               creaseAngle_.get());
}
