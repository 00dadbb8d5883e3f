#ifndef LM_VRML_NODES_VRMLNODECASTS_H
#define LM_VRML_NODES_VRMLNODECASTS_H

// Casts from a node to a built-in node class that look through a PROTO
// instance: a node of the class answers itself; a PROTO instance answers its
// first implementation node when that one is of the class; anything else,
// and a null node, answers null. Nodes that hold other nodes reach them
// through these, so a PROTO whose body is, say, a Coordinate serves wherever
// a Coordinate does.

class VrmlNode;
class VrmlNodeAnchor;
class VrmlNodeAppearance;
class VrmlNodeBackground;
class VrmlNodeColor;
class VrmlNodeCoordinate;
class VrmlNodeCylinderSensor;
class VrmlNodeFog;
class VrmlNodeFontStyle;
class VrmlNodeGeometry;
class VrmlNodeGroup;
class VrmlNodeLight;
class VrmlNodeMaterial;
class VrmlNodeNavigationInfo;
class VrmlNodeNormal;
class VrmlNodePlaneSensor;
class VrmlNodePointLight;
class VrmlNodeSphereSensor;
class VrmlNodeSpotLight;
class VrmlNodeTexture;
class VrmlNodeTextureCoordinate;
class VrmlNodeTouchSensor;
class VrmlNodeViewpoint;

// Whether the node is a PROTO instance (VrmlNodeProto).
bool vrmlIsProtoInstance(const VrmlNode* node);
// The first implementation node of a PROTO instance (its first clone once
// built, else its type's first body node); null for any other node and for
// an instance without a body.
VrmlNode* vrmlProtoFirstNode(const VrmlNode* node);

VrmlNodeAnchor* nodeAsAnchor(VrmlNode* node);
VrmlNodeAppearance* nodeAsAppearance(VrmlNode* node);
VrmlNodeBackground* nodeAsBackground(VrmlNode* node);
VrmlNodeColor* nodeAsColor(VrmlNode* node);
VrmlNodeCoordinate* nodeAsCoordinate(VrmlNode* node);
VrmlNodeCylinderSensor* nodeAsCylinderSensor(VrmlNode* node);
VrmlNodeFog* nodeAsFog(VrmlNode* node);
VrmlNodeFontStyle* nodeAsFontStyle(VrmlNode* node);
// Any geometry node.
VrmlNodeGeometry* nodeAsGeometry(VrmlNode* node);
// Any grouping node (Group, Transform, Anchor, ...).
VrmlNodeGroup* nodeAsGroup(VrmlNode* node);
// Any light.
VrmlNodeLight* nodeAsLight(VrmlNode* node);
VrmlNodeMaterial* nodeAsMaterial(VrmlNode* node);
VrmlNodeNavigationInfo* nodeAsNavigationInfo(VrmlNode* node);
VrmlNodeNormal* nodeAsNormal(VrmlNode* node);
VrmlNodePlaneSensor* nodeAsPlaneSensor(VrmlNode* node);
VrmlNodePointLight* nodeAsPointLight(VrmlNode* node);
VrmlNodeSphereSensor* nodeAsSphereSensor(VrmlNode* node);
VrmlNodeSpotLight* nodeAsSpotLight(VrmlNode* node);
// Any texture.
VrmlNodeTexture* nodeAsTexture(VrmlNode* node);
VrmlNodeTextureCoordinate* nodeAsTextureCoordinate(VrmlNode* node);
VrmlNodeTouchSensor* nodeAsTouchSensor(VrmlNode* node);
VrmlNodeViewpoint* nodeAsViewpoint(VrmlNode* node);

#endif
