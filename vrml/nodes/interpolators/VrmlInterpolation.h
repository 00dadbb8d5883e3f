#ifndef LM_VRML_NODES_VRMLINTERPOLATION_H
#define LM_VRML_NODES_VRMLINTERPOLATION_H

// What the six interpolator nodes share: finding where a fraction falls
// among the keys, and blending two keyframe values of each kind.
//
// Keys and key values come from files and from remote clients, so nothing
// here trusts their lengths: the key search answers keyframe indices only,
// and the two interpolate functions check them against keyValue before
// reading.

#include <cstddef>

class VrmlField;
class VrmlMFFloat;
class VrmlMFVec3f;
class VrmlMultiFloatField;
class VrmlNode;
class VrmlSFColor;
class VrmlSFFloat;
class VrmlSFRotation;
class VrmlSFVec3f;

// Where a fraction falls among the keys.
struct VrmlKeySpan {
  enum class Kind {
    None,      // no key, or no interval holds the fraction: the value stays
    Keyframe,  // exactly keyframe `index`
    Between,   // between keyframes `index` and `index` + 1, at t
  };
  Kind kind = Kind::None;
  int index = 0;
  float t = 0.0f;  // 0 ... 1, Between only

  // The last keyframe index the span reads; -1 for None.
  int lastKeyframe() const noexcept {
    return kind == Kind::None ? -1 : kind == Kind::Keyframe ? index : index + 1;
  }
  // Whether every keyframe the span reads is among the first `keyframes`.
  bool fits(int keyframes) const noexcept { return kind != Kind::None && lastKeyframe() < keyframes; }
};

// The span of fraction f for keys k[0 .. n-1]:
//  - f below the first key: keyframe 0; above the last key: keyframe n-1;
//  - a single key: keyframe 0;
//  - otherwise the first i with k[i] <= f <= k[i+1], t = (f - k[i]) / (k[i+1] - k[i])
//    (worked out in double, kept as a float).
//    An interval of zero width gives t = 1 (the later keyframe, which is
//    also what the fraction meets just above it); t is kept within 0 ... 1.
//  - None for an empty key list, and when no interval holds f (a fraction,
//    or a key on the way, that is not a number).
VrmlKeySpan vrmlFindKeySpan(const VrmlMFFloat& key, float f) noexcept;

// The start of an interpolator's eventIn. An event other than exactly
// "set_fraction" takes the generic path (set_key, set_keyValue and their
// eventOuts), after which the node's changed flag is cleared: an
// interpolator draws nothing. A fraction of another type (or none) is
// reported as "Invalid type for Type eventIn name (expected SFFloat).\n".
// Answers the fraction to interpolate, or null when nothing more is to be
// done (nothing is to be sent either).
const VrmlSFFloat* vrmlInterpolatorFraction(VrmlNode& node, double time, const char* eventInName,
                                            const VrmlField* value);

// Blends keyframe values a and b at t into out (which may not alias them).
using VrmlKeyBlend = void (*)(const float* a, const float* b, float t, float* out);

// Interpolators whose keyframe i is keyValue element i (Color, Orientation,
// Position, Scalar): out (keyValue.width() floats) takes the keyframe or the
// blend the span names. False, out untouched, when the span is None or needs
// a keyframe past the end of keyValue.
bool vrmlInterpolateElement(const VrmlKeySpan& span, const VrmlMultiFloatField& keyValue,
                            VrmlKeyBlend blend, float* out);

// The floats of an interpolated keyframe value (as many as the field has)
// stored into the value field.
void vrmlSetFloats(VrmlSFFloat& value, const float* v) noexcept;
void vrmlSetFloats(VrmlSFColor& value, const float* v) noexcept;
void vrmlSetFloats(VrmlSFVec3f& value, const float* v) noexcept;
void vrmlSetFloats(VrmlSFRotation& value, const float* v) noexcept;

// Interpolators whose keyframes are runs of m = keyValue / keys vectors
// (Coordinate, Normal; whole numbers): value becomes keyframe or blend, m
// vectors, blended vector by vector. With fewer vectors than keys, m = 0 and
// value becomes empty. A None span leaves value as it was. n × m never
// exceeds the keyValue's length, so no run reaches past it.
void vrmlInterpolateRuns(const VrmlKeySpan& span, int keyCount, const VrmlMFVec3f& keyValue,
                         VrmlKeyBlend blendVector, VrmlMFVec3f& value);

// ---- Blends of keyframe values a and b at t (out may not alias a or b) ----

// a + (b - a) t for each of n floats, in double precision.
void vrmlLerpFloats(const float* a, const float* b, float t, float* out, std::size_t n) noexcept;
template <int N>
void vrmlLerp(const float* a, const float* b, float t, float* out) {
  vrmlLerpFloats(a, b, t, out, N);
}

// Colours (3 floats) blend through hue, saturation and value, the hue the short way
// round the circle (350 to 10 passes 0, not 180).
void vrmlLerpColor(const float* a, const float* b, float t, float* out);

// Rotations (4 floats): axis and angle each blend linearly after b is turned onto a's side (both
// negated when the axes point apart); the axis is not renormalised and the
// angle takes the short way, then is brought into 0 ... 2 pi once.
// A keyframe whose axis is shorter than 1e-8 is the identity: it blends as
// the other keyframe's axis at angle 0, so the turn grows from nothing
// instead of jumping; two such keyframes give 0 0 1 0.
void vrmlLerpRotation(const float* a, const float* b, float t, float* out);

// Spherical blend of two normals (3 floats) as stored (not normalised first; the result
// is not normalised either); parallel and opposite normals blend linearly.
void vrmlLerpNormal(const float* a, const float* b, float t, float* out);

#endif
