// The module's one exported entry point.
#include "host/Block.h"
#include "host/Dispatcher.h"
#include "host/Startup.h"

#include <cmath>

namespace {

int blockFlag(int nrhs, const nxArray* prhs[]) {
  if (nrhs < 4 || !prhs[3] || !nxIsNumeric(prhs[3]) || nxIsEmpty(prhs[3])) return 0;
  const double v = nxGetScalar(prhs[3]);
  if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
  return static_cast<int>(std::trunc(v));
}

}  // namespace

void nuxFunction(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  // A start-up that raised leaves the module not started, and so does the
  // exit hook: the next call of any kind runs start-up from its first step.
  if (!moduleStarted()) initializeModule();
  if (nlhs < 0) {
    handleBlockCallback(blockFlag(nrhs, prhs), plhs[1], nlhs, plhs, nrhs, prhs);
    return;
  }
  if (!routeHostCall(nlhs, plhs, nrhs, prhs)) handleBlockSetup(nlhs, plhs, nrhs, prhs);
}

