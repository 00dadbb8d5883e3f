#include "vrml/scene/VrmlSceneRecord.h"

#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/interpolators/VrmlNodeColorInt.h"
#include "vrml/nodes/interpolators/VrmlNodeOrientationInt.h"
#include "vrml/nodes/interpolators/VrmlNodePositionInt.h"
#include "vrml/nodes/interpolators/VrmlNodeScalarInt.h"
#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <ostream>

namespace {

// The longest recorded key that names its interpolator.
constexpr std::size_t kMaxNameKey = 512;

// A node made only to be written, with the one reference that frees it.
class WrittenNode {
public:
  explicit WrittenNode(VrmlNode* node, const std::string& name) : node_(node) {
    node_->retain();
    node_->assignDefName(name.c_str(), nullptr);
  }
  ~WrittenNode() { node_->release(); }
  WrittenNode(const WrittenNode&) = delete;
  WrittenNode& operator=(const WrittenNode&) = delete;

  void set(const char* field, const VrmlField& value) { node_->assignField(field, &value); }
  void write(std::ostream& os) const {
    node_->printNode(os, 0);
    os << '\n';
  }

private:
  VrmlNode* node_;
};

// The interpolator of a replayed type, without a world, so it joins no list.
template <class Interpolator>
VrmlNode* makeInterpolator() {
  return new Interpolator;
}

// The keyValue list of a replayed type from the samples' floats.
template <class List>
std::unique_ptr<VrmlField> makeKeyValues(const std::vector<float>& floats) {
  auto list = std::make_unique<List>();
  list->setValue(static_cast<int>(floats.size()) / list->width(), floats.data());
  return list;
}

// How the values of one field type are replayed: the interpolator, its
// keyValue list, and for types no interpolator gives, the converter Script
// that turns the interpolated float back into the field's type.
struct Replay {
  VrmlFieldTypeCode type;
  VrmlNode* (*interpolator)();
  std::unique_ptr<VrmlField> (*keyValues)(const std::vector<float>& floats);
  const char* converterOut;  // the converter's eventOut type; null: no converter
  const char* converterUrl;
};

const Replay kReplays[] = {
    {VrmlField::SFFLOAT, &makeInterpolator<VrmlNodeScalarInt>, &makeKeyValues<VrmlMFFloat>, nullptr, nullptr},
    {VrmlField::SFINT32, &makeInterpolator<VrmlNodeScalarInt>, &makeKeyValues<VrmlMFFloat>, "SFInt32",
     "vrmlscript: function i(value) { o = value; }"},
    {VrmlField::SFBOOL, &makeInterpolator<VrmlNodeScalarInt>, &makeKeyValues<VrmlMFFloat>, "SFBool",
     "vrmlscript: function i(value) { o = (value!=0); }"},
    {VrmlField::SFVEC3F, &makeInterpolator<VrmlNodePositionInt>, &makeKeyValues<VrmlMFVec3f>, nullptr, nullptr},
    {VrmlField::SFROTATION, &makeInterpolator<VrmlNodeOrientationInt>, &makeKeyValues<VrmlMFRotation>, nullptr,
     nullptr},
    {VrmlField::SFCOLOR, &makeInterpolator<VrmlNodeColorInt>, &makeKeyValues<VrmlMFColor>, nullptr, nullptr},
};

const Replay* replayOf(VrmlFieldTypeCode type) {
  for (const Replay& r : kReplays)
    if (r.type == type) return &r;
  return nullptr;
}

// A value of a replayed type as the floats its interpolator blends.
void appendFloats(const VrmlField& value, std::vector<float>& out) {
  switch (value.typeCode()) {
    case VrmlField::SFINT32:
      out.push_back(static_cast<float>(static_cast<const VrmlSFInt32&>(value).get()));
      break;
    case VrmlField::SFBOOL:
      out.push_back(static_cast<const VrmlSFBool&>(value).get() ? 1.0f : 0.0f);
      break;
    default: {
      const auto& floats = static_cast<const VrmlSingleFloatField&>(value);
      out.insert(out.end(), floats.get(), floats.get() + floats.count());
    }
  }
}

// "ball.translation" names its interpolator "ball_translation_recorded".
std::string interpolatorName(const std::string& key) {
  std::string name = key.substr(0, kMaxNameKey) + "_recorded";
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

}  // namespace

VrmlSceneRecord::VrmlSceneRecord() = default;
VrmlSceneRecord::~VrmlSceneRecord() = default;

void VrmlSceneRecord::addSample(double time, const std::string& key, const VrmlField& value) {
  auto found = trackOfKey_.find(key);
  if (found == trackOfKey_.end()) {
    found = trackOfKey_.emplace(key, tracks_.size()).first;
    tracks_.push_back(Track{key, {}});
  }
  tracks_[found->second].samples.push_back(Sample{time, value.clone()});
}

void VrmlSceneRecord::clear() noexcept {
  tracks_.clear();
  trackOfKey_.clear();
}

void VrmlSceneRecord::writeReplay(std::ostream& os, double startedAt, double duration) const {
  {
    WrittenNode control(new VrmlNodeTimeSensor, "Replay_control");
    control.set("cycleInterval", VrmlSFTime(duration));
    control.set("loop", VrmlSFBool(true));
    control.write(os);
  }

  for (const Track& track : tracks_) {
    if (track.samples.empty()) continue;
    const VrmlFieldTypeCode type = track.samples.front().value->typeCode();
    const Replay* replay = replayOf(type);
    if (!replay) {
      activeSystem->reportWarning("Recording for field %s not yet supported.\n", track.key.c_str());
      continue;
    }
    std::vector<float> keys, values;
    keys.reserve(track.samples.size());
    for (const Sample& s : track.samples) {
      // A key and a keyValue per sample of the track's own type, so the two
      // lists stay in step.
      if (s.value->typeCode() != type) continue;
      keys.push_back(static_cast<float>((s.time - startedAt) / duration));
      appendFloats(*s.value, values);
    }

    const std::string name = interpolatorName(track.key);
    {
      WrittenNode interpolator(replay->interpolator(), name);
      interpolator.set("key", VrmlMFFloat(static_cast<int>(keys.size()), keys.data()));
      interpolator.set("keyValue", *replay->keyValues(values));
      interpolator.write(os);
    }
    if (replay->converterOut) {
      os << "DEF " << name << "_converter Script {\n"
         << "  eventIn SFFloat i\n"
         << "  eventOut " << replay->converterOut << " o\n"
         << "  url \"" << replay->converterUrl << "\"\n"
         << "}\n"
         << "ROUTE " << name << ".value_changed TO " << name << "_converter.i\n"
         << "ROUTE " << name << "_converter.o TO " << track.key << '\n';
    } else {
      os << "ROUTE " << name << ".value_changed TO " << track.key << '\n';
    }
    os << "ROUTE Replay_control.fraction_changed TO " << name << ".set_fraction\n";
  }
}
