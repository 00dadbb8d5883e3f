// CapturedMessages: a System that collects the engine's messages while it
// is alive, for tests that check what the engine reported. It points
// activeSystem at itself and gives the previous one back when it goes.
#ifndef LM_TESTS_VRML_SYSTEM_CAPTUREDMESSAGES_H
#define LM_TESTS_VRML_SYSTEM_CAPTUREDMESSAGES_H

#include "vrml/system/System.h"

#include <string>
#include <vector>

class CapturedMessages : public System {
public:
  CapturedMessages();
  ~CapturedMessages();
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;

  void reportError(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void reportWarning(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void reportInfo(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void reportDebug(const char* format, ...) override __attribute__((format(printf, 2, 3)));

  // Whether some warning / debug message contains the text.
  bool warned(const std::string& part) const;
  bool debugged(const std::string& part) const;

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<std::string> infos;
  std::vector<std::string> debug;
  int debugCount = 0;

private:
  System* previous_;
};

#endif  // LM_TESTS_VRML_SYSTEM_CAPTUREDMESSAGES_H
