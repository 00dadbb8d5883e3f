#include "vrml/nodes/interpolators/VrmlInterpolation.h"

#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Rotations with a shorter axis name no direction.
constexpr double kMinAxisLength = 1e-8;
// Normals closer than this to parallel or opposite have no usable arc.
constexpr double kArcTolerance = 1e-7;

}  // namespace

VrmlKeySpan vrmlFindKeySpan(const VrmlMFFloat& key, float f) noexcept {
  VrmlKeySpan span;
  const int n = key.size();
  if (n <= 0) return span;
  if (f < key.element(0)) {
    span.kind = VrmlKeySpan::Kind::Keyframe;
    span.index = 0;
    return span;
  }
  if (f > key.element(n - 1)) {
    span.kind = VrmlKeySpan::Kind::Keyframe;
    span.index = n - 1;
    return span;
  }
  if (n == 1) {
    span.kind = VrmlKeySpan::Kind::Keyframe;
    span.index = 0;
    return span;
  }
  const float* k = key.get();
  for (int i = 0; i + 1 < n; ++i) {
    if (!(k[i] <= f && f <= k[i + 1])) continue;
    // In double, so that keys far apart (near the ends of the float range)
    // do not make the width infinite; infinite keys can still give inf/inf.
    const double width = double(k[i + 1]) - k[i];
    float t = width > 0.0 ? float((double(f) - k[i]) / width) : 1.0f;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    span.kind = VrmlKeySpan::Kind::Between;
    span.index = i;
    span.t = t;
    return span;
  }
  return span;
}

const VrmlSFFloat* vrmlInterpolatorFraction(VrmlNode& node, double time, const char* eventInName,
                                            const VrmlField* value) {
  if (!eventInName || std::strcmp(eventInName, "set_fraction") != 0) {
    node.VrmlNode::eventIn(time, eventInName, value);
    // New keys must not make the groups above the node look changed.
    node.clearChanged();
    return nullptr;
  }
  if (value && value->typeCode() == VrmlField::SFFLOAT) return static_cast<const VrmlSFFloat*>(value);
  const VrmlNodeTypeDecl* t = node.typeDecl();
  activeSystem->reportError("Invalid type for %s eventIn %s (expected SFFloat).\n",
                            t ? t->name() : "", eventInName);
  return nullptr;
}

bool vrmlInterpolateElement(const VrmlKeySpan& span, const VrmlMultiFloatField& keyValue,
                            VrmlKeyBlend blend, float* out) {
  if (!span.fits(keyValue.size())) return false;
  const std::size_t width = std::size_t(keyValue.width());
  const float* a = keyValue.get() + std::size_t(span.index) * width;
  if (span.kind == VrmlKeySpan::Kind::Between)
    blend(a, a + width, span.t, out);
  else
    std::copy(a, a + width, out);
  return true;
}

void vrmlSetFloats(VrmlSFFloat& value, const float* v) noexcept { value.setValue(v[0]); }
void vrmlSetFloats(VrmlSFColor& value, const float* v) noexcept { value.setValue(v[0], v[1], v[2]); }
void vrmlSetFloats(VrmlSFVec3f& value, const float* v) noexcept { value.setValue(v[0], v[1], v[2]); }
void vrmlSetFloats(VrmlSFRotation& value, const float* v) noexcept { value.setValue(v[0], v[1], v[2], v[3]); }

void vrmlInterpolateRuns(const VrmlKeySpan& span, int keyCount, const VrmlMFVec3f& keyValue,
                         VrmlKeyBlend blendVector, VrmlMFVec3f& value) {
  if (!span.fits(keyCount)) return;  // also keeps keyCount above 0
  const int m = keyValue.size() / keyCount;
  if (m == 0) {
    value.setValue(0, nullptr);
    return;
  }
  const std::size_t run = std::size_t(m) * 3;
  const float* a = keyValue.get() + std::size_t(span.index) * run;
  if (span.kind == VrmlKeySpan::Kind::Keyframe) {
    value.setValue(m, a);
    return;
  }
  const float* b = a + run;
  value.setValue(m, nullptr);  // a block of its own, written in place
  float* out = value.writableValues();
  for (std::size_t j = 0; j < run; j += 3) blendVector(a + j, b + j, span.t, out + j);
}

void vrmlLerpFloats(const float* a, const float* b, float t, float* out, std::size_t n) noexcept {
  for (std::size_t c = 0; c < n; ++c) out[c] = float(double(a[c]) + (double(b[c]) - double(a[c])) * t);
}

void vrmlLerpColor(const float* a, const float* b, float t, float* out) {
  float ha, sa, va, hb, sb, vb;
  VrmlSFColor::convertRgbToHsv(a[0], a[1], a[2], ha, sa, va);
  VrmlSFColor::convertRgbToHsv(b[0], b[1], b[2], hb, sb, vb);
  double h0 = ha, h1 = hb;
  if (std::fabs(h0 - h1) > 180.0) {
    if (h0 < h1)
      h0 += 360.0;
    else
      h1 += 360.0;
  }
  double h = h0 + (h1 - h0) * t;
  if (h >= 360.0)
    h -= 360.0;
  else if (h < 0.0)
    h += 360.0;
  const double s = double(sa) + (double(sb) - double(sa)) * t;
  const double v = double(va) + (double(vb) - double(va)) * t;
  VrmlSFColor::convertHsvToRgb(h, s, v, out[0], out[1], out[2]);
}

namespace {

bool hasAxis(const float* r) noexcept {
  const double len = std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]);
  return len >= kMinAxisLength;  // false for a NaN axis as well
}

}  // namespace

void vrmlLerpRotation(const float* a, const float* b, float t, float* out) {
  double ra[4] = {a[0], a[1], a[2], a[3]};
  double rb[4] = {b[0], b[1], b[2], b[3]};
  const bool axisA = hasAxis(a), axisB = hasAxis(b);
  if (!axisA && !axisB) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = 1.0f;
    out[3] = 0.0f;
    return;
  }
  // An identity keyframe turns about the other keyframe's axis by nothing.
  if (!axisA) ra[0] = rb[0], ra[1] = rb[1], ra[2] = rb[2], ra[3] = 0.0;
  if (!axisB) rb[0] = ra[0], rb[1] = ra[1], rb[2] = ra[2], rb[3] = 0.0;

  // (-axis, -angle) is the same turn; taking it keeps the axis blend from
  // passing through zero.
  if (ra[0] * rb[0] + ra[1] * rb[1] + ra[2] * rb[2] < 0.0)
    for (double& c : rb) c = -c;
  for (int c = 0; c < 3; ++c) out[c] = float(ra[c] + (rb[c] - ra[c]) * t);

  double a0 = ra[3], a1 = rb[3];
  if (std::fabs(a0 - a1) > kPi) {
    if (a0 < a1)
      a0 += kTwoPi;
    else
      a1 += kTwoPi;
  }
  double angle = a0 + (a1 - a0) * t;
  if (angle >= kTwoPi)
    angle -= kTwoPi;
  else if (angle < 0.0)
    angle += kTwoPi;
  out[3] = float(angle);
}

void vrmlLerpNormal(const float* a, const float* b, float t, float* out) {
  const double d = double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
  double wa = 1.0 - t, wb = t;
  // Outside the two tolerances d lies within (-1, 1) (normals that are not
  // of unit length fall into the linear case above 1 and below -1), so acos
  // sees a valid argument and sin(theta) is well away from zero.
  if (d + 1.0 > kArcTolerance && 1.0 - d > kArcTolerance) {
    const double theta = std::acos(d);
    const double s = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  for (int c = 0; c < 3; ++c) out[c] = float(wa * a[c] + wb * b[c]);
}
