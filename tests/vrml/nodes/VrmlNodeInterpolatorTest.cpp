// The interpolators: where a fraction falls among the keys, how each kind
// blends its keyframes, what a bad event or a short key list does, and a
// fraction travelling along a route into a Transform of a world read from
// text.

#include "NodeTestSupport.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/interpolators/VrmlNodeColorInt.h"
#include "vrml/nodes/interpolators/VrmlNodeCoordinateInt.h"
#include "vrml/nodes/interpolators/VrmlNodeNormalInt.h"
#include "vrml/nodes/interpolators/VrmlNodeOrientationInt.h"
#include "vrml/nodes/interpolators/VrmlNodePositionInt.h"
#include "vrml/nodes/interpolators/VrmlNodeScalarInt.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

VrmlMFFloat floats(std::initializer_list<float> v) {
  const std::vector<float> a(v);
  return VrmlMFFloat(int(a.size()), a.data());
}

template <class MF>
MF tuples(std::initializer_list<float> v) {
  const std::vector<float> a(v);
  MF f;
  f.setValue(int(a.size()) / MF().width(), a.data());
  return f;
}

void setKeys(VrmlNode& n, const VrmlMFFloat& key, const VrmlField& keyValue) {
  n.assignField("key", &key);
  n.assignField("keyValue", &keyValue);
}

void sendFraction(VrmlNode& n, float f, double time = 1.0) {
  const VrmlSFFloat v(f);
  n.eventIn(time, "set_fraction", &v);
}

// ---- Key search ----

TEST(InterpolatorKeys, FractionsFindTheirIntervals) {
  Held<VrmlNodeScalarInt> s(new VrmlNodeScalarInt);
  setKeys(*s, floats({0, 0.5f, 1}), floats({0, 10, 30}));
  const struct { float fraction, value; } kCases[] = {
      {-1, 0},      // below the first key
      {0, 0},       {0.25f, 5},
      {0.5f, 10},   // on an inner key: the interval ending there, at t = 1
      {0.75f, 20},  {1, 30},
      {2, 30},      // above the last key
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fraction);
    sendFraction(*s, c.fraction);
    EXPECT_FLOAT_EQ(s->value().get(), c.value);
  }
}

TEST(InterpolatorKeys, OddKeyListsGiveAFixedAnswer) {
  const struct {
    const char* what;
    std::vector<float> key, keyValue;
    float fraction, value;
  } kCases[] = {
      {"single key, below", {0.3f}, {7}, 0, 7},
      {"single key, on it", {0.3f}, {7}, 0.3f, 7},
      {"single key, above", {0.3f}, {7}, 5, 7},
      // Two equal keys: the later keyframe, which is what the fraction
      // meets just above them as well.
      {"equal keys, on them", {0, 0, 1}, {1, 2, 3}, 0, 2},
      {"equal keys, just above", {0, 0, 1}, {1, 2, 3}, 1e-6f, 2},
      {"equal keys, below", {0, 0, 1}, {1, 2, 3}, -0.1f, 1},
      {"inner equal keys", {0, 0.5f, 0.5f, 1}, {0, 1, 5, 6}, 0.5f, 1},
      {"keys out of order", {0.5f, 0, 1}, {0, 10, 20}, 0.75f, 17.5f},
      {"keys at the float limits", {-3e38f, 3e38f}, {0, 10}, 0, 5},
      {"a key that is not a number", {0, kNaN, 1}, {1, 2, 3}, 0.5f, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Held<VrmlNodeScalarInt> s(new VrmlNodeScalarInt);
    setKeys(*s, VrmlMFFloat(int(c.key.size()), c.key.data()),
            VrmlMFFloat(int(c.keyValue.size()), c.keyValue.data()));
    sendFraction(*s, c.fraction);
    EXPECT_NEAR(s->value().get(), c.value, 1e-4f);
  }
}

// ---- Blends of each kind ----

TEST(InterpolatorBlend, PositionsBlendPerComponent) {
  Held<VrmlNodePositionInt> p(new VrmlNodePositionInt);
  setKeys(*p, floats({0, 1}), tuples<VrmlMFVec3f>({0, 0, 0, 2, 4, -6}));
  const struct { float fraction, x, y, z; } kCases[] = {
      {0, 0, 0, 0}, {0.25f, 0.5f, 1, -1.5f}, {1, 2, 4, -6},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fraction);
    sendFraction(*p, c.fraction);
    EXPECT_FLOAT_EQ(p->value().x(), c.x);
    EXPECT_FLOAT_EQ(p->value().y(), c.y);
    EXPECT_FLOAT_EQ(p->value().z(), c.z);
  }
}

TEST(InterpolatorBlend, ColoursGoTheShortWayRoundTheHueCircle) {
  const struct {
    const char* what;
    float a[3], b[3], fraction, r, g, bl;
  } kCases[] = {
      // Hue 350 to hue 10 passes red, not cyan.
      {"350 to 10, halfway", {1, 0, 1.f / 6}, {1, 1.f / 6, 0}, 0.5f, 1, 0, 0},
      {"350 to 10, a quarter", {1, 0, 1.f / 6}, {1, 1.f / 6, 0}, 0.25f, 1, 0, 1.f / 12},
      {"10 to 350, a quarter", {1, 1.f / 6, 0}, {1, 0, 1.f / 6}, 0.25f, 1, 1.f / 12, 0},
      // Red (0) to blue (240) goes down through magenta (300).
      {"red to blue", {1, 0, 0}, {0, 0, 1}, 0.5f, 1, 0, 1},
      {"red to green", {1, 0, 0}, {0, 1, 0}, 0.5f, 1, 1, 0},
      {"black to white", {0, 0, 0}, {1, 1, 1}, 0.5f, 0.5f, 0.5f, 0.5f},
      {"the end keyframe", {1, 0, 0}, {0, 0, 1}, 1, 0, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Held<VrmlNodeColorInt> n(new VrmlNodeColorInt);
    setKeys(*n, floats({0, 1}),
            tuples<VrmlMFColor>({c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]}));
    sendFraction(*n, c.fraction);
    EXPECT_NEAR(n->value().r(), c.r, 1e-5f);
    EXPECT_NEAR(n->value().g(), c.g, 1e-5f);
    EXPECT_NEAR(n->value().b(), c.bl, 1e-5f);
  }
}

TEST(InterpolatorBlend, RotationsBlendAxisAndAngle) {
  const struct {
    const char* what;
    float a[4], b[4], fraction, out[4];
  } kCases[] = {
      {"a quarter turn, halfway", {0, 0, 1, 0}, {0, 0, 1, kPi / 2}, 0.5f, {0, 0, 1, kPi / 4}},
      // The second rotation is read as 0 1 0 -0.2; -0.05 is brought into 0 ... 2 pi.
      {"axes pointing apart", {0, 1, 0, 0.1f}, {0, -1, 0, 0.2f}, 0.5f, {0, 1, 0, kTwoPi - 0.05f}},
      // 0.1 and 6.0 are 0.38 apart the short way, through 0.
      {"the short way through 0", {0, 0, 1, 0.1f}, {0, 0, 1, 6.0f}, 0.25f,
       {0, 0, 1, 0.1f + kTwoPi - 0.25f * (0.1f + kTwoPi - 6.0f) - kTwoPi}},
      {"the axis is not renormalised", {1, 0, 0, 1}, {0, 1, 0, 1}, 0.5f, {0.5f, 0.5f, 0, 1}},
      // An axis of no length is the identity: the turn grows from nothing
      // about the other keyframe's axis, and never becomes NaN.
      {"from the identity", {0, 0, 0, 1}, {0, 1, 0, 1}, 0.5f, {0, 1, 0, 0.5f}},
      {"to the identity", {0, 0, 2, 1}, {0, 0, 0, 3}, 0.25f, {0, 0, 2, 0.75f}},
      {"between identities", {0, 0, 0, 1}, {0, 0, 0, 2}, 0.5f, {0, 0, 1, 0}},
      {"at t = 0", {0, 0, 0, 1}, {0, 1, 0, 1}, 0, {0, 1, 0, 0}},
      {"outside the keys, as stored", {0, 0, 0, 1}, {0, 1, 0, 1}, -1, {0, 0, 0, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Held<VrmlNodeOrientationInt> n(new VrmlNodeOrientationInt);
    setKeys(*n, floats({0, 1}),
            tuples<VrmlMFRotation>({c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]}));
    sendFraction(*n, c.fraction);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(n->value()[i], c.out[i], 1e-5f) << "component " << i;
  }
}

TEST(InterpolatorBlend, NormalsFollowTheGreatCircle) {
  const float h = std::sqrt(0.5f);
  const struct {
    const char* what;
    float a[3], b[3], fraction, out[3];
  } kCases[] = {
      {"perpendicular, halfway", {1, 0, 0}, {0, 1, 0}, 0.5f, {h, h, 0}},
      {"perpendicular, a third", {1, 0, 0}, {0, 1, 0}, 1.f / 3, {std::sqrt(3.f) / 2, 0.5f, 0}},
      {"identical", {0, 0, 1}, {0, 0, 1}, 0.3f, {0, 0, 1}},
      // No arc between opposite normals: a straight blend.
      {"opposite", {1, 0, 0}, {-1, 0, 0}, 0.25f, {0.5f, 0, 0}},
      // Used as stored: a long normal stays long, and a dot product above 1
      // blends straight instead of asking acos for a NaN.
      {"long and parallel", {0, 2, 0}, {0, 2, 0}, 0.5f, {0, 2, 0}},
      {"long, not parallel", {2, 0, 0}, {1, 1, 0}, 0.5f, {1.5f, 0.5f, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Held<VrmlNodeNormalInt> n(new VrmlNodeNormalInt);
    setKeys(*n, floats({0, 1}), tuples<VrmlMFVec3f>({c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]}));
    sendFraction(*n, c.fraction);
    ASSERT_EQ(n->value().size(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n->value().element(0)[i], c.out[i], 1e-5f) << i;
  }
}

// Coordinate and Normal keyframes are runs of keyValue / key vectors.
TEST(InterpolatorBlend, ListKeyframesAreRunsOfVectors) {
  Held<VrmlNodeCoordinateInt> c(new VrmlNodeCoordinateInt);
  // Three keys over seven vectors: runs of two, the seventh unused.
  setKeys(*c, floats({0, 0.5f, 1}),
          tuples<VrmlMFVec3f>({0, 0, 0, 1, 1, 1,  //
                               2, 0, 0, 3, 1, 1,  //
                               4, 0, 0, 5, 1, 1,  //
                               9, 9, 9}));
  sendFraction(*c, 0.75f);
  ASSERT_EQ(c->value().size(), 2);
  EXPECT_FLOAT_EQ(c->value().element(0)[0], 3);
  EXPECT_FLOAT_EQ(c->value().element(1)[0], 4);
  EXPECT_FLOAT_EQ(c->value().element(1)[1], 1);
  sendFraction(*c, 2);
  ASSERT_EQ(c->value().size(), 2);
  EXPECT_FLOAT_EQ(c->value().element(1)[0], 5);

  Held<VrmlNodeNormalInt> n(new VrmlNodeNormalInt);
  setKeys(*n, floats({0, 1}), tuples<VrmlMFVec3f>({1, 0, 0, 0, 0, 1,  //
                                                   0, 1, 0, 0, 0, 1}));
  sendFraction(*n, 0.5f);
  ASSERT_EQ(n->value().size(), 2);
  EXPECT_NEAR(n->value().element(0)[0], std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(n->value().element(0)[1], std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(n->value().element(1)[2], 1, 1e-6f);
}

// ---- Key lists that do not fit (they come from files and remote clients) ----

TEST(InterpolatorShortLists, NothingIsReadPastTheKeyValues) {
  // Two keys, one value: the first keyframe is there, the second is not, so
  // a fraction needing the second leaves the value as it was.
  Held<VrmlNodePositionInt> p(new VrmlNodePositionInt);
  setKeys(*p, floats({0, 1}), tuples<VrmlMFVec3f>({5, 6, 7}));
  const struct { float fraction, x; } kSteps[] = {
      {0.5f, 0}, {-1, 5}, {0.5f, 5}, {2, 5},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.fraction);
    sendFraction(*p, s.fraction);
    EXPECT_FLOAT_EQ(p->value().x(), s.x);
  }

  // No keys at all: nothing to find, nothing divides by the key count.
  Held<VrmlNodeScalarInt> s(new VrmlNodeScalarInt);
  setKeys(*s, floats({}), floats({1, 2}));
  for (const float f : {-1.f, 0.f, 1.f}) sendFraction(*s, f);
  EXPECT_FLOAT_EQ(s->value().get(), 0);

  Held<VrmlNodeOrientationInt> o(new VrmlNodeOrientationInt);
  setKeys(*o, floats({0, 0.5f, 1}), tuples<VrmlMFRotation>({0, 1, 0, 1, 0, 1, 0, 2}));
  sendFraction(*o, 0.25f);
  EXPECT_NEAR(o->value().angle(), 1.5f, 1e-6f);
  sendFraction(*o, 0.75f);  // keyframe 2 is missing
  EXPECT_NEAR(o->value().angle(), 1.5f, 1e-6f);

  Held<VrmlNodeColorInt> col(new VrmlNodeColorInt);
  setKeys(*col, floats({0, 1}), tuples<VrmlMFColor>({}));
  sendFraction(*col, 0.5f);
  EXPECT_FLOAT_EQ(col->value().r(), 0);

  // Fewer vectors than keys: runs of none, an empty list.
  Held<VrmlNodeCoordinateInt> c(new VrmlNodeCoordinateInt);
  setKeys(*c, floats({0, 0.5f, 1}), tuples<VrmlMFVec3f>({1, 1, 1, 2, 2, 2}));
  for (const float f : {-1.f, 0.25f, 2.f}) {
    sendFraction(*c, f);
    EXPECT_EQ(c->value().size(), 0);
  }
  Held<VrmlNodeNormalInt> n(new VrmlNodeNormalInt);
  setKeys(*n, floats({}), tuples<VrmlMFVec3f>({0, 0, 1}));
  sendFraction(*n, 0.5f);
  EXPECT_EQ(n->value().size(), 0);
}

// ---- Events and fields ----

// A world whose Transform follows the interpolator; the tests move the
// Transform aside and see whether value_changed brings it back.
class InterpolatorWorld : public ::testing::Test {
protected:
  void SetUp() override {
    // The built-in types are filled in by the first scope made.
    installNodeLibrary();
    scope_ = std::make_unique<VrmlDefScope>();
    try {
      nodes_ = VrmlScene::readText(
          "DEF T Transform { }\n"
          "DEF P PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ] }\n"
          "DEF R OrientationInterpolator { key [ 0 1 ] keyValue [ 0 0 1 0, 0 0 1 3 ] }\n"
          "DEF Q PositionInterpolator { }\n"
          "ROUTE P.value_changed TO T.set_translation\n"
          "ROUTE R.value_changed TO T.set_rotation\n"
          "ROUTE P.key_changed TO Q.set_key\n",
          scope_.get());
    } catch (const VrmlLoadingError& e) {
      FAIL() << e.message();
    }
    t_ = dynamic_cast<VrmlNodeTransform*>(scope_->lookupDefNode("T"));
    p_ = dynamic_cast<VrmlNodePositionInt*>(scope_->lookupDefNode("P"));
    r_ = dynamic_cast<VrmlNodeOrientationInt*>(scope_->lookupDefNode("R"));
    q_ = dynamic_cast<VrmlNodePositionInt*>(scope_->lookupDefNode("Q"));
    ASSERT_TRUE(t_ && p_ && r_ && q_);
  }

  void moveTransformAside() {
    const VrmlSFVec3f aside(-99, -99, -99);
    t_->assignField("translation", &aside);
  }

  std::unique_ptr<VrmlDefScope> scope_;
  std::unique_ptr<VrmlMFNode> nodes_;
  VrmlNodeTransform* t_ = nullptr;
  VrmlNodePositionInt* p_ = nullptr;
  VrmlNodeOrientationInt* r_ = nullptr;
  VrmlNodePositionInt* q_ = nullptr;
};

TEST_F(InterpolatorWorld, AFractionAlongARouteMovesTheTransform) {
  sendFraction(*p_, 0.25f);
  EXPECT_FLOAT_EQ(t_->translation().x(), 2.5f);
  sendFraction(*r_, 0.5f);
  EXPECT_FLOAT_EQ(t_->rotation().z(), 1);
  EXPECT_FLOAT_EQ(t_->rotation().angle(), 1.5f);
  double m[16];
  t_->localMatrix(m);
  EXPECT_NEAR(m[3], 2.5, 1e-6);  // the matrix follows as well
  EXPECT_NEAR(m[0], std::cos(1.5), 1e-6);
  // What the host reads back under the eventOut's name.
  const auto* v = dynamic_cast<const VrmlSFVec3f*>(p_->fieldValueForEventOut("value_changed"));
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->x(), 2.5f);
}

TEST_F(InterpolatorWorld, ValueChangedIsSentEvenWhenTheValueStays) {
  sendFraction(*p_, 0.5f);
  moveTransformAside();
  sendFraction(*p_, 0.5f);  // the same value again
  EXPECT_FLOAT_EQ(t_->translation().x(), 5);

  // No interval holds a NaN: the value stays, and is still sent.
  moveTransformAside();
  sendFraction(*p_, kNaN);
  EXPECT_FLOAT_EQ(t_->translation().x(), 5);

  // An empty key list likewise.
  const VrmlMFFloat none;
  p_->eventIn(2.0, "set_key", &none);
  moveTransformAside();
  sendFraction(*p_, 0.5f);
  EXPECT_FLOAT_EQ(t_->translation().x(), 5);
}

TEST_F(InterpolatorWorld, AFractionOfAnotherTypeIsReportedAndSendsNothing) {
  CapturedMessages messages;
  sendFraction(*p_, 0.5f);
  moveTransformAside();
  const VrmlSFInt32 whole(1);
  p_->eventIn(1.0, "set_fraction", &whole);
  p_->eventIn(1.0, "set_fraction", nullptr);
  EXPECT_FLOAT_EQ(t_->translation().x(), -99);
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0], "Invalid type for PositionInterpolator eventIn set_fraction (expected SFFloat).\n");
  EXPECT_EQ(messages.errors[1], messages.errors[0]);
  EXPECT_FLOAT_EQ(p_->value().x(), 5);

  // Only the exact name computes a value.
  p_->eventIn(1.0, "fraction", &whole);
  EXPECT_FLOAT_EQ(t_->translation().x(), -99);
}

TEST_F(InterpolatorWorld, KeysSetByEventsTakeTheGenericPath) {
  const VrmlMFFloat later = floats({0.5f, 1});
  p_->eventIn(3.0, "set_key", &later);
  EXPECT_EQ(p_->key().size(), 2);
  EXPECT_FLOAT_EQ(p_->key().element(0), 0.5f);
  // key_changed went along its route into Q's set_key.
  EXPECT_EQ(q_->key().size(), 2);
  EXPECT_FLOAT_EQ(q_->key().element(0), 0.5f);
  // Nothing an interpolator holds is drawn.
  EXPECT_FALSE(p_->isChanged());
  EXPECT_FALSE(q_->isChanged());

  sendFraction(*p_, 0.75f);
  EXPECT_FLOAT_EQ(t_->translation().x(), 5);

  const VrmlMFVec3f values = tuples<VrmlMFVec3f>({1, 0, 0, 3, 0, 0});
  p_->eventIn(3.0, "set_keyValue", &values);
  sendFraction(*p_, 0.75f);
  EXPECT_FLOAT_EQ(t_->translation().x(), 2);
}

// Wrapped in a PROTO, the fraction goes in and the value comes out through IS.
TEST(InterpolatorProto, AnInstanceInterpolatesThroughItsInterface) {
  installNodeLibrary();
  VrmlDefScope scope;
  std::unique_ptr<VrmlMFNode> nodes;
  try {
    nodes = VrmlScene::readText(
        "PROTO Mover [ eventIn SFFloat set_fraction eventOut SFVec3f value_changed ] {\n"
        "  PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 0 8 0 ]\n"
        "    set_fraction IS set_fraction value_changed IS value_changed }\n"
        "}\n"
        "DEF M Mover { }\n"
        "DEF T Transform { }\n"
        "ROUTE M.value_changed TO T.set_translation\n",
        &scope);
  } catch (const VrmlLoadingError& e) {
    FAIL() << e.message();
  }
  auto* t = dynamic_cast<VrmlNodeTransform*>(scope.lookupDefNode("T"));
  VrmlNode* m = scope.lookupDefNode("M");
  ASSERT_TRUE(t && m);
  sendFraction(*m, 0.25f);
  EXPECT_FLOAT_EQ(t->translation().y(), 2);
}

std::string fieldText(VrmlScene& world, const char* node, const char* field) {
  const VrmlNode* n = world.findNodeByName(node);
  return n ? valueText(n->fieldValue(field)) : "no node";
}

TEST(InterpolatorWorldFile, EachKindDrivesItsFieldAlongARoute) {
  installNodeLibrary();
  VrmlScene world((std::string(LM_TEST_DATA_DIR) + "/interpolators.wrl").c_str());
  try {
    world.open();
  } catch (const VrmlLoadingError& e) {
    FAIL() << e.message();
  }
  for (const char* name : {"Move", "Turn", "Tint", "Fade", "Bend", "Tilt"}) {
    VrmlNode* n = world.findNodeByName(name);
    ASSERT_NE(n, nullptr) << name;
    sendFraction(*n, 0.5f);
  }
  EXPECT_EQ(fieldText(world, "T", "translation"), "5 0 0");
  EXPECT_EQ(fieldText(world, "T", "rotation"), "0 1 0 1");
  EXPECT_EQ(fieldText(world, "M", "diffuseColor"), "1 1 0");  // through yellow
  EXPECT_EQ(fieldText(world, "M", "transparency"), "0.25");
  EXPECT_EQ(fieldText(world, "C", "point"), "[0 0 1, 1 0 1, 0 1 1 ]");
  const VrmlNode* normal = world.findNodeByName("N");
  ASSERT_NE(normal, nullptr);
  const auto* v = dynamic_cast<const VrmlMFVec3f*>(normal->fieldValue("vector"));
  ASSERT_TRUE(v && v->size() == 1);
  EXPECT_NEAR(v->element(0)[0], std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(v->element(0)[2], std::sqrt(0.5f), 1e-6f);
  world.close();
}

TEST(InterpolatorFields, AssignmentChecksTheTypeAndSharesTheLists) {
  CapturedMessages messages;
  Held<VrmlNodeScalarInt> s(new VrmlNodeScalarInt);
  const VrmlMFFloat key = floats({0, 1});
  const VrmlMFFloat values = floats({2, 4});
  setKeys(*s, key, values);
  EXPECT_EQ(s->key().block(), key.block());
  EXPECT_EQ(s->keyValue().block(), values.block());
  EXPECT_FALSE(s->isChanged());

  const VrmlSFFloat one(1);
  s->assignField("key", &one);
  Held<VrmlNodeColorInt> c(new VrmlNodeColorInt);
  const VrmlMFVec3f vectors = tuples<VrmlMFVec3f>({1, 0, 0});
  c->assignField("keyValue", &vectors);
  ASSERT_EQ(messages.errors.size(), 2u);
  EXPECT_EQ(messages.errors[0], "Invalid type (SFFloat) for key field of ScalarInterpolator node (expected MFFloat).\n");
  EXPECT_EQ(messages.errors[1],
            "Invalid type (MFVec3f) for keyValue field of ColorInterpolator node (expected MFColor).\n");
  EXPECT_EQ(s->key().size(), 2);
  EXPECT_EQ(c->keyValue().size(), 0);

  // A copy shares the lists and carries the value.
  sendFraction(*s, 0.5f);
  Held<VrmlNode> copy(s->copyNode());
  auto* sc = dynamic_cast<VrmlNodeScalarInt*>(copy.get());
  ASSERT_NE(sc, nullptr);
  EXPECT_EQ(sc->key().block(), s->key().block());
  EXPECT_EQ(sc->keyValue().block(), s->keyValue().block());
  EXPECT_FLOAT_EQ(sc->value().get(), 3);
  sendFraction(*sc, 1);
  EXPECT_FLOAT_EQ(sc->value().get(), 4);
  EXPECT_FLOAT_EQ(s->value().get(), 3);
}

TEST(InterpolatorFields, ValueStartsAtItsDefaultAndIsWrittenOut) {
  installNodeLibrary();
  Held<VrmlNodeOrientationInt> o(new VrmlNodeOrientationInt);
  EXPECT_EQ(valueText(o->fieldValue("value")), "0 0 1 0");
  Held<VrmlNodeCoordinateInt> c(new VrmlNodeCoordinateInt);
  EXPECT_EQ(valueText(c->fieldValue("value")), "[]");
  EXPECT_EQ(c->fieldValue("value_changed"), nullptr);  // exact names only
  EXPECT_NE(c->fieldValueForEventOut("value_changed"), nullptr);
}

}  // namespace
