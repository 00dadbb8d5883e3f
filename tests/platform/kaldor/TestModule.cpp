// A tiny plug-in module for the host stand-in's tests. Input 1 names what to
// do; the rest are its arguments. Built into the in-process tests and, as
// kaldor_testmodule.so, loaded by lmhost in the end-to-end test.
#include "kaldor/nux.h"

#include <string>

#ifdef KALDOR_TEST_GLIB
// The few GLib functions used, declared here: the machine has GLib's library
// (GTK brings it) but not necessarily its headers.
extern "C" unsigned g_timeout_add(unsigned interval, int (*function)(void* data), void* data);
#endif

namespace {

std::string textArg(int nrhs, const nxArray* prhs[], int k) {
  if (k >= nrhs || !nxIsChar(prhs[k])) nuxErrMsgIdAndTxt("Test:arg", "Argument #%d must be a string.", k + 1);
  char* t = nxArrayToString(prhs[k]);
  std::string s = t;
  nxFree(t);
  return s;
}

#ifdef KALDOR_TEST_GLIB
// A timer of the window system's main context: it runs only while the host
// dispatches that context's events, which pause does.
int onTimer(void*) {
  nuxPrintf("timer fired\n");
  nxCalloc(1, 1);  // module code outside a call: freed by the host all the same
  return 0;        // once
}
#endif

void exitHook() { nuxPrintf("exit hook ran\n"); }
void secondExitHook() { nuxPrintf("second exit hook ran\n"); }

}  // namespace

extern "C" NUX_API void nuxFunction(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  if (nrhs < 1) nuxErrMsgIdAndTxt("LM:invalidinarg", "Not enough input arguments.");
  if (!nxIsChar(prhs[0])) nuxErrMsgIdAndTxt("LM:invalidfn", "Function name must be a string.");
  const std::string what = textArg(nrhs, prhs, 0);

  if (what == "echo") {
    // Output k is a copy of argument k + 1.
    for (int k = 0; k < (nlhs > 0 ? nlhs : 1) && k + 1 < nrhs; ++k) plhs[k] = nxDuplicateArray(prhs[k + 1]);
  } else if (what == "nargs") {
    nxArray* a = nxCreateDoubleMatrix(1, 2, nxREAL);
    nxGetPr(a)[0] = nlhs;
    nxGetPr(a)[1] = nrhs;
    plhs[0] = a;
  } else if (what == "error") {
    const std::string id = textArg(nrhs, prhs, 1);
    if (nrhs < 3) nuxErrMsgTxt(id.c_str());
    const std::string message = textArg(nrhs, prhs, 2);
    nuxErrMsgIdAndTxt(id.c_str(), "%s", message.c_str());
  } else if (what == "warn") {
    const std::string id = textArg(nrhs, prhs, 1);
    if (nrhs < 3) {
      nuxWarnMsgTxt(id.c_str());
    } else {
      const std::string message = textArg(nrhs, prhs, 2);
      nuxWarnMsgIdAndTxt(id.c_str(), "%s", message.c_str());
    }
  } else if (what == "print") {
    nuxPrintf("%s", textArg(nrhs, prhs, 1).c_str());
  } else if (what == "eval") {
    // Runs a text in the host; with a third argument 1 the failure comes back
    // as a status instead of ending this call.
    const std::string code = textArg(nrhs, prhs, 1);
    if (nrhs > 2) nuxSetTrapFlag(static_cast<int>(nxGetScalar(prhs[2])));
    nxArray* in[1] = {nxCreateString(code.c_str())};
    const int status = nuxCallKALDOR(0, nullptr, 1, in, "eval");
    nuxPrintf("eval answered %d\n", status);
    plhs[0] = nxCreateDoubleScalar(status);
  } else if (what == "call") {
    // Calls a host function with the remaining arguments and hands back its
    // first output.
    const std::string name = textArg(nrhs, prhs, 1);
    nxArray* in[8] = {};
    int n = 0;
    for (int k = 2; k < nrhs && n < 8; ++k) in[n++] = nxDuplicateArray(prhs[k]);
    nxArray* out[1] = {nullptr};
    nuxCallKALDOR(1, out, n, in, name.c_str());
    plhs[0] = out[0];
  } else if (what == "alloc") {
    // Leaves everything to the host's clean-up.
    nxCalloc(100, 8);
    nxMalloc(3);
    nxArrayToString(prhs[0]);
    nxCreateDoubleMatrix(10, 10, nxREAL);
    nxArray* c = nxCreateCellMatrix(1, 2);
    nxSetCell(c, 1, nxCreateString("x"));
  } else if (what == "keep") {
    // Persistent memory that the module never frees: the host's to hold
    // until the process ends.
    nuxMakeMemoryPersistent(nxCalloc(4, 4));
    nuxMakeArrayPersistent(nxCreateString("kept"));
  } else if (what == "atexit") {
    nuxAtExit(exitHook);
    nuxAtExit(secondExitHook);
  } else if (what == "opengl") {
    const char* names[] = {"renderer", "vendor", "version"};
    nxArray* s = nxCreateStructMatrix(1, 1, 3, names);
    nxSetField(s, 0, "renderer", nxCreateString("llvmpipe"));
    nxSetField(s, 0, "vendor", nxCreateString("Mesa"));
    nxSetField(s, 0, "version", nxCreateString("4.5"));
    plhs[0] = s;
  } else if (what == "classes") {
    // One value of each class the module hands back.
    nxArray* c = nxCreateCellMatrix(1, 6);
    nxSetCell(c, 0, nxCreateLogicalScalar(true));
    nxArray* u8 = nxCreateNumericMatrix(1, 2, nxUINT8_CLASS, nxREAL);
    static_cast<unsigned char*>(nxGetData(u8))[0] = 255;
    nxSetCell(c, 1, u8);
    nxArray* i32 = nxCreateNumericMatrix(1, 1, nxINT32_CLASS, nxREAL);
    static_cast<int*>(nxGetData(i32))[0] = -5;
    nxSetCell(c, 2, i32);
    nxArray* f = nxCreateNumericMatrix(1, 1, nxSINGLE_CLASS, nxREAL);
    static_cast<float*>(nxGetData(f))[0] = 0.1f;
    nxSetCell(c, 3, f);
    nxArray* z = nxCreateDoubleMatrix(1, 1, nxCOMPLEX);
    nxGetPr(z)[0] = 1;
    nxGetPi(z)[0] = -2;
    nxSetCell(c, 4, z);
    const size_t dims[3] = {3, 2, 2};
    nxSetCell(c, 5, nxCreateNumericArray(3, dims, nxUINT8_CLASS, nxREAL));
    plhs[0] = c;
#ifdef KALDOR_TEST_GLIB
  } else if (what == "timer") {
    g_timeout_add(1, onTimer, nullptr);
#endif
  } else if (what == "nothing") {
  } else {
    nuxErrMsgIdAndTxt("LM:invalidfn", "Invalid function");
  }
}
