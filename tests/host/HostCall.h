// Calls the module's entry point in-process, as the host does, and keeps what
// the call answered or raised.
#ifndef LM_TESTS_HOST_HOSTCALL_H
#define LM_TESTS_HOST_HOSTCALL_H

#include "kaldor/host.h"
#include "kaldor/nux.h"

#include <initializer_list>
#include <string>
#include <vector>

struct HostCallResult {
  bool raised = false;
  std::string id;
  std::string message;
  std::vector<nxArray*> outputs;  // owned; destroyed with the result

  HostCallResult() = default;
  HostCallResult(const HostCallResult&) = delete;
  HostCallResult(HostCallResult&& other) noexcept
      : raised(other.raised), id(std::move(other.id)), message(std::move(other.message)),
        outputs(std::move(other.outputs)) {
    other.outputs.clear();
  }
  ~HostCallResult() {
    for (nxArray* a : outputs)
      if (a) nxDestroyArray(a);
  }
};

// Calls nuxFunction with `nlhs` outputs; the inputs are destroyed afterwards.
HostCallResult callLm(int nlhs, std::initializer_list<nxArray*> inputs);

// Shorthands for inputs.
inline nxArray* text(const char* s) { return nxCreateString(s); }
inline nxArray* number(double v) { return nxCreateDoubleScalar(v); }
nxArray* cellOf(std::initializer_list<nxArray*> items);

#endif  // LM_TESTS_HOST_HOSTCALL_H
