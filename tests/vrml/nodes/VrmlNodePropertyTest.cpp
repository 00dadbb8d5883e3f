// The geometric property nodes, and the node-class demands of node-valued
// fields.

#include "NodeTestSupport.h"

#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/geometry/VrmlNodeBox.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/sound/VrmlNodeSound.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/parser/VrmlNodeProto.h"

#include <gtest/gtest.h>

namespace {

// Checks how property nodes store the values given to them and which nodes a node-valued field
// accepts. Values reach a node through eventIn or assignField and are read back through its
// accessors, where comparing block() shows whether two lists still share storage. Refusals are
// seen as error text gathered by a CapturedMessages, which has to exist before the assignment it
// is to record. The nine floats below feed the list tests: read in threes they are the points
// (0,0,0), (1,0,0) and (1,1,0), and from offset 3 the colours (1,0,0) and (1,1,0).
const float kPoints[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};

TEST(PropertyNodes, ARoutedValueIsSharedUntilEitherSideWrites) {
  Held<VrmlNodeCoordinate> coord(new VrmlNodeCoordinate);
  VrmlMFVec3f sent(3, kPoints);
  coord->eventIn(1.0, "set_point", &sent);
  EXPECT_EQ(coord->point().block(), sent.block());
  EXPECT_TRUE(coord->isChanged());
  // Writing to the sender gives it a block of its own, so the node goes on reading 0 as the first
  // x, not 9.
  sent.setElement(0, 9, 9, 9);
  EXPECT_NE(coord->point().block(), sent.block());
  EXPECT_FLOAT_EQ(coord->point().element(0)[0], 0.0f);
  EXPECT_EQ(coord->point().size(), 3);
}

TEST(PropertyNodes, AValueOfAnotherListTypeIsRefused) {
  Held<VrmlNodeColor> color(new VrmlNodeColor);
  const VrmlMFColor red(1, kPoints + 3);
  color->assignField("color", &red);
  CapturedMessages messages;
  const VrmlMFVec2f pairs(1, kPoints);
  color->assignField("color", &pairs);
  // An ASSERT, since the next line indexes the vector and must not run when it is empty.
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "Invalid type (MFVec2f) for color field of Color node (expected MFColor).\n");
  // The refused list leaves the earlier value in place; the field is not cleared.
  EXPECT_TRUE(color->color().equals(red));
  EXPECT_FALSE(color->isChanged());  // an assignment alone marks nothing
}

TEST(PropertyNodes, ACopySharesTheValuesAndGoesItsOwnWayWhenAssigned) {
  Held<VrmlNodeColor> color(new VrmlNodeColor);
  const VrmlMFColor two(2, kPoints + 3);
  color->assignField("color", &two);
  Held<VrmlNode> copy(color->copyNode());
  auto* c = dynamic_cast<VrmlNodeColor*>(copy.get());
  ASSERT_NE(c, nullptr);
  // Equal blocks mean the copy took no storage of its own; the assignment to it below then leaves
  // two colours in the original and one in the copy.
  EXPECT_EQ(c->color().block(), color->color().block());
  const VrmlMFColor one(1, kPoints);
  c->assignField("color", &one);
  EXPECT_EQ(color->color().size(), 2);
  EXPECT_EQ(c->color().size(), 1);
}

TEST(PropertyNodes, CastsAnswerOnlyTheirOwnClass) {
  Held<VrmlNodeCoordinate> coord(new VrmlNodeCoordinate);
  Held<VrmlNodeNormal> normal(new VrmlNodeNormal);
  Held<VrmlNodeTextureCoordinate> tex(new VrmlNodeTextureCoordinate);
  Held<VrmlNodeColor> color(new VrmlNodeColor);
  EXPECT_EQ(nodeAsCoordinate(coord.get()), coord.get());
  EXPECT_EQ(nodeAsCoordinate(normal.get()), nullptr);
  EXPECT_EQ(nodeAsNormal(normal.get()), normal.get());
  EXPECT_EQ(nodeAsTextureCoordinate(tex.get()), tex.get());
  EXPECT_EQ(nodeAsTextureCoordinate(coord.get()), nullptr);
  EXPECT_EQ(nodeAsColor(color.get()), color.get());
  // A null node is accepted and answered with null, so callers can pass an empty field's node
  // unchecked.
  EXPECT_EQ(nodeAsColor(nullptr), nullptr);

  // A PROTO instance stands for its first body node.
  VrmlNodeTypeDecl* coordProto = protoTypeAround("CoordProto", new VrmlNodeCoordinate);
  VrmlNodeTypeDecl* normalProto = protoTypeAround("NormalProto", new VrmlNodeNormal);
  {
    // The inner scope destroys both instances before the type declarations are released below.
    Held<VrmlNodeProto> a(new VrmlNodeProto(coordProto, nullptr));
    Held<VrmlNodeProto> b(new VrmlNodeProto(normalProto, nullptr));
    ASSERT_NE(nodeAsCoordinate(a.get()), nullptr);
    // The cast yields the node inside the instance, not the instance itself, so the result can be
    // used directly as a coordinate node.
    EXPECT_EQ(nodeAsCoordinate(a.get()), a->firstImplNode());
    EXPECT_EQ(nodeAsCoordinate(b.get()), nullptr);
    EXPECT_NE(nodeAsNormal(b.get()), nullptr);
  }
  coordProto->release();
  normalProto->release();

  // A face set reports its Color to its Shape.
  Held<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet);
  EXPECT_EQ(faces->colorNode(), nullptr);
  const VrmlSFNode held(color.get());
  faces->assignField("color", &held);
  EXPECT_EQ(faces->colorNode(), color.get());
}

TEST(NodeDemands, ANodeOfAnotherClassIsRefusedAndAProtoInstanceAccepted) {
  Held<VrmlNodeAppearance> appearance(new VrmlNodeAppearance);
  CapturedMessages messages;
  // The SFNode holds the Box for the whole test, which lets it serve again as the wrong class for
  // the face set's normal.
  const VrmlSFNode box(new VrmlNodeBox);
  appearance->assignField("material", &box);
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "Invalid type (SFNode) for material field of Appearance node (expected Material).\n");
  EXPECT_EQ(appearance->material().get(), nullptr);

  // Its first node may not exist yet: an instance passes unseen, whatever
  // its body.
  VrmlNodeTypeDecl* boxProto = protoTypeAround("BoxProto", new VrmlNodeBox);
  const VrmlSFNode instance(new VrmlNodeProto(boxProto, nullptr));
  boxProto->release();
  appearance->assignField("material", &instance);
  // The field keeps the instance itself, although its body is a Box, the very class refused above.
  EXPECT_EQ(appearance->material().get(), instance.get());
  const VrmlSFNode material(new VrmlNodeMaterial);
  appearance->assignField("material", &material);
  EXPECT_EQ(appearance->material().get(), material.get());
  // An SFNode without a node empties the field and passes the class check.
  const VrmlSFNode none;
  appearance->assignField("material", &none);
  EXPECT_EQ(appearance->material().get(), nullptr);
  // Still the one error from the Box: the instance, the Material and the null each went in
  // silently.
  EXPECT_EQ(messages.errors.size(), 1u);

  Held<VrmlNodeSound> sound(new VrmlNodeSound);
  sound->assignField("source", &material);
  // Errors accumulate over the test, so this refusal is the second, at index 1. A field open to
  // two classes names both in its message.
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[1], "Invalid type (SFNode) for source field of Sound node (expected AudioClip or "
                                "MovieTexture).\n");
  EXPECT_EQ(sound->source().get(), nullptr);

  // Bounds follow every assignment of a face set, a refused one included.
  Held<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet);
  // Without this call, a dirty flag left from construction could satisfy the last check whatever
  // the assignment did.
  faces->getBVolume();
  faces->assignField("normal", &box);
  EXPECT_EQ(messages.errors.size(), 3u);
  EXPECT_TRUE(faces->boundsDirty());
}

}  // namespace
