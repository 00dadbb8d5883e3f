#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"

#include "vrml/math/VrmlBSphere.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <cmath>
#include <cstring>

namespace {

// Times and fractions this close count as equal: a cycle boundary reached
// through accumulated float error still ends the cycle.
constexpr double kTimeEpsilon = 1e-7;

}  // namespace

VrmlNodeTimeSensor::VrmlNodeTimeSensor(VrmlScene* scene)
    : VrmlNodeClass(scene), cycleInterval_(1.0), enabled_(true) {
  joinWorld();
}

VrmlNodeTimeSensor::VrmlNodeTimeSensor(const VrmlNodeTimeSensor& other) = default;

VrmlNodeTimeSensor::~VrmlNodeTimeSensor() { leaveWorld(); }

const VrmlFieldTable& VrmlNodeTimeSensor::fieldTable() {
  using S = VrmlNodeTimeSensor;
  static const VrmlFieldTable table("TimeSensor", {
      vrmlExposedField<&S::cycleInterval_>("cycleInterval"),
      vrmlExposedField<&S::enabled_>("enabled"),
      vrmlExposedField<&S::loop_>("loop"),
      vrmlExposedField<&S::startTime_>("startTime"),
      vrmlExposedField<&S::stopTime_>("stopTime"),
      vrmlEventOut("cycleTime", VrmlField::SFTIME),
      vrmlEventOut("fraction_changed", VrmlField::SFFLOAT),
      vrmlEventOut<&S::isActive_>("isActive"),
      vrmlEventOut("time", VrmlField::SFTIME),
  });
  return table;
}

void VrmlNodeTimeSensor::joinWorld() {
  if (VrmlScene* world = scene()) world->registerTimeSensor(this);
}

void VrmlNodeTimeSensor::leaveWorld() {
  if (VrmlScene* world = scene()) world->unregisterTimeSensor(this);
}

void VrmlNodeTimeSensor::addToScene(VrmlScene* scene, const char* relativeUrl) {
  if (scene == this->scene()) return;
  // The old world holds a plain pointer: it must not tick a sensor that
  // now belongs to another.
  leaveWorld();
  VrmlNodeClass::addToScene(scene, relativeUrl);
  joinWorld();
}

const VrmlBVolume* VrmlNodeTimeSensor::getBVolume() const {
  static const VrmlBSphere empty;
  clearBoundsDirty();
  return &empty;
}

// ---- Events ----

float VrmlNodeTimeSensor::fractionAt(double t, bool afterStart) const {
  const double c = cycleInterval_.get();
  const double start = startTime_.get();
  // fmod keeps the sign of t - start.
  const double f = c > 0.0 && (!afterStart || t > start) ? std::fmod(t - start, c) : 0.0;
  return std::fabs(f) <= kTimeEpsilon ? 1.0f : static_cast<float>(f / c);
}

void VrmlNodeTimeSensor::sendFraction(double t, float fraction) {
  const VrmlSFFloat value(fraction);
  eventOut(t, "fraction_changed", &value);
}

void VrmlNodeTimeSensor::sendActive(double t, bool active) {
  isActive_.setValue(active);
  eventOut(t, "isActive", &isActive_);
}

// The update at world time now:
// - an inactive sensor starts when now has reached startTime, startTime was
//   reached only since the previous update (startTime >= lastTime), and the
//   sensor may run at all (startTime after stopTime, now before stopTime,
//   or loop); it sends isActive TRUE, time, fraction_changed 0 and
//   cycleTime, all at now;
// - a sensor already active before this update ends when it passed a
//   stopTime after startTime, or, not looping, the end of its first cycle;
//   it then works at its end time E instead of now. It sends
//   fraction_changed, time, cycleTime on a cycle boundary, and isActive
//   FALSE when it ended, all at now (or E).
void VrmlNodeTimeSensor::updateTime(const VrmlSFTime& nowField) {
  if (!enabled_.get()) return;
  const double now = nowField.get();
  // A receiver may drop the last other reference to the sensor (a script
  // taking it out of its group): it dies when this update is done, not in
  // the middle of it. A sensor nobody holds yet is left alone: a reference
  // would free it.
  const bool held = refCount() > 0;
  if (held) retain();
  // A clock set back: a startTime ahead of the new time can start the
  // sensor again.
  if (now < lastTime_) lastTime_ = now;

  const double start = startTime_.get();
  const double stop = stopTime_.get();
  const double cycle = cycleInterval_.get();
  if (!isActive_.get()) {
    if (now >= start && start >= lastTime_ && (start > stop || now < stop || loop_.get())) {
      activeSystem->reportDebug("TimeSensor.%s isActive TRUE\n", defName());
      sendActive(now, true);
      const VrmlSFTime time(now);
      eventOut(now, "time", &time);
      sendFraction(now, 0.0f);
      eventOut(now, "cycleTime", &time);
    }
  } else {
    double t = now;
    const bool ends = (stop > start && now >= stop) || (!loop_.get() && now >= start + cycle);
    if (ends) {
      isActive_.setValue(false);
      t = stop <= start || stop > start + cycle ? start + cycle : stop;
    }
    const float fraction = fractionAt(t, true);
    sendFraction(t, fraction);
    const VrmlSFTime time(t);
    eventOut(t, "time", &time);
    if (std::fabs(fraction - 1.0) <= kTimeEpsilon) eventOut(t, "cycleTime", &time);
    if (ends) eventOut(t, "isActive", &isActive_);
  }
  lastTime_ = now;
  if (held) release();
}

void VrmlNodeTimeSensor::eventIn(double time, const char* eventInName, const VrmlField* value) {
  if (!eventInName) return;
  const char* name = std::strncmp(eventInName, "set_", 4) == 0 ? eventInName + 4 : eventInName;
  const bool isStart = std::strcmp(name, "startTime") == 0;
  if (isStart || std::strcmp(name, "cycleInterval") == 0) {
    // A running cycle keeps the start and length it began with.
    if (!isActive_.get()) {
      VrmlSFTime& member = isStart ? startTime_ : cycleInterval_;
      // A value of another type is reported and goes no further.
      if (vrmlAssignField(*this, name, member, value)) {
        lastTime_ = time;
        eventOut(time, isStart ? "startTime_changed" : "cycleInterval_changed", &member);
      }
    }
  } else if (std::strcmp(name, "enabled") == 0) {
    if (vrmlAssignField(*this, name, enabled_, value)) {
      // Switching on starts the sensor at once, whatever its times say;
      // switching off stops it where it stands.
      if (isActive_.get() != enabled_.get()) {
        const VrmlSFTime now(time);
        eventOut(time, "time", &now);
        sendFraction(time, fractionAt(time, false));
        sendActive(time, enabled_.get());
      }
      eventOut(time, "enabled_changed", &enabled_);
    }
  } else {
    VrmlNodeClass::eventIn(time, eventInName, value);
  }
  // A sensor draws nothing; the world's flag stays as the handling left it.
  setChangedFlag(false);
}
