// The walks of the node classes that hold nodes: change, world, enclosing
// transform and copies reach every held node (and only the shown choice of a
// Switch counts as a change).

#include "NodeTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/grouping/VrmlNodeBillboard.h"
#include "vrml/nodes/geometry/VrmlNodeBox.h"
#include "vrml/nodes/grouping/VrmlNodeCollision.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"
#include "vrml/nodes/geometry/VrmlNodeILineSet.h"
#include "vrml/nodes/grouping/VrmlNodeLOD.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/appearance/VrmlNodeShape.h"
#include "vrml/nodes/grouping/VrmlNodeSwitch.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The vector turns the braced list into the count and array pointer that the VrmlMFNode
// constructor takes, and it is gone after the return.
VrmlMFNode listOf(std::initializer_list<VrmlNode*> nodes) {
  const std::vector<VrmlNode*> v(nodes);
  return VrmlMFNode(int(v.size()), v.data());
}

// Wraps the node in a field value and assigns it by name, the same path a parsed scene would
// exercise for a node-valued field.
void put(VrmlNode& holder, const char* field, VrmlNode* n) {
  const VrmlSFNode v(n);
  holder.assignField(field, &v);
}

TEST(NodeWalks, AShapeAnswersForItsGeometryAndAppearance) {
  VrmlScene world;
  Held<VrmlNodeShape> shape(new VrmlNodeShape);
  Held<VrmlNodeBox> box(new VrmlNodeBox);
  Held<VrmlNodeAppearance> look(new VrmlNodeAppearance);
  Held<VrmlNodeMaterial> material(new VrmlNodeMaterial);
  put(*shape, "geometry", box.get());
  put(*shape, "appearance", look.get());
  put(*look, "material", material.get());
  // Filling the fields leaves the change flags down, so what follows comes from the mark on the
  // material alone.
  EXPECT_FALSE(shape->isChanged());
  material->markChanged();
  // The mark is set on the material only. The appearance and the shape report it because their
  // isChanged asks the nodes they hold, here two levels down.
  EXPECT_TRUE(look->isChanged());
  EXPECT_TRUE(shape->isChanged());
  // Clearing walks down the same way: called on the shape, it must lower the flag that was raised
  // on the material.
  shape->clearChanged();
  EXPECT_FALSE(material->isChanged());

  shape->addToScene(&world, "w.wrl");
  EXPECT_EQ(box->scene(), &world);
  EXPECT_EQ(material->scene(), &world);

  // New bounds deep down reach the root when the world propagates them.
  world.root().addToScene(&world, "w.wrl");
  world.root().addChildren(listOf({shape.get()}));
  // Computing the volume leaves the root's bounds clean, so the dirty flag checked at the end can
  // come only from the new box size.
  world.root().getBVolume();
  ASSERT_FALSE(world.root().boundsDirty());
  const VrmlSFVec3f size(4, 4, 4);
  box->assignField("size", &size);
  EXPECT_TRUE(world.root().boundsDirty());
}

TEST(NodeWalks, OnlyTheShownChoiceOfASwitchCounts) {
  Held<VrmlNodeSwitch> sw(new VrmlNodeSwitch);
  Held<ProbeNode> a(new ProbeNode("a")), b(new ProbeNode("b"));
  const VrmlMFNode choices = listOf({a.get(), b.get()});
  sw->assignField("choice", &choices);
  // Choices count from 0, so 1 shows b. The mark on a is therefore ignored and the one on b is
  // not.
  const VrmlSFInt32 second(1);
  sw->assignField("whichChoice", &second);
  a->markChanged();
  EXPECT_FALSE(sw->isChanged());
  b->markChanged();
  EXPECT_TRUE(sw->isChanged());
  // With two choices, index 2 is past the end and nothing is shown. Both nodes still carry their
  // marks, yet the Switch reports no change.
  const VrmlSFInt32 none(2);
  sw->assignField("whichChoice", &none);
  EXPECT_FALSE(sw->isChanged());

  // Every choice still gets the world and the enclosing transform.
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  // The choices were assigned before the Switch got its parent, so adding it must pass the
  // Transform on to the hidden choice as well as the shown one.
  t->addChildren(listOf({sw.get()}));
  EXPECT_EQ(a->enclosingTransform(), t.get());
  EXPECT_EQ(b->enclosingTransform(), t.get());
}

TEST(NodeWalks, ABillboardIsTheEnclosingTransformOfItsChildren) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  Held<VrmlNodeBillboard> bb(new VrmlNodeBillboard);
  Held<ProbeNode> p(new ProbeNode("p")), later(new ProbeNode("later"));
  // p joins the Billboard before the Billboard has a parent, and the other probe joins after. Both
  // orders must end with the Billboard, the nearest one, and not with the Transform above it.
  bb->addChildren(listOf({p.get()}));
  t->addChildren(listOf({bb.get()}));
  EXPECT_EQ(bb->enclosingTransform(), t.get());
  EXPECT_EQ(p->enclosingTransform(), bb.get());
  bb->addChildren(listOf({later.get()}));
  EXPECT_EQ(later->enclosingTransform(), bb.get());
}

TEST(NodeWalks, ACollisionCountsItsProxyAsAChangeButNotAsAChild) {
  Held<VrmlNodeCollision> c(new VrmlNodeCollision);
  Held<VrmlNodeShape> proxy(new VrmlNodeShape);
  put(*c, "proxy", proxy.get());
  // The render comes before the mark, because rendering can lower change flags and would otherwise
  // wipe out the one under test.
  c->render(nullptr, VrmlRenderState());
  proxy->markChanged();
  EXPECT_TRUE(c->isChanged());
  // The proxy is held in its own field, so code that walks children() does not meet it, although
  // it is still printed with the node.
  EXPECT_EQ(c->children().size(), 0);
  EXPECT_TRUE(printed(*c).find("proxy Shape") != std::string::npos);
}

TEST(NodeWalks, ACopyIntoAScopeClonesEveryHeldNode) {
  VrmlDefScope target;
  Held<VrmlNodeIFaceSet> faces(new VrmlNodeIFaceSet);
  Held<VrmlNodeColor> color(new VrmlNodeColor);
  Held<VrmlNodeCoordinate> coord(new VrmlNodeCoordinate);
  Held<VrmlNodeNormal> normal(new VrmlNodeNormal);
  Held<VrmlNodeTextureCoordinate> tex(new VrmlNodeTextureCoordinate);
  put(*faces, "color", color.get());
  put(*faces, "coord", coord.get());
  put(*faces, "normal", normal.get());
  put(*faces, "texCoord", tex.get());
  Held<VrmlNode> copy(faces->cloneIntoScope(&target));
  // Marks left by the clone walk are cleared before the next one. The coordinate node is shared
  // with the line set below, so a mark left on it would carry over into that clone.
  faces->clearVisited();
  auto* f = dynamic_cast<VrmlNodeIFaceSet*>(copy.get());
  ASSERT_NE(f, nullptr);
  for (const char* field : {"color", "coord", "normal", "texCoord"}) {
    SCOPED_TRACE(field);
    // The static casts rest on these four fields being single-node fields. The originals were all
    // set above, so just the copied pointer needs a null check.
    const VrmlNode* original = static_cast<const VrmlSFNode*>(faces->fieldValue(field))->get();
    const VrmlNode* copied = static_cast<const VrmlSFNode*>(f->fieldValue(field))->get();
    ASSERT_NE(copied, nullptr);
    // A different node of the same type: a copy that shared the original would let a change in one
    // scope show up in the other.
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->typeDecl(), original->typeDecl());
  }

  Held<VrmlNodeILineSet> lines(new VrmlNodeILineSet);
  put(*lines, "coord", coord.get());
  Held<VrmlNode> lineCopy(lines->cloneIntoScope(&target));
  lines->clearVisited();
  const VrmlNode* copiedCoord = static_cast<const VrmlSFNode*>(lineCopy->fieldValue("coord"))->get();
  ASSERT_NE(copiedCoord, nullptr);
  EXPECT_NE(copiedCoord, coord.get());

  Held<VrmlNodeLOD> lod(new VrmlNodeLOD);
  Held<ProbeNode> level(new ProbeNode("level"));
  // The level field holds a list, so this covers cloning of multiple-node fields besides the
  // single ones above.
  const VrmlMFNode levels = listOf({level.get()});
  lod->assignField("level", &levels);
  Held<VrmlNode> lodCopy(lod->cloneIntoScope(&target));
  lod->clearVisited();
  const auto* copiedLevels = static_cast<const VrmlMFNode*>(lodCopy->fieldValue("level"));
  // The size is settled first, since the next line reads element 0.
  ASSERT_EQ(copiedLevels->size(), 1);
  EXPECT_NE(copiedLevels->element(0), level.get());
}

}  // namespace
