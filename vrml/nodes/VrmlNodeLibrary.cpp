/*
 * Collects the type descriptors of the built-in node classes and adds them to the list the caller
 * passes in. The work runs in two steps: building the array calls declareType on one class after
 * another, and a loop then hands the resulting pointers to the list. The array itself is a local
 * that goes away on return, so the descriptors have to outlive it; VrmlNodeNormalInt, for one,
 * keeps its descriptor in a static and retains it for the life of the process.
 */
#include "vrml/nodes/VrmlNodeLibrary.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/nodes/VrmlNodeAnchor.h"
#include "vrml/nodes/VrmlNodeAppearance.h"
#include "vrml/nodes/VrmlNodeAudioClip.h"
#include "vrml/nodes/VrmlNodeBackground.h"
#include "vrml/nodes/VrmlNodeBillboard.h"
#include "vrml/nodes/VrmlNodeBox.h"
#include "vrml/nodes/VrmlNodeCollision.h"
#include "vrml/nodes/VrmlNodeColor.h"
#include "vrml/nodes/VrmlNodeColorInt.h"
#include "vrml/nodes/VrmlNodeCone.h"
#include "vrml/nodes/VrmlNodeCoordinate.h"
#include "vrml/nodes/VrmlNodeCoordinateInt.h"
#include "vrml/nodes/VrmlNodeCylinder.h"
#include "vrml/nodes/VrmlNodeCylinderSensor.h"
#include "vrml/nodes/VrmlNodeDirLight.h"
#include "vrml/nodes/VrmlNodeElevationGrid.h"
#include "vrml/nodes/VrmlNodeExtrusion.h"
#include "vrml/nodes/VrmlNodeFog.h"
#include "vrml/nodes/VrmlNodeFontStyle.h"
#include "vrml/nodes/VrmlNodeGroup.h"
#include "vrml/nodes/VrmlNodeIFaceSet.h"
#include "vrml/nodes/VrmlNodeILineSet.h"
#include "vrml/nodes/VrmlNodeImageTexture.h"
#include "vrml/nodes/VrmlNodeInline.h"
#include "vrml/nodes/VrmlNodeLOD.h"
#include "vrml/nodes/VrmlNodeMaterial.h"
#include "vrml/nodes/VrmlNodeMovieTexture.h"
#include "vrml/nodes/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/VrmlNodeNormal.h"
#include "vrml/nodes/VrmlNodeNormalInt.h"
#include "vrml/nodes/VrmlNodeOrientationInt.h"
#include "vrml/nodes/VrmlNodePixelTexture.h"
#include "vrml/nodes/VrmlNodePlaneSensor.h"
#include "vrml/nodes/VrmlNodePointLight.h"
#include "vrml/nodes/VrmlNodePointSet.h"
#include "vrml/nodes/VrmlNodePositionInt.h"
#include "vrml/nodes/VrmlNodeProximitySensor.h"
#include "vrml/nodes/VrmlNodeScalarInt.h"
#include "vrml/nodes/VrmlNodeShape.h"
#include "vrml/nodes/VrmlNodeSound.h"
#include "vrml/nodes/VrmlNodeSphere.h"
#include "vrml/nodes/VrmlNodeSphereSensor.h"
#include "vrml/nodes/VrmlNodeSpotLight.h"
#include "vrml/nodes/VrmlNodeSwitch.h"
#include "vrml/nodes/VrmlNodeText.h"
#include "vrml/nodes/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/VrmlNodeTextureTransform.h"
#include "vrml/nodes/VrmlNodeTimeSensor.h"
#include "vrml/nodes/VrmlNodeTouchSensor.h"
#include "vrml/nodes/VrmlNodeTransform.h"
#include "vrml/nodes/VrmlNodeViewpoint.h"
#include "vrml/nodes/VrmlNodeVisibilitySensor.h"
#include "vrml/nodes/VrmlNodeWorldInfo.h"

// The null argument asks a class for its own shared descriptor rather than for declarations added
// to a descriptor passed in. VrmlNodeNormalInt shows the pattern: the first call builds
// "NormalInterpolator" with set_fraction, key, keyValue and value_changed, and later calls return
// that same pointer. The name in the descriptor can thus differ from the class name. A base such
// as VrmlNodeTexture does not belong in this array, since its declareType returns its argument and
// would put a null pointer among the types.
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
  // Runs only after the whole array is built, so the descriptors exist before the first one is
  // added. Elements of a braced initialiser are evaluated left to right, which makes the order of
  // the declareType calls and the order of the add calls both that of the lines above. A new
  // built-in type needs its header included and one line in the array; the array's length and this
  // loop follow by themselves.
  for (VrmlNodeTypeDecl* t : types) list.add(t);
}
