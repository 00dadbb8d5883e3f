#ifndef LM_VRML_NODES_VRMLNODETIMESENSOR_H
#define LM_VRML_NODES_VRMLNODETIMESENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlTimeDependent.h"

class VrmlScene;

// The clock of animations: once per world tick it compares the world's time
// with its startTime, stopTime, cycleInterval and loop, becomes active or
// inactive, and while active sends the fraction of the current cycle, the
// time and the cycle marks. Every eventOut travels along the routes at once,
// so all receivers have run when a call here returns.
//
// Type "TimeSensor". A new sensor holds cycleInterval 1 and enabled TRUE,
// while its type declares the types' own defaults (0 and FALSE), so a sensor
// that keeps them is written with both fields.
//
// A sensor made with a world, or added to one, joins that world's time
// sensors; it leaves them when it dies or moves to another world. It draws
// nothing and adds nothing to its parent's bounds.
class VrmlNodeTimeSensor : public VrmlNodeClass<VrmlNodeTimeSensor, VrmlNodeChild>,
                           public VrmlTimeDependent {
public:
  explicit VrmlNodeTimeSensor(VrmlScene* scene = nullptr);
  // The copy has no world until it is added to one.
  VrmlNodeTimeSensor(const VrmlNodeTimeSensor& other);
  ~VrmlNodeTimeSensor() override;

  static const VrmlFieldTable& fieldTable();

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // One shared empty sphere.
  const VrmlBVolume* getBVolume() const override;
  // set_startTime and set_cycleInterval are ignored while active; otherwise
  // they also decide that a startTime not earlier than the event can start
  // the sensor at a later tick. set_enabled TRUE starts an inactive sensor at
  // once, FALSE stops an active one. Other events take the generic path. A
  // sensor never asks for a redraw of itself.
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;

  // The per-tick update with the world's time (see the .cpp for the rule).
  // A disabled sensor ignores it entirely.
  void updateTime(const VrmlSFTime& now) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFTime& cycleInterval() const noexcept { return cycleInterval_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  // fraction_changed at time t: the part of the cycle reached, 1.0 on a cycle
  // boundary. afterStart adds the tick's demand that t lie after startTime.
  float fractionAt(double t, bool afterStart) const;
  void sendFraction(double t, float fraction);
  void sendActive(double t, bool active);
  void joinWorld();
  void leaveWorld();

  VrmlSFTime cycleInterval_;
  VrmlSFBool enabled_;
  VrmlSFBool loop_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlSFBool isActive_;
  // The time of the previous update, or of the last accepted set_startTime or
  // set_cycleInterval: a startTime before it was passed before and never
  // starts the sensor.
  double lastTime_ = -1.0;
};

#endif
