// QuietSystem: a System for fuzz targets. While it is alive it is the active
// one: the engine's messages go nowhere (a fuzzer would drown in them) and
// downloads fail at once (an input never reaches the network). It gives the
// previous system back when it goes.
#ifndef LM_TESTS_VRML_SYSTEM_QUIETSYSTEM_H
#define LM_TESTS_VRML_SYSTEM_QUIETSYSTEM_H

#include "vrml/system/System.h"

class QuietSystem : public System {
public:
  QuietSystem() : previous_(activeSystem) { activeSystem = this; }
  ~QuietSystem() { activeSystem = previous_; }
  QuietSystem(const QuietSystem&) = delete;
  QuietSystem& operator=(const QuietSystem&) = delete;

  void reportError(const char*, ...) override {}
  void reportWarning(const char*, ...) override {}
  void reportInfo(const char*, ...) override {}
  void reportDebug(const char*, ...) override {}
  char* downloadUrl(const char*) override { return duplicateString(""); }

private:
  System* previous_;
};

#endif  // LM_TESTS_VRML_SYSTEM_QUIETSYSTEM_H
