/*
 * Turns a general node pointer into one of a specific node class, looking inside a PROTO instance
 * when the node itself is not of that class. Each nodeAs function is castThroughProto with its own
 * T, which tries the node directly and then falls back on vrmlProtoFirstNode. Nothing is stored or
 * retained here: callers get a plain pointer, or null when neither step matches. The node headers
 * are needed because dynamic_cast works only on complete types.
 */
#include "vrml/nodes/VrmlNodeCasts.h"

#include "vrml/nodes/VrmlNodeAppearance.h"
#include "vrml/nodes/VrmlNodeBackground.h"
#include "vrml/nodes/VrmlNodeColor.h"
#include "vrml/nodes/VrmlNodeCoordinate.h"
#include "vrml/nodes/VrmlNodeCylinderSensor.h"
#include "vrml/nodes/VrmlNodeFog.h"
#include "vrml/nodes/VrmlNodeFontStyle.h"
#include "vrml/nodes/VrmlNodeGeometry.h"
#include "vrml/nodes/VrmlNodeLight.h"
#include "vrml/nodes/VrmlNodeMaterial.h"
#include "vrml/nodes/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/VrmlNodeNormal.h"
#include "vrml/nodes/VrmlNodePlaneSensor.h"
#include "vrml/nodes/VrmlNodePointLight.h"
#include "vrml/nodes/VrmlNodeSphereSensor.h"
#include "vrml/nodes/VrmlNodeSpotLight.h"
#include "vrml/nodes/VrmlNodeTexture.h"
#include "vrml/nodes/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/VrmlNodeTouchSensor.h"
#include "vrml/nodes/VrmlNodeViewpoint.h"
#include "vrml/parser/VrmlNodeProto.h"

namespace {

// When the fallback matches, the result is a different object from the argument: changes made
// through it reach the node inside, not the instance. The fallback runs once, so a first node that
// is itself an instance is cast as it stands and not opened in turn.
template <class T>
T* castThroughProto(VrmlNode* node) {
  if (!node) return nullptr;
  if (T* t = dynamic_cast<T*>(node)) return t;
  // An ordinary node gives null from vrmlProtoFirstNode, and dynamic_cast of null is null, so no
  // check is needed between the two.
  return dynamic_cast<T*>(vrmlProtoFirstNode(node));
}

}  // namespace

bool vrmlIsProtoInstance(const VrmlNode* node) { return dynamic_cast<const VrmlNodeProto*>(node) != nullptr; }

// Only the argument is const: the inner node comes back writable. Null stands for a null node and
// an ordinary node alike.
VrmlNode* vrmlProtoFirstNode(const VrmlNode* node) {
  const auto* instance = dynamic_cast<const VrmlNodeProto*>(node);
  return instance ? instance->firstImplNode() : nullptr;
}

VrmlNodeAppearance* nodeAsAppearance(VrmlNode* n) { return castThroughProto<VrmlNodeAppearance>(n); }
VrmlNodeBackground* nodeAsBackground(VrmlNode* n) { return castThroughProto<VrmlNodeBackground>(n); }
VrmlNodeColor* nodeAsColor(VrmlNode* n) { return castThroughProto<VrmlNodeColor>(n); }
VrmlNodeCoordinate* nodeAsCoordinate(VrmlNode* n) { return castThroughProto<VrmlNodeCoordinate>(n); }
VrmlNodeCylinderSensor* nodeAsCylinderSensor(VrmlNode* n) {
  return castThroughProto<VrmlNodeCylinderSensor>(n);
}
VrmlNodeFog* nodeAsFog(VrmlNode* n) { return castThroughProto<VrmlNodeFog>(n); }
VrmlNodeFontStyle* nodeAsFontStyle(VrmlNode* n) { return castThroughProto<VrmlNodeFontStyle>(n); }
VrmlNodeGeometry* nodeAsGeometry(VrmlNode* n) { return castThroughProto<VrmlNodeGeometry>(n); }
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
