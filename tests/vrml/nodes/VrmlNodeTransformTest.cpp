// Transform: its matrix in the VRML97 order, the enclosing-transform chain,
// what a render asks of the viewer, and bounds in the parent's coordinates.

#include "NodeTestSupport.h"

#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/math/Mat4d.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
// Pi/2 in double precision. setRotation takes floats, so each use narrows it, and results that
// depend on it are compared with a tolerance instead of exactly.
constexpr double kQuarterTurn = 1.5707963267948966;

// The VrmlMFNode constructor takes a count and a pointer to an array of node pointers. The vector
// provides both and lives only until the return.
VrmlMFNode listOf(std::initializer_list<VrmlNode*> nodes) {
  const std::vector<VrmlNode*> v(nodes);
  return VrmlMFNode(int(v.size()), v.data());
}

// Goes through assignField by name, so the tests exercise the node's own field lookup instead of
// touching members.
void setVec(VrmlNode& n, const char* field, float x, float y, float z) {
  const VrmlSFVec3f v(x, y, z);
  n.assignField(field, &v);
}

// Axis first, then the angle in radians. The name may also be that of an eventIn, as
// "set_rotation" is further down.
void setRotation(VrmlNode& n, const char* field, float x, float y, float z, float a) {
  const VrmlSFRotation v(x, y, z, a);
  n.assignField(field, &v);
}

// The tolerance is absolute and applies to each element. EXPECT_NEAR lets the loops run on after a
// mismatch, so one failure lists all the differing cells.
void expectMatrixNear(const Mat4d& a, const Mat4d& b, double tolerance = 1e-6) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.at(r, c), b.at(r, c), tolerance) << "at " << r << "," << c;
}

// Asks the node for its matrix at each call, so a call made after a field change must already show
// the new value.
Mat4d localOf(const VrmlNodeTransform& t) {
  double m[16];
  t.localMatrix(m);
  return Mat4d(m);
}

TEST(TransformTest, DefaultFieldsAreTheIdentity) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  Held<ProbeNode> p(new ProbeNode("p"));
  t->addChildren(listOf({p.get()}));
  expectMatrixNear(localOf(*t), Mat4d());
  // With the single enclosing Transform at its defaults, the chain walked from the child must come
  // to the identity as well, not just the node's own matrix.
  Mat4d world;
  p->localToWorldMatrix(world);
  expectMatrixNear(world, Mat4d());
  EXPECT_TRUE(printed(*t).find("scale") == std::string::npos);  // declared 1 1 1
}

TEST(TransformTest, FieldsApplyInTheVrmlOrder) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  setVec(*t, "translation", 1, 2, 3);
  setRotation(*t, "rotation", 0, 1, 0, float(kQuarterTurn));
  setVec(*t, "scale", 2, 2, 2);
  setVec(*t, "center", 1, 0, 0);
  // origin -> translation + center + R (S (-center)) = (1,2,3) + (1,0,0) + R(-2,0,0)
  const Vec3d p = localOf(*t).transformPoint(Vec3d(0, 0, 0));
  // The scaled offset (-2,0,0) turns a quarter about y into (0,0,2). Adding (1,2,3) and (1,0,0)
  // gives (2,2,5); scaling after the rotation or ignoring the center would miss it.
  EXPECT_NEAR(p.x(), 2.0, 1e-5);
  EXPECT_NEAR(p.y(), 2.0, 1e-5);
  EXPECT_NEAR(p.z(), 5.0, 1e-5);

  // A scale orientation turns the axes the scale works along.
  Held<VrmlNodeTransform> s(new VrmlNodeTransform);
  // The point (0,1,0) is first turned back to (1,0,0), stretched to (3,0,0), then turned forward
  // to (0,3,0). Without the orientation the x scale would leave it at (0,1,0).
  setVec(*s, "scale", 3, 1, 1);
  setRotation(*s, "scaleOrientation", 0, 0, 1, float(kQuarterTurn));
  const Vec3d q = localOf(*s).transformPoint(Vec3d(0, 1, 0));
  EXPECT_NEAR(q.x(), 0.0, 1e-5);
  EXPECT_NEAR(q.y(), 3.0, 1e-5);

  // The fields of t include a center, a rotation and a scale, so the product is the identity only
  // if the inverse undoes each step in the reverse order.
  double inverse[16];
  t->inverseLocalMatrix(inverse);
  expectMatrixNear(localOf(*t) * Mat4d(inverse), Mat4d());
}

TEST(TransformTest, NestedTransformsChainLocalToWorldAndBack) {
  Held<VrmlNodeTransform> outer(new VrmlNodeTransform), inner(new VrmlNodeTransform);
  // A tilt outside and an uneven scale inside do not commute, so a product taken in the wrong
  // order shows up in the comparison below.
  setVec(*outer, "translation", 0, 0, 5);
  setRotation(*outer, "rotation", 1, 0, 0, 0.5f);
  setVec(*inner, "scale", 2, 3, 4);
  setVec(*inner, "translation", 1, 0, 0);
  Held<ProbeNode> p(new ProbeNode("p"));
  inner->addChildren(listOf({p.get()}));
  outer->addChildren(listOf({inner.get()}));
  EXPECT_EQ(p->enclosingTransform(), inner.get());

  Mat4d toWorld, toLocal;
  p->localToWorldMatrix(toWorld);
  p->worldToLocalMatrix(toLocal);
  // The outer matrix stands on the left: a point of p goes through the inner fields first and then
  // through the outer ones.
  expectMatrixNear(toWorld, localOf(*outer) * localOf(*inner));
  expectMatrixNear(toWorld * toLocal, Mat4d());

  // multiplyInverseTransforms reaches the same world-to-local matrix.
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Starts from the identity in m and multiplies in the inverses of inner itself and of outer, so
  // the result is comparable with inner's own world-to-local matrix.
  inner->multiplyInverseTransforms(m);
  Mat4d fromWalk;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) fromWalk.at(r, c) = m[r][c];
  Mat4d innerToLocal;
  inner->worldToLocalMatrix(innerToLocal);
  expectMatrixNear(fromWalk, innerToLocal);

  // Unwinding pops the inner fields first, then the outer ones.
  RecordingViewer viewer(nullptr);
  inner->unwindViewerTransforms(&viewer);
  // An assertion that stops the test, because the two lines below index into the recorded calls.
  ASSERT_EQ(viewer.callNames(), (Calls{"popTransform", "popTransform"}));
  EXPECT_NE(viewer.calls()[0].find("[2 3 4]"), std::string::npos);
  EXPECT_NE(viewer.calls()[1].find("[0 0 5]"), std::string::npos);
}

TEST(TransformTest, AZeroScaleLeavesTheForwardMatrixUsable) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  setVec(*t, "scale", 0, 1, 1);
  setVec(*t, "translation", 4, 0, 0);
  // The x of 7 collapses to 0 and is then moved to 4, while y keeps its 1. No rounding is
  // involved, so exact comparison works.
  const Vec3d p = localOf(*t).transformPoint(Vec3d(7, 1, 0));
  EXPECT_DOUBLE_EQ(p.x(), 4.0);
  EXPECT_DOUBLE_EQ(p.y(), 1.0);
  double inverse[16];
  t->inverseLocalMatrix(inverse);
  EXPECT_FALSE(std::isfinite(inverse[0]));  // it divides by the zero
}

TEST(TransformTest, RenderPushesTheFieldsAroundTheChildrensGroupAndCarriesTheModelview) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  t->assignDefName("T", nullptr);
  setVec(*t, "translation", 1, 2, 3);
  Held<ProbeNode> p(new ProbeNode("p"));
  t->addChildren(listOf({p.get()}));

  RecordingViewer viewer(nullptr);
  Mat4d eye;
  // A modelview that is not the identity, so the check on the child can tell a combined matrix
  // from one that merely replaced it.
  eye.setTranslation(Vec3d(0, 0, -10));
  VrmlRenderState state(VrmlRenderState::kCullInside, eye.data());
  t->render(&viewer, state);
  // The outer group encloses the push and the pop, and the children's group sits between them. The
  // pop repeats the arguments of the push, with the translation last.
  EXPECT_EQ(viewer.calls(),
            (Calls{"beginGroup \"T\" 1", "pushTransform [0 0 0] [0 0 1 0] [1 1 1] [0 0 1 0] [1 2 3]",
                   "beginGroup \"T\" 1", "endGroup", "popTransform [0 0 0] [0 0 1 0] [1 1 1] [0 0 1 0] [1 2 3]",
                   "endGroup"}));
  // The child receives the parent's modelview times the local matrix, here a translation of
  // (1,2,-7).
  expectMatrixNear(Mat4d(p->lastModelview), eye * localOf(*t));
  EXPECT_FALSE(t->isChanged());

  // Without children a Transform sends the viewer nothing at all, not even an empty group or a
  // push.
  Held<VrmlNodeTransform> empty(new VrmlNodeTransform);
  viewer.clearCalls();
  empty->render(&viewer, VrmlRenderState());
  EXPECT_TRUE(viewer.calls().empty());
}

TEST(TransformTest, TheSphereIsInTheParentsCoordinates) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  Held<ProbeNode> p(new ProbeNode("p"));
  p->setSphere(1, 0, 0, 1);
  t->addChildren(listOf({p.get()}));
  // The centre moves by the x factor 2, but the radius takes the factor 3 of y, so that the sphere
  // still encloses the unevenly scaled content.
  setVec(*t, "scale", 2, 3, 1);
  setVec(*t, "translation", 0, 10, 0);
  setRotation(*t, "rotation", 0, 0, 1, float(kQuarterTurn));
  const auto* s = dynamic_cast<const VrmlBSphere*>(t->getBVolume());
  ASSERT_NE(s, nullptr);
  // Centre (1,0,0) scaled to (2,0,0), turned to (0,2,0), moved to (0,12,0);
  // the radius grows with the largest scale.
  EXPECT_NEAR(s->center()[0], 0.0f, 1e-5);
  EXPECT_NEAR(s->center()[1], 12.0f, 1e-5);
  EXPECT_NEAR(s->radius(), 3.0f, 1e-5);
}

// A field set through its eventIn makes the matrix stale and the bounds
// dirty; in a world, the enclosing groups learn of it too.
TEST(TransformTest, AnEventInMovesTheSphereOfEveryEnclosingGroup) {
  VrmlScene world;
  VrmlNodeGroup* root = &world.root();
  Held<VrmlNodeGroup> middle(new VrmlNodeGroup);
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  Held<ProbeNode> p(new ProbeNode("p"));
  p->setSphere(0, 0, 0, 1);
  t->addChildren(listOf({p.get()}));
  middle->addChildren(listOf({t.get()}));
  // The root joins the world before it receives middle. Adding the subtree must therefore hand the
  // world's URL down through middle and t to the probe.
  root->addToScene(&world, "world.wrl");
  root->addChildren(listOf({middle.get()}));
  EXPECT_EQ(p->lastRelativeUrl, "world.wrl");

  // Asking the root for its volume also brings the bounds up to date. The first call thus leaves
  // them clean, and the second sees 5 only if the event marked the whole way up.
  auto centreX = [root] { return dynamic_cast<const VrmlBSphere*>(root->getBVolume())->center()[0]; };
  EXPECT_FLOAT_EQ(centreX(), 0.0f);
  const VrmlSFVec3f moved(5, 0, 0);
  t->eventIn(1.0, "set_translation", &moved);
  EXPECT_TRUE(t->isChanged());
  EXPECT_FLOAT_EQ(centreX(), 5.0f);
  setRotation(*t, "set_rotation", 0, 0, 1, float(kQuarterTurn));
  // The point (1,0,0) turns to (0,1,0) and moves to (5,1,0), so y is 1 only if the matrix was
  // rebuilt after the event.
  const Vec3d q = localOf(*t).transformPoint(Vec3d(1, 0, 0));
  EXPECT_NEAR(q.y(), 1.0, 1e-6);
  // The probe's sphere sits at the origin, which the rotation leaves in place, so the centre keeps
  // the 5 from the translation.
  EXPECT_NEAR(dynamic_cast<const VrmlBSphere*>(t->getBVolume())->center()[0], 5.0f, 1e-5);
}

TEST(TransformTest, ACopyKeepsTheMatrix) {
  Held<VrmlNodeTransform> t(new VrmlNodeTransform);
  setVec(*t, "translation", 1, 0, 0);
  Held<VrmlNode> copy(t->copyNode());
  auto* c = dynamic_cast<VrmlNodeTransform*>(copy.get());
  ASSERT_NE(c, nullptr);
  Mat4d m;
  // The copy has no enclosing transform, so its local-to-world matrix is its own. The x
  // translation stands in row 0, column 3.
  c->localToWorldMatrix(m);
  EXPECT_DOUBLE_EQ(m.at(0, 3), 1.0);
}

}  // namespace
