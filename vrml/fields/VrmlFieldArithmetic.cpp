// The value operations of the vector, rotation and colour fields (the script
// methods of the same names, colour interpolation, sphere-sensor rotation).
// Arithmetic is done in double precision; results are stored as floats.

#include "vrml/fields/VrmlSingleFloatField.h"

#include <cmath>

namespace {
// A vector no longer than this counts as zero and has no direction to normalise.
constexpr double kZeroLength = 1e-7;
constexpr double kQuatZero = 1e-8;
}  // namespace

// ---- SFVec2f ----

VrmlSFVec2f VrmlSFVec2f::add(const VrmlSFVec2f& o) const noexcept {
  // The cast on the left operand promotes the other one too, so the sum is formed in double and
  // rounded to float just once. The other component-wise operations here do the same.
  return VrmlSFVec2f(float(double(x()) + o.x()), float(double(y()) + o.y()));
}
VrmlSFVec2f VrmlSFVec2f::subtract(const VrmlSFVec2f& o) const noexcept {
  return VrmlSFVec2f(float(double(x()) - o.x()), float(double(y()) - o.y()));
}
VrmlSFVec2f VrmlSFVec2f::multiply(float s) const noexcept {
  return VrmlSFVec2f(float(double(x()) * s), float(double(y()) * s));
}
VrmlSFVec2f VrmlSFVec2f::divide(float s) const noexcept {
  // The reciprocal is taken once in double and shared by the components. A zero s is not refused:
  // k becomes infinite, so nonzero components come out infinite and zero ones NaN.
  const double k = 1.0 / double(s);
  return VrmlSFVec2f(float(x() * k), float(y() * k));
}
VrmlSFVec2f VrmlSFVec2f::negate() const noexcept { return VrmlSFVec2f(-x(), -y()); }
double VrmlSFVec2f::length() const noexcept {
  const double a = x(), b = y();
  return std::sqrt(a * a + b * b);
}
VrmlSFVec2f VrmlSFVec2f::normalize() const noexcept {
  const double len = length();
  // A vector this short is returned unchanged rather than scaled up from noise or divided by zero.
  if (len <= kZeroLength) return *this;
  const double k = 1.0 / len;
  return VrmlSFVec2f(float(x() * k), float(y() * k));
}

// ---- SFVec3f ----

VrmlSFVec3f VrmlSFVec3f::add(const VrmlSFVec3f& o) const noexcept {
  return VrmlSFVec3f(float(double(x()) + o.x()), float(double(y()) + o.y()), float(double(z()) + o.z()));
}
VrmlSFVec3f VrmlSFVec3f::subtract(const VrmlSFVec3f& o) const noexcept {
  return VrmlSFVec3f(float(double(x()) - o.x()), float(double(y()) - o.y()), float(double(z()) - o.z()));
}
VrmlSFVec3f VrmlSFVec3f::multiply(float s) const noexcept {
  return VrmlSFVec3f(float(double(x()) * s), float(double(y()) * s), float(double(z()) * s));
}
VrmlSFVec3f VrmlSFVec3f::divide(float s) const noexcept {
  const double k = 1.0 / double(s);
  return VrmlSFVec3f(float(x() * k), float(y() * k), float(z() * k));
}
VrmlSFVec3f VrmlSFVec3f::negate() const noexcept { return VrmlSFVec3f(-x(), -y(), -z()); }
double VrmlSFVec3f::length() const noexcept {
  const double a = x(), b = y(), c = z();
  const double len = std::sqrt(a * a + b * b + c * c);
  // Unlike the SFVec2f version, tiny lengths are reported as exactly 0; normalize relies on this
  // value and hands such vectors back as they are.
  return std::fabs(len) <= kZeroLength ? 0.0 : len;
}
VrmlSFVec3f VrmlSFVec3f::normalize() const noexcept {
  const double len = length();
  if (len <= kZeroLength) return *this;
  const double k = 1.0 / len;
  return VrmlSFVec3f(float(x() * k), float(y() * k), float(z() * k));
}
double VrmlSFVec3f::dot(const VrmlSFVec3f& o) const noexcept {
  return double(x()) * o.x() + double(y()) * o.y() + double(z()) * o.z();
}
VrmlSFVec3f VrmlSFVec3f::cross(const VrmlSFVec3f& o) const noexcept {
  // The product of two floats is exact in double, so rounding starts only at the subtractions. The
  // order is right-handed: (1,0,0) cross (0,1,0) gives (0,0,1).
  const double ax = x(), ay = y(), az = z(), bx = o.x(), by = o.y(), bz = o.z();
  return VrmlSFVec3f(float(ay * bz - az * by), float(az * bx - ax * bz), float(ax * by - ay * bx));
}

// ---- SFRotation ----

VrmlSFRotation VrmlSFRotation::inverse() const noexcept { return VrmlSFRotation(x(), y(), z(), -angle()); }

// Writes the vector part to q[0] to q[2] and the scalar part to q[3]; the quaternion code below
// depends on this order.
void VrmlSFRotation::toQuaternion(double q[4]) const noexcept {
  const double ax = x(), ay = y(), az = z();
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  // Dividing by a vanishing axis length would give NaNs everywhere; without
  // an axis the rotation turns nothing.
  if (len < kQuatZero) {
    q[0] = q[1] = q[2] = 0.0;
    q[3] = 1.0;
    return;
  }
  const double half = angle() / 2.0;
  // Dividing by len here normalises the axis in the same step, so the stored axis need not have
  // unit length. Axis (0,0,2) with angle pi gives k = 1/2 and q = (0,0,1,0).
  const double k = std::sin(half) / len;
  q[0] = ax * k;
  q[1] = ay * k;
  q[2] = az * k;
  q[3] = std::cos(half);
}

void VrmlSFRotation::setFromQuaternion(const double q[4]) noexcept {
  const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  // With no vector part there is no axis to recover, so a fixed y axis with angle 0 stands for "no
  // turn".
  if (n < kQuatZero) {
    setValue(0.0f, 1.0f, 0.0f, 0.0f);
    return;
  }
  // Dividing by n gives a unit axis, and atan2 looks only at the ratio of its arguments, so q need
  // not be normalised. For (0, 0, 0.7071, 0.7071) the axis is z and the angle 2 × atan2(0.7071,
  // 0.7071), about 1.5708.
  setValue(float(q[0] / n), float(q[1] / n), float(q[2] / n), float(2.0 * std::atan2(n, q[3])));
}

VrmlSFRotation VrmlSFRotation::multiply(const VrmlSFRotation& o) const noexcept {
  double a[4], b[4];
  toQuaternion(a);
  o.toQuaternion(b);
  const double x1 = a[0], y1 = a[1], z1 = a[2], w1 = a[3];
  const double x2 = b[0], y2 = b[1], z2 = b[2], w2 = b[3];
  // Hamilton product a × b, which does not commute: applied to a vector, o's turn comes first and
  // this one second. Two quarter turns about z give z = 0.5 + 0.5 = 1 and w = 0.5 - 0.5 = 0, hence
  // a half turn.
  const double q[4] = {
      w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
      w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
      w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2,
      w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2,
  };
  VrmlSFRotation r;
  r.setFromQuaternion(q);
  return r;
}

VrmlSFRotation VrmlSFRotation::slerp(const VrmlSFRotation& dest, float t) const noexcept {
  double q1[4], q2[4];
  toQuaternion(q1);
  dest.toQuaternion(q2);
  double c = q1[0] * q2[0] + q1[1] * q2[1] + q1[2] * q2[2] + q1[3] * q2[3];
  // q and -q describe the same rotation; flipping one end when the dot product is negative makes
  // the path take the shorter arc.
  if (c < 0.0) {
    c = -c;
    for (double& v : q2) v = -v;
  }
  double k1, k2;
  // For nearly equal ends sin(omega) approaches 0 and the division would break down, so plain
  // linear weights take over. This branch also catches a c that rounding has pushed above 1, where
  // acos would give NaN.
  if (1.0 - c > 1e-7) {
    const double omega = std::acos(c), s = std::sin(omega);
    k1 = std::sin((1.0 - t) * omega) / s;
    k2 = std::sin(t * omega) / s;
  } else {
    k1 = 1.0 - t;
    k2 = t;
  }
  const double q[4] = {k1 * q1[0] + k2 * q2[0], k1 * q1[1] + k2 * q2[1], k1 * q1[2] + k2 * q2[2],
                       k1 * q1[3] + k2 * q2[3]};
  VrmlSFRotation r;
  r.setFromQuaternion(q);
  return r;
}

// ---- SFColor ----

void VrmlSFColor::convertHsvToRgb(double h, double s, double v, float& r, float& g, float& b) noexcept {
  // Without saturation the result is a grey of brightness v and the hue does not matter.
  if (s == 0.0) {
    r = g = b = float(v);
    return;
  }
  // Hue is in degrees; 360 becomes 0, the same red.
  if (h >= 360.0) h -= 360.0;
  const double hh = h / 60.0;
  const double fi = std::floor(hh);
  const double f = hh - fi;
  // Within a 60 degree sector one channel is v, one is p, and the third falls (q) or rises (t)
  // with f. Hue 90 with s = v = 1 gives hh = 1.5, sector 1, f = 0.5 and the colour (0.5, 1, 0).
  const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  // fi may be far out of int range for absurd hues; only 1 ... 5 matter.
  const int i = (fi >= 1.0 && fi <= 5.0) ? int(fi) : 0;
  double rr, gg, bb;
  switch (i) {
    case 1: rr = q, gg = v, bb = p; break;
    case 2: rr = p, gg = v, bb = t; break;
    case 3: rr = p, gg = q, bb = v; break;
    case 4: rr = t, gg = p, bb = v; break;
    case 5: rr = v, gg = p, bb = q; break;
    default: rr = v, gg = t, bb = p; break;
  }
  r = float(rr);
  g = float(gg);
  b = float(bb);
}

void VrmlSFColor::convertRgbToHsv(double r, double g, double b, float& h, float& s, float& v) noexcept {
  const double mx = std::fmax(r, std::fmax(g, b));
  const double mn = std::fmin(r, std::fmin(g, b));
  // The test on mx keeps black from dividing by zero.
  const double ss = mx <= 0.0 ? 0.0 : (mx - mn) / mx;
  double hh = 0.0;
  // A grey has no hue and keeps 0; a nonzero ss also guarantees that d below is not 0.
  if (ss != 0.0) {
    const double d = mx - mn;
    const double rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
    // The largest channel picks the base sector, and the other two shift the hue to either side of
    // it. (0.5, 1, 0) gives 2 + 0.5 - 1 = 1.5, so 90 degrees.
    if (r == mx)
      hh = bc - gc;
    else if (g == mx)
      hh = 2.0 + rc - bc;
    else
      hh = 4.0 + gc - rc;
    hh *= 60.0;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, so -30, which wraps to 330.
    if (hh < 0.0) hh += 360.0;
  }
  h = float(hh);
  s = float(ss);
  v = float(mx);
}

void VrmlSFColor::setHSV(float h, float s, float v) noexcept {
  convertHsvToRgb(h, s, v, values_[0], values_[1], values_[2]);
}

void VrmlSFColor::getHSV(float& h, float& s, float& v) const noexcept {
  convertRgbToHsv(values_[0], values_[1], values_[2], h, s, v);
}
