#ifndef LM_VRML_NODES_VRMLINTERPOLATION_H
#define LM_VRML_NODES_VRMLINTERPOLATION_H

// What the six interpolator nodes share: finding where a fraction falls
// among the keys, and blending two keyframe values of each kind.
//
// Keys and key values come from files and from remote clients, so nothing
// here trusts their lengths: the key search answers keyframe indices only,
// and each node checks them against its own keyValue before reading.

class VrmlField;
class VrmlMFFloat;
class VrmlNode;
class VrmlSFFloat;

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
//  - None for an empty key list, for keys out of order that leave f in no
//    interval, and for a fraction that is not a number.
VrmlKeySpan vrmlFindKeySpan(const VrmlMFFloat& key, float f) noexcept;

// Whether the event is an interpolator's set_fraction (exact name).
bool vrmlIsFractionEvent(const char* eventInName) noexcept;

// The fraction an event carries, or null after reporting
// "Invalid type for Type eventIn name (expected SFFloat).\n" for a value of
// another type (or none).
const VrmlSFFloat* vrmlFractionValue(const VrmlNode& node, const char* eventInName,
                                     const VrmlField* value);

// ---- Blends of keyframe values a and b at t (out may not alias a or b) ----

// a + (b - a) t for each of n floats, in double precision.
void vrmlLerpFloats(const float* a, const float* b, float t, float* out, int n) noexcept;

// Colours blend through hue, saturation and value, the hue the short way
// round the circle (350 to 10 passes 0, not 180).
void vrmlLerpColor(const float a[3], const float b[3], float t, float out[3]) noexcept;

// Axis and angle each blend linearly after b is turned onto a's side (both
// negated when the axes point apart); the axis is not renormalised and the
// angle takes the short way, then is brought into 0 ... 2 pi once.
// A keyframe whose axis is shorter than 1e-8 is the identity: it blends as
// the other keyframe's axis at angle 0, so the turn grows from nothing
// instead of jumping; two such keyframes give 0 0 1 0.
void vrmlLerpRotation(const float a[4], const float b[4], float t, float out[4]) noexcept;

// Spherical blend of two normals as stored (not normalised first; the result
// is not normalised either); parallel and opposite normals blend linearly.
void vrmlLerpNormal(const float a[3], const float b[3], float t, float out[3]) noexcept;

#endif
