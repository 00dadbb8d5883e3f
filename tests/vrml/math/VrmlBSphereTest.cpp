/*
 * Checks bounding spheres, a view volume and a render state against values worked out by hand.
 * Sphere tests mostly build their input with sphere(), apply an operation and pass the result to
 * expectSphere, which compares centre and radius. Two special states run through them: empty, with
 * radius -1, and unbounded, with radius FLT_MAX. The classification test joins both halves,
 * placing spheres before a 90 degree view volume and expecting 1 for inside, -1 for outside and 0
 * for straddling, empty or unbounded ones.
 */
#include "vrml/math/VrmlBSphere.h"

#include "vrml/math/VrmlMath.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/math/VrmlViewVolume.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// For positive r the sphere comes from fitPoints on the two ends of a diameter along x: sphere(4,
// 0, 0, 1) fits (3, 0, 0) and (5, 0, 0). Otherwise it is the single point c with radius 0. Since
// the helper itself uses extend and fitPoints, a change in either shows up in many tests at once.
VrmlBSphere sphere(float x, float y, float z, float r) {
  VrmlBSphere s;
  const float c[3] = {x, y, z};
  s.extend(c);
  if (r > 0) {
    // Grow to radius r around c: extend by two opposite points.
    VrmlBSphere t;
    const float pts[6] = {x - r, y, z, x + r, y, z};
    t.fitPoints(pts, 2);
    return t;
  }
  return s;
}

// The tolerance is absolute, which suits the small coordinates used here but would be too tight
// for floats in the thousands.
void expectSphere(const VrmlBSphere& s, float x, float y, float z, float r) {
  EXPECT_NEAR(s.center()[0], x, 1e-5);
  EXPECT_NEAR(s.center()[1], y, 1e-5);
  EXPECT_NEAR(s.center()[2], z, 1e-5);
  EXPECT_NEAR(s.radius(), r, 1e-5);
}

TEST(VrmlBSphereTest, StartsEmpty) {
  VrmlBSphere s;
  EXPECT_TRUE(s.isEmpty());
  EXPECT_FALSE(s.isUnbounded());
  // A single point has radius 0, so empty needs a value of its own.
  EXPECT_EQ(s.radius(), -1.0f);
}

TEST(VrmlBSphereTest, FitPoints) {
  VrmlBSphere s;
  // A null pointer is accepted when the count is 0.
  s.fitPoints(nullptr, 0);
  EXPECT_TRUE(s.isEmpty());

  const float one[3] = {1, 2, 3};
  s.fitPoints(one, 1);
  expectSphere(s, 1, 2, 3, 0);

  const float two[6] = {0, 0, 0, 2, 0, 0};
  // The sphere still holds (1, 2, 3) here, so this also shows that fitPoints starts afresh instead
  // of growing what was there.
  s.fitPoints(two, 2);
  expectSphere(s, 1, 0, 0, 1);

  // The y pair is farthest apart; the point off that axis then grows it.
  const float many[12] = {0, -4, 0, 0, 4, 0, 1, 0, 0, 0, 0, 6};
  s.fitPoints(many, 4);
  // Tests containment alone, so the fitting method may change as long as no point is left outside.
  for (int i = 0; i < 4; ++i) {
    const float* p = many + 3 * i;
    const double d = std::sqrt(std::pow(p[0] - s.center()[0], 2) + std::pow(p[1] - s.center()[1], 2) +
                               std::pow(p[2] - s.center()[2], 2));
    EXPECT_LE(d, s.radius() + 1e-5) << i;
  }

  // fitPoints also clears an unbounded sphere.
  s.setUnbounded();
  s.fitPoints(two, 2);
  expectSphere(s, 1, 0, 0, 1);
}

TEST(VrmlBSphereTest, ExtendBySphere) {
  VrmlBSphere empty;
  // An empty sphere takes over the other one unchanged; its centre and -1 radius must not enter
  // the sum.
  empty.extend(sphere(1, 2, 3, 4));
  expectSphere(empty, 1, 2, 3, 4);

  VrmlBSphere unit = sphere(0, 0, 0, 1);
  // The centres coincide, so there is no direction between them to move along.
  unit.extend(sphere(0, 0, 0, 3));
  expectSphere(unit, 0, 0, 0, 3);

  VrmlBSphere big = sphere(0, 0, 0, 5);
  big.extend(sphere(1, 0, 0, 1));  // inside
  expectSphere(big, 0, 0, 0, 5);

  VrmlBSphere small = sphere(1, 0, 0, 1);
  small.extend(sphere(0, 0, 0, 5));  // swallowed
  expectSphere(small, 0, 0, 0, 5);

  VrmlBSphere a = sphere(0, 0, 0, 1);
  // Together they span x from -1 to 5, hence centre 2 and radius 3.
  a.extend(sphere(4, 0, 0, 1));
  expectSphere(a, 2, 0, 0, 3);

  VrmlBSphere e;
  VrmlBSphere b = sphere(0, 0, 0, 1);
  b.extend(e);
  expectSphere(b, 0, 0, 0, 1);
}

TEST(VrmlBSphereTest, ExtendByPoint) {
  VrmlBSphere s = sphere(0, 0, 0, 1);
  const float inside[3] = {0.5f, 0, 0};
  s.extend(inside);
  expectSphere(s, 0, 0, 0, 1);
  const float far[3] = {3, 0, 0};
  // The far side stays at x = -1 and the near side moves to 3, giving centre 1 and radius 2.
  s.extend(far);
  expectSphere(s, 1, 0, 0, 2);
}

TEST(VrmlBSphereTest, UnboundedIsSticky) {
  VrmlBSphere s = sphere(0, 0, 0, 1);
  VrmlBSphere u;
  u.setUnbounded();
  s.extend(u);
  EXPECT_TRUE(s.isUnbounded());
  EXPECT_EQ(s.radius(), FLT_MAX);

  const float p[3] = {1e6f, 0, 0};
  s.extend(p);
  s.extend(sphere(5, 5, 5, 1));
  // The cast picks the overload that takes the base class, which must respect the unbounded state
  // as well.
  s.extend(static_cast<const VrmlBVolume&>(sphere(5, 5, 5, 1)));
  double m[16];
  const float t[3] = {1, 2, 3};
  mat4dTranslation(m, t);
  s.applyMatrix(m);
  s.applyUniformMatrix(m);
  EXPECT_TRUE(s.isUnbounded());
  // The translation by 1 in x would show here if a matrix moved the centre of an unbounded sphere.
  EXPECT_EQ(s.center()[0], 0);
}

TEST(VrmlBSphereTest, ExtendThroughTheInterface) {
  VrmlBSphere s;
  // Binding the temporary to a const reference keeps it alive until the test ends.
  const VrmlBVolume& other = sphere(1, 1, 1, 2);
  s.extend(other);
  expectSphere(s, 1, 1, 1, 2);
}

TEST(VrmlBSphereTest, Matrices) {
  double m[16];
  const float two[3] = {2, 2, 2};
  mat4dScaling(m, two);
  VrmlBSphere s = sphere(1, 0, 0, 1);
  s.applyMatrix(m);
  expectSphere(s, 2, 0, 0, 2);
  s = sphere(1, 0, 0, 1);
  // Under a uniform scale both methods have to agree.
  s.applyUniformMatrix(m);
  expectSphere(s, 2, 0, 0, 2);

  const float t[3] = {0, 5, 0};
  mat4dTranslation(m, t);
  s = sphere(1, 0, 0, 1);
  s.applyMatrix(m);
  expectSphere(s, 1, 5, 0, 1);

  // A non-uniform scale rotated about z: p' = M p stretches x by 3, so the
  // radius must grow by 3 whichever way the rotation reads the rows.
  double scale[16], rot[16];
  const float sv[3] = {3, 1, 1};
  const float axisAngle[4] = {0, 0, 1, 0.5f};
  mat4dScaling(scale, sv);
  mat4dRotation(rot, axisAngle);
  mat4dMultiply(m, rot, scale);
  s = sphere(0, 0, 0, 1);
  s.applyMatrix(m);
  EXPECT_NEAR(s.radius(), 3.0f, 1e-5);

  VrmlBSphere empty;
  // The -1 radius is a marker, so it must not be scaled like a length.
  empty.applyMatrix(m);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(VrmlViewVolumeTest, Defaults) {
  VrmlViewVolume v;
  EXPECT_EQ(v.fovy(), -1.0f);
  EXPECT_EQ(v.fovx(), -1.0f);
  EXPECT_EQ(v.near(), -1.0);
  EXPECT_EQ(v.far(), -1.0);
}

TEST(VrmlViewVolumeTest, PlanesPointInwards) {
  VrmlViewVolume v(90.0f, 2.0f, 1.0, 100.0);
  EXPECT_NEAR(v.fovy(), 3.14159265 / 2, 1e-6);
  // The vertical half angle is 45 degrees with tangent 1; the aspect ratio of 2 doubles that
  // tangent, not the angle.
  EXPECT_NEAR(v.fovx(), 2 * std::atan(2.0), 1e-6);
  const float inside[3] = {0, 0, -10};
  for (int i = 0; i < 4; ++i) {
    const float* p = v.plane(i);
    EXPECT_NEAR(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1.0, 1e-6) << i;
    // A zero offset means the four side planes pass through the eye at the origin.
    EXPECT_EQ(p[3], 0.0f);
    EXPECT_GT(p[0] * inside[0] + p[1] * inside[1] + p[2] * inside[2], 0) << i;
  }
  // 90 degrees vertical: the top plane is at 45 degrees.
  EXPECT_NEAR(v.plane(VrmlViewVolume::kTop)[1], -std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(v.plane(VrmlViewVolume::kBottom)[1], std::sqrt(0.5), 1e-6);
  EXPECT_GT(v.plane(VrmlViewVolume::kLeft)[0], 0);
  EXPECT_LT(v.plane(VrmlViewVolume::kRight)[0], 0);
}

TEST(VrmlViewVolumeTest, Classify) {
  const VrmlViewVolume v(90.0f, 1.0f, 1.0, 100.0);
  // With 45 degree half angles the volume is as wide to each side as it is deep. At z = -10 the
  // left edge is x = -10, so a centre there lies on the plane and gives 0, while y = 50 is about
  // 28 units outside the top plane.
  const struct {
    const char* what;
    float x, y, z, r;
    int expected;
  } kCases[] = {
      {"ahead, small", 0, 0, -10, 1, 1},
      {"straddles near", 0, 0, -1, 0.5f, 0},
      {"behind the eye", 0, 0, 10, 1, -1},
      {"beyond far", 0, 0, -200, 1, -1},
      {"straddles far", 0, 0, -100, 2, 0},
      {"far left", -100, 0, -10, 1, -1},
      {"on the left edge", -10, 0, -10, 1, 0},
      {"above", 0, 50, -10, 1, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sphere(c.x, c.y, c.z, c.r).classifyAgainst(v), c.expected);
  }
  VrmlBSphere empty, unbounded;
  unbounded.setUnbounded();
  EXPECT_EQ(empty.classifyAgainst(v), 0);
  EXPECT_EQ(unbounded.classifyAgainst(v), 0);
}

TEST(VrmlRenderStateTest, CarriesItsValues) {
  const double m[16] = {1};
  VrmlRenderState s(1, m);
  EXPECT_EQ(s.cullFlag(), 1);
  // Compares addresses: the state keeps the caller's pointer, so the matrix has to outlive it.
  EXPECT_EQ(s.modelview(), m);
  EXPECT_FALSE(s.drawBSpheres());
  VrmlRenderState copy = s;
  copy.setCullFlag(-1);
  copy.setModelview(nullptr);
  EXPECT_EQ(s.cullFlag(), 1);
  EXPECT_EQ(copy.cullFlag(), -1);
  EXPECT_EQ(copy.modelview(), nullptr);
}

TEST(VrmlBSphereTest, PrintDebug) {
  testing::internal::CaptureStdout();
  sphere(1, 2, 3, 0).printDebug();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(1,2,3):0");
}
}  // namespace
