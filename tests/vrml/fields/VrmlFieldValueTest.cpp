// Equality, assignment and copies of the single-value fields, and the node
// references that SFNode holds.

#include "vrml/fields/VrmlFields.h"

#include "TestNode.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// The same pair of floats goes through fields of one, three and four components, so the bitwise
// rule is checked for each of these widths. A bitwise rule differs from == in two cases: 0.0f and
// -0.0f differ in the sign bit, and a NaN equals a NaN with the same bits.
TEST(VrmlSFValueTest, FloatTuplesCompareBitForBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    float a, b;
    bool equal;
  } kCases[] = {
      {"same", 1.5f, 1.5f, true},
      {"different", 1.5f, 1.25f, false},
      {"signed zeros differ", 0.0f, -0.0f, false},
      {"identical NaNs are equal", nan, nan, true},
      {"differently signed NaNs differ", nan, -nan, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(VrmlSFFloat(c.a).equals(VrmlSFFloat(c.b)), c.equal);
    EXPECT_EQ(VrmlSFVec3f(1, c.a, 2).equals(VrmlSFVec3f(1, c.b, 2)), c.equal);
    EXPECT_EQ(VrmlSFRotation(0, 0, 1, c.a).equals(VrmlSFRotation(0, 0, 1, c.b)), c.equal);
  }
  EXPECT_FALSE(VrmlSFVec3f(1, 2, 3).equals(VrmlSFColor(1, 2, 3))) << "type codes differ";
}

TEST(VrmlSFValueTest, ScalarsEquality) {
  EXPECT_TRUE(VrmlSFBool(true).equals(VrmlSFBool(true)));
  EXPECT_FALSE(VrmlSFBool(true).equals(VrmlSFBool(false)));
  EXPECT_TRUE(VrmlSFInt32(7).equals(VrmlSFInt32(7)));
  EXPECT_FALSE(VrmlSFInt32(7).equals(VrmlSFFloat(7)));
  EXPECT_TRUE(VrmlSFTime(2.5).equals(VrmlSFTime(2.5)));
  const double nan = std::nan("");
  // Times follow the opposite rule to the float fields: a NaN is unequal to itself, and the two
  // zeros are equal.
  EXPECT_FALSE(VrmlSFTime(nan).equals(VrmlSFTime(nan))) << "times compare with ==";
  EXPECT_TRUE(VrmlSFTime(0.0).equals(VrmlSFTime(-0.0)));
}

TEST(VrmlSFValueTest, ElementAccessOutsideTheCountGivesTheFirst) {
  const VrmlSFVec2f v(7, 8);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], 8);
  // An index outside 0 to count - 1 falls back to element 0, so 5, 2 (the first past the end) and
  // -1 give 7 here.
  EXPECT_EQ(v[5], 7);
  EXPECT_EQ(v[2], 7);
  EXPECT_EQ(v[-1], 7);
  EXPECT_EQ(v.count(), 2);
  EXPECT_EQ(VrmlSFRotation().count(), 4);
  // A default rotation is not all zeros: its third component is 1.
  EXPECT_EQ(VrmlSFRotation()[2], 1);
}

TEST(VrmlSFValueTest, AssignAndCopy) {
  VrmlSFVec3f a(1, 2, 3);
  const VrmlSFVec3f b(4, 5, 6);
  EXPECT_TRUE(a.assign(b));
  EXPECT_TRUE(a.equals(b));
  EXPECT_TRUE(a.assign(a));
  VrmlSFVec3f c;
  c.setValue(a);
  EXPECT_EQ(c.z(), 6);
  // duplicate returns a new object that the caller must delete, hence the unique_ptr.
  const std::unique_ptr<VrmlField> d(b.duplicate());
  EXPECT_TRUE(d->equals(b));

  VrmlSFBool t(true), f;
  EXPECT_TRUE(f.assign(t));
  EXPECT_TRUE(f.get());
  VrmlSFInt32 i;
  EXPECT_TRUE(i.assign(VrmlSFInt32(9)));
  EXPECT_EQ(i.get(), 9);
  // A source of another field type is refused with false, and the target keeps its 9.
  EXPECT_FALSE(i.assign(VrmlSFFloat(1)));
  EXPECT_EQ(i.get(), 9);
  VrmlSFTime tm;
  EXPECT_TRUE(tm.assign(VrmlSFTime(4.5)));
  EXPECT_EQ(tm.get(), 4.5);
}

TEST(VrmlSFValueTest, Strings) {
  VrmlSFString null, empty(""), abc("abc");
  EXPECT_EQ(null.get(), nullptr);
  EXPECT_TRUE(null.equals(VrmlSFString()));
  // A null text and an empty text are different values. Both orders are checked because the null
  // can be on either side of the comparison.
  EXPECT_FALSE(null.equals(empty));
  EXPECT_FALSE(empty.equals(null));
  EXPECT_TRUE(empty.equals(VrmlSFString("")));
  EXPECT_TRUE(abc.equals(VrmlSFString("abc")));
  EXPECT_FALSE(abc.equals(VrmlSFString("abd")));

  // Private copies: changing the source changes nothing.
  char buf[] = "xyz";
  VrmlSFString s(buf);
  buf[0] = 'q';
  EXPECT_STREQ(s.get(), "xyz");
  VrmlSFString copy(s);
  EXPECT_NE(copy.get(), s.get());
  // The argument points into the field's own storage, so the text must be copied before the old
  // storage is freed.
  s.setValue(s.get());  // its own text
  EXPECT_STREQ(s.get(), "xyz");
  selfAssign(s);
  EXPECT_STREQ(s.get(), "xyz");
  EXPECT_TRUE(copy.assign(null));
  EXPECT_EQ(copy.get(), nullptr);
  EXPECT_TRUE(copy.assign(abc));
  EXPECT_STREQ(copy.get(), "abc");
}

TEST(VrmlSFValueTest, Images) {
  const unsigned char px[6] = {1, 2, 3, 4, 5, 6};
  // c has the same six bytes and the same total size as a, but width and height are swapped, so
  // comparing bytes alone would wrongly call them equal.
  VrmlSFImage a(2, 1, 3, px), b(2, 1, 3, px), c(1, 2, 3, px);
  EXPECT_TRUE(a.equals(b));
  EXPECT_FALSE(a.equals(c));
  EXPECT_NE(a.pixels(), px);
  VrmlSFImage d(a);
  EXPECT_TRUE(d.equals(a));
  EXPECT_NE(d.pixels(), a.pixels());
  unsigned char other[6] = {1, 2, 3, 4, 5, 7};
  EXPECT_TRUE(d.setValue(2, 1, 3, other));
  EXPECT_FALSE(d.equals(a));
  EXPECT_TRUE(d.assign(a));
  EXPECT_TRUE(d.equals(a));
  EXPECT_TRUE(VrmlSFImage().equals(VrmlSFImage()));

  // Impossible sizes are refused and change nothing.
  for (const auto& bad : {std::array<int, 3>{-1, 1, 1}, {1, -1, 1}, {1, 1, 5}, {1, 1, -1}, {65536, 65536, 4}}) {
    // 65536 * 65536 * 4 is 2^34, too large for a 32-bit int, so the size must be refused rather
    // than allowed to wrap.
    EXPECT_FALSE(d.setValue(bad[0], bad[1], bad[2], nullptr));
    EXPECT_TRUE(d.equals(a));
  }
  // A constructor has no result to return, so a refused size shows up as an empty image with null
  // pixels.
  VrmlSFImage fromBad(-5, 2, 3, px);
  EXPECT_EQ(fromBad.width(), 0);
  EXPECT_EQ(fromBad.pixels(), nullptr);
}

TEST(VrmlSFNodeTest, HoldsOneReference) {
  int deleted = 0;
  TestNode* n = new TestNode("N", &deleted);
  {
    VrmlSFNode a(n);
    EXPECT_EQ(n->refCount(), 1);
    VrmlSFNode b(a);
    EXPECT_EQ(n->refCount(), 2);
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.containsNodes());
    std::unique_ptr<VrmlField> c(a.duplicate());
    EXPECT_EQ(n->refCount(), 3);
  }
  // Leaving the block destroys c, b and a, and the last of the three releases deletes the node.
  // From here n must not be used.
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(VrmlSFNode().containsNodes());
  EXPECT_TRUE(VrmlSFNode().equals(VrmlSFNode()));
}

TEST(VrmlSFNodeTest, SettingTheHeldNodeKeepsIt) {
  int deleted = 0;
  TestNode* n = new TestNode("N", &deleted);
  VrmlSFNode f(n);
  // The field holds the sole reference. Releasing the old node before retaining the new one would
  // take the count from 1 to 0 and delete the node being set.
  f.setValue(n);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(n->refCount(), 1);
  EXPECT_TRUE(f.assign(f));
  selfAssign(f);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(n->refCount(), 1);
  f.setValue(nullptr);
  EXPECT_EQ(deleted, 1);
}

// A node that owns a field holding another node.
class Holder : public TestNode {
public:
  // child_ takes its own reference to child and gives it back when the Holder is destroyed.
  Holder(VrmlNode* child, int* deleted) : TestNode("H", deleted), child_(child) {}
  VrmlSFNode child_;
};

TEST(VrmlSFNodeTest, AssignFromAFieldInsideTheDroppedNode) {
  // f holds h; h's own field holds c. Assigning h's field to f drops h,
  // which frees the source field: the new reference must already be taken.
  int deleted = 0;
  TestNode* c = new TestNode("C", &deleted);
  Holder* h = new Holder(c, &deleted);
  // f is declared after the counter, so it is destroyed first, and the node it still holds can be
  // counted while the counter exists.
  VrmlSFNode f(h);
  EXPECT_TRUE(f.assign(h->child_));
  EXPECT_EQ(deleted, 1) << "only the holder went";
  EXPECT_EQ(f.get(), c);
  // c briefly has two references, from h's field and from f. Destroying h gives one back.
  EXPECT_EQ(c->refCount(), 1);

  Holder* h2 = new Holder(new TestNode("D", &deleted), &deleted);
  VrmlSFNode g(h2);
  // The assignment operator needs the same order as assign. The count rises from 1 to 2 for h2,
  // while D lives on in g.
  g = h2->child_;
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(g.get()->refCount(), 1);
}
}  // namespace
