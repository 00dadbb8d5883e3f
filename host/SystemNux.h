// SystemNux: the engine's platform hooks under the host. Engine errors and
// warnings become host warnings ("LM:engineerr", "LM:enginewarn"),
// informational text goes to the host console and debug text is printed as
// "LM: <text>" only in verbose mode. Everything else is the base behaviour.
#ifndef LM_HOST_SYSTEMNUX_H
#define LM_HOST_SYSTEMNUX_H

#include "vrml/system/System.h"

class SystemNux : public System {
public:
  void reportError(const char* format, ...) override;
  void reportWarning(const char* format, ...) override;
  void reportInfo(const char* format, ...) override;
  void reportDebug(const char* format, ...) override;

  void setVerbose(bool verbose) { verbose_ = verbose; }
  bool verbose() const { return verbose_; }

private:
  bool verbose_ = false;
};

// The module's one instance; start-up points activeSystem at it.
SystemNux& systemNux();

#endif  // LM_HOST_SYSTEMNUX_H
