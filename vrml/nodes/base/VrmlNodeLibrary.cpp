/*
 * Gathers the descriptors of the built-in node classes and hands them to the list the caller
 * passes in. Control runs in two passes: each class's static declareType is called with a null
 * descriptor and its result is stored in a local array, then a loop adds the array's entries to
 * the list one by one. The function keeps no state of its own, so what lasts after it returns is
 * what the list and the classes hold. The includes stand for the classes named in the array, so a
 * node class added to one has to be added to the other.
 */
#include "vrml/nodes/base/VrmlNodeLibrary.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/nodes/grouping/VrmlNodeAnchor.h"
#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/sound/VrmlNodeAudioClip.h"
#include "vrml/nodes/bindable/VrmlNodeBackground.h"
#include "vrml/nodes/grouping/VrmlNodeBillboard.h"
#include "vrml/nodes/geometry/VrmlNodeBox.h"
#include "vrml/nodes/grouping/VrmlNodeCollision.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/interpolators/VrmlNodeColorInt.h"
#include "vrml/nodes/geometry/VrmlNodeCone.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/interpolators/VrmlNodeCoordinateInt.h"
#include "vrml/nodes/geometry/VrmlNodeCylinder.h"
#include "vrml/nodes/sensors/VrmlNodeCylinderSensor.h"
#include "vrml/nodes/lights/VrmlNodeDirLight.h"
#include "vrml/nodes/geometry/VrmlNodeElevationGrid.h"
#include "vrml/nodes/geometry/VrmlNodeExtrusion.h"
#include "vrml/nodes/bindable/VrmlNodeFog.h"
#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"
#include "vrml/nodes/geometry/VrmlNodeILineSet.h"
#include "vrml/nodes/appearance/VrmlNodeImageTexture.h"
#include "vrml/nodes/grouping/VrmlNodeInline.h"
#include "vrml/nodes/grouping/VrmlNodeLOD.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/interpolators/VrmlNodeNormalInt.h"
#include "vrml/nodes/interpolators/VrmlNodeOrientationInt.h"
#include "vrml/nodes/appearance/VrmlNodePixelTexture.h"
#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"
#include "vrml/nodes/lights/VrmlNodePointLight.h"
#include "vrml/nodes/geometry/VrmlNodePointSet.h"
#include "vrml/nodes/interpolators/VrmlNodePositionInt.h"
#include "vrml/nodes/sensors/VrmlNodeProximitySensor.h"
#include "vrml/nodes/interpolators/VrmlNodeScalarInt.h"
#include "vrml/nodes/appearance/VrmlNodeShape.h"
#include "vrml/nodes/sound/VrmlNodeSound.h"
#include "vrml/nodes/geometry/VrmlNodeSphere.h"
#include "vrml/nodes/sensors/VrmlNodeSphereSensor.h"
#include "vrml/nodes/lights/VrmlNodeSpotLight.h"
#include "vrml/nodes/grouping/VrmlNodeSwitch.h"
#include "vrml/nodes/geometry/VrmlNodeText.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"
#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"
#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/sensors/VrmlNodeVisibilitySensor.h"
#include "vrml/nodes/info/VrmlNodeWorldInfo.h"

// Works through a plain table of calls rather than through registration by static objects, so a
// type is declared exactly when this function runs and does not depend on the order in which
// translation units are initialised. Naming each class here also makes the linker bring in its
// code when the nodes sit in a static library. The elements of a braced list are evaluated from
// left to right, so the declareType calls run in the written order, Anchor first and WorldInfo
// last. The array takes its length from the list, so a new entry needs no count changed.
void vrmlDeclareBuiltInNodeTypes(VrmlBuiltInTypes& list) {
  // In the list's own order; each class puts its descriptor into the slot of
  // its type name.
  VrmlNodeTypeDecl* const types[] = {
      VrmlNodeAnchor::declareType(nullptr),
      VrmlNodeAppearance::declareType(nullptr),
      VrmlNodeAudioClip::declareType(nullptr),
      VrmlNodeBackground::declareType(nullptr),
      VrmlNodeBillboard::declareType(nullptr),
      VrmlNodeBox::declareType(nullptr),
      VrmlNodeCollision::declareType(nullptr),
      VrmlNodeColor::declareType(nullptr),
      VrmlNodeColorInt::declareType(nullptr),
      VrmlNodeCone::declareType(nullptr),
      VrmlNodeCoordinate::declareType(nullptr),
      VrmlNodeCoordinateInt::declareType(nullptr),
      VrmlNodeCylinder::declareType(nullptr),
      VrmlNodeCylinderSensor::declareType(nullptr),
      VrmlNodeDirLight::declareType(nullptr),
      VrmlNodeElevationGrid::declareType(nullptr),
      VrmlNodeExtrusion::declareType(nullptr),
      VrmlNodeFog::declareType(nullptr),
      VrmlNodeFontStyle::declareType(nullptr),
      VrmlNodeGroup::declareType(nullptr),
      VrmlNodeIFaceSet::declareType(nullptr),
      VrmlNodeILineSet::declareType(nullptr),
      VrmlNodeImageTexture::declareType(nullptr),
      VrmlNodeInline::declareType(nullptr),
      VrmlNodeLOD::declareType(nullptr),
      VrmlNodeMaterial::declareType(nullptr),
      VrmlNodeMovieTexture::declareType(nullptr),
      VrmlNodeNavigationInfo::declareType(nullptr),
      VrmlNodeNormal::declareType(nullptr),
      VrmlNodeNormalInt::declareType(nullptr),
      VrmlNodeOrientationInt::declareType(nullptr),
      VrmlNodePixelTexture::declareType(nullptr),
      VrmlNodePlaneSensor::declareType(nullptr),
      VrmlNodePointLight::declareType(nullptr),
      VrmlNodePointSet::declareType(nullptr),
      VrmlNodePositionInt::declareType(nullptr),
      VrmlNodeProximitySensor::declareType(nullptr),
      VrmlNodeScalarInt::declareType(nullptr),
      VrmlNodeShape::declareType(nullptr),
      VrmlNodeSound::declareType(nullptr),
      VrmlNodeSphere::declareType(nullptr),
      VrmlNodeSphereSensor::declareType(nullptr),
      VrmlNodeSpotLight::declareType(nullptr),
      VrmlNodeSwitch::declareType(nullptr),
      VrmlNodeText::declareType(nullptr),
      VrmlNodeTextureCoordinate::declareType(nullptr),
      VrmlNodeTextureTransform::declareType(nullptr),
      VrmlNodeTimeSensor::declareType(nullptr),
      VrmlNodeTouchSensor::declareType(nullptr),
      VrmlNodeTransform::declareType(nullptr),
      VrmlNodeViewpoint::declareType(nullptr),
      VrmlNodeVisibilitySensor::declareType(nullptr),
      VrmlNodeWorldInfo::declareType(nullptr),
  };
  // The adding starts only after the last declareType call has returned, so none of those calls
  // can find a list that this loop has partly filled. Entries go in by array order: the first add
  // gets the Anchor descriptor, the second the Appearance one, and so on to WorldInfo. The array
  // itself ends with the function and only the pointers in it are passed on, so a descriptor must
  // not be something that lives just for this call. Pointers are handed over as they came, with no
  // null test here, so each declareType has to answer a descriptor when it is given null.
  for (VrmlNodeTypeDecl* t : types) list.add(t);
}
