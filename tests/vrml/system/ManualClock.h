// ManualClock: the engine's clock set by hand. While it lives, activeSystem
// points at it (its messages go where the base class sends them) and its
// currentTime answers now; the previous System comes back when it goes.
#ifndef LM_TESTS_VRML_SYSTEM_MANUALCLOCK_H
#define LM_TESTS_VRML_SYSTEM_MANUALCLOCK_H

#include "vrml/system/System.h"

class ManualClock : public System {
public:
  ManualClock() : previous_(activeSystem) { activeSystem = this; }
  ~ManualClock() { activeSystem = previous_; }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  double currentTime() override { return now; }
  double now = 1000.0;

private:
  System* previous_;
};

#endif  // LM_TESTS_VRML_SYSTEM_MANUALCLOCK_H
