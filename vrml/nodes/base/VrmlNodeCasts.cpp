/*
 * Finds the built-in class behind a node pointer with RTTI, so callers can work from the forward
 * declarations in the header while the full class definitions, which dynamic_cast needs, are
 * included here. The nodeAs functions are one-line instances of a single template, which tries the
 * node itself and then the node a PROTO instance stands for. Nothing is stored or created: the
 * result points into the existing scene nodes.
 */
#include "vrml/nodes/base/VrmlNodeCasts.h"

#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/grouping/VrmlNodeAnchor.h"
#include "vrml/nodes/bindable/VrmlNodeBackground.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/sensors/VrmlNodeCylinderSensor.h"
#include "vrml/nodes/bindable/VrmlNodeFog.h"
#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"
#include "vrml/nodes/lights/VrmlNodePointLight.h"
#include "vrml/nodes/sensors/VrmlNodeSphereSensor.h"
#include "vrml/nodes/lights/VrmlNodeSpotLight.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/parser/VrmlNodeProto.h"

namespace {

// The direct cast comes first, so a PROTO instance is opened only when the node itself is not a T.
// The second cast does not call this template again: it tests just the one node that
// vrmlProtoFirstNode answers, which may be null, and dynamic_cast passes null through.
template <class T>
T* castThroughProto(VrmlNode* node) {
  if (!node) return nullptr;
  if (T* t = dynamic_cast<T*>(node)) return t;
  return dynamic_cast<T*>(vrmlProtoFirstNode(node));
}

}  // namespace

bool vrmlIsProtoInstance(const VrmlNode* node) { return dynamic_cast<const VrmlNodeProto*>(node) != nullptr; }

// A null node needs no check of its own, since dynamic_cast of null is null and takes the same
// path as a node that is no instance.
VrmlNode* vrmlProtoFirstNode(const VrmlNode* node) {
  const auto* instance = dynamic_cast<const VrmlNodeProto*>(node);
  return instance ? instance->firstImplNode() : nullptr;
}

VrmlNodeAnchor* nodeAsAnchor(VrmlNode* n) { return castThroughProto<VrmlNodeAnchor>(n); }
VrmlNodeAppearance* nodeAsAppearance(VrmlNode* n) { return castThroughProto<VrmlNodeAppearance>(n); }
VrmlNodeBackground* nodeAsBackground(VrmlNode* n) { return castThroughProto<VrmlNodeBackground>(n); }
VrmlNodeColor* nodeAsColor(VrmlNode* n) { return castThroughProto<VrmlNodeColor>(n); }
VrmlNodeCoordinate* nodeAsCoordinate(VrmlNode* n) { return castThroughProto<VrmlNodeCoordinate>(n); }
VrmlNodeCylinderSensor* nodeAsCylinderSensor(VrmlNode* n) {
  return castThroughProto<VrmlNodeCylinderSensor>(n);
}
VrmlNodeFog* nodeAsFog(VrmlNode* n) { return castThroughProto<VrmlNodeFog>(n); }
VrmlNodeFontStyle* nodeAsFontStyle(VrmlNode* n) { return castThroughProto<VrmlNodeFontStyle>(n); }
// VrmlNodeGeometry is a base class, so this answers for each class derived from it; the caller
// learns that the node is a geometry, not which one.
VrmlNodeGeometry* nodeAsGeometry(VrmlNode* n) { return castThroughProto<VrmlNodeGeometry>(n); }
// An Anchor answers both here and in nodeAsAnchor, so code that treats the two differently must
// ask for the narrower class first. The same holds for nodeAsLight and nodeAsSpotLight.
VrmlNodeGroup* nodeAsGroup(VrmlNode* n) { return castThroughProto<VrmlNodeGroup>(n); }
VrmlNodeLight* nodeAsLight(VrmlNode* n) { return castThroughProto<VrmlNodeLight>(n); }
VrmlNodeMaterial* nodeAsMaterial(VrmlNode* n) { return castThroughProto<VrmlNodeMaterial>(n); }
VrmlNodeNavigationInfo* nodeAsNavigationInfo(VrmlNode* n) {
  return castThroughProto<VrmlNodeNavigationInfo>(n);
}
VrmlNodeNormal* nodeAsNormal(VrmlNode* n) { return castThroughProto<VrmlNodeNormal>(n); }
VrmlNodePlaneSensor* nodeAsPlaneSensor(VrmlNode* n) { return castThroughProto<VrmlNodePlaneSensor>(n); }
VrmlNodePointLight* nodeAsPointLight(VrmlNode* n) { return castThroughProto<VrmlNodePointLight>(n); }
VrmlNodeSphereSensor* nodeAsSphereSensor(VrmlNode* n) { return castThroughProto<VrmlNodeSphereSensor>(n); }
VrmlNodeSpotLight* nodeAsSpotLight(VrmlNode* n) { return castThroughProto<VrmlNodeSpotLight>(n); }
VrmlNodeTexture* nodeAsTexture(VrmlNode* n) { return castThroughProto<VrmlNodeTexture>(n); }
VrmlNodeTextureCoordinate* nodeAsTextureCoordinate(VrmlNode* n) {
  return castThroughProto<VrmlNodeTextureCoordinate>(n);
}
VrmlNodeTouchSensor* nodeAsTouchSensor(VrmlNode* n) { return castThroughProto<VrmlNodeTouchSensor>(n); }
VrmlNodeViewpoint* nodeAsViewpoint(VrmlNode* n) { return castThroughProto<VrmlNodeViewpoint>(n); }
