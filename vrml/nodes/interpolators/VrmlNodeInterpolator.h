#ifndef LM_VRML_NODES_VRMLNODEINTERPOLATOR_H
#define LM_VRML_NODES_VRMLNODEINTERPOLATOR_H

#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"

#include <type_traits>

// What the six interpolators are: a fraction arriving at set_fraction picks
// a span of the keys, the span's keyframes of keyValue are blended, and the
// result is sent as value_changed, also when it did not change (a fraction
// of another type is reported and sends nothing). Other events take the
// generic path, which leaves the node unchanged for drawing: an
// interpolator draws nothing.
//
// A class names its type (Self::kTypeName), the class of its keyframe list
// and of its value, and the blend of two keyframe values. A keyframe is one
// keyValue element, or for a list value (Coordinate, Normal) a run of
// keyValue / keys vectors, blended vector by vector.
//
// Interface: eventIn SFFloat set_fraction, exposedField MFFloat key,
// exposedField keyValue, eventOut value_changed, reached by their exact
// names (value for the eventOut); key and keyValue have the types' own
// defaults. Copies share the key and keyValue blocks.
template <class Self, class KeyValues, class Value, VrmlKeyBlend Blend>
class VrmlNodeInterpolator : public VrmlNodeClass<Self, VrmlNodeChild> {
public:
  static const VrmlFieldTable& fieldTable() {
    using I = VrmlNodeInterpolator;
    static const VrmlFieldTable table(Self::kTypeName, {
        vrmlEventIn("set_fraction", VrmlField::SFFLOAT),
        vrmlExposedField<&I::key_>("key"),
        vrmlExposedField<&I::keyValue_>("keyValue"),
        vrmlEventOut<&I::value_>("value_changed"),
    });
    return table;
  }

  void eventIn(double time, const char* eventInName, const VrmlField* value) override {
    const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
    if (!fraction) return;
    const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
    if constexpr (std::is_same_v<Value, VrmlMFVec3f>) {
      vrmlInterpolateRuns(span, key_.size(), keyValue_, Blend, value_);
    } else {
      // A keyValue shorter than the keys need leaves the value as it was.
      float v[4];
      if (vrmlInterpolateElement(span, keyValue_, Blend, v)) vrmlSetFloats(value_, v);
    }
    this->eventOut(time, "value_changed", &value_);
  }

  // The field values (and the value of the eventOut).
  const VrmlMFFloat& key() const noexcept { return key_; }
  const KeyValues& keyValue() const noexcept { return keyValue_; }
  const Value& value() const noexcept { return value_; }

protected:
  explicit VrmlNodeInterpolator(VrmlScene* scene) : VrmlNodeClass<Self, VrmlNodeChild>(scene) {}
  VrmlNodeInterpolator(const VrmlNodeInterpolator&) = default;

private:
  VrmlMFFloat key_;
  KeyValues keyValue_;
  Value value_;
};

#endif
