// The call machinery of the host stand-in: raises, warnings, the trap flag,
// host functions by name, temporary memory, nested calls and exit hooks.
#include "kaldor/host.h"
#include "kaldor/nux.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Module entry points are plain function pointers with no room for user data, so they report to
// the tests through these globals. SetUp resets them, which keeps one test's traces out of the
// next.
std::string gOutput;
bool gAfterRaise = false;
// Starts at a value other than 0, so a test that expects 0 also shows that the call was really
// made and its result stored.
int gCallResult = -2;
std::vector<std::string> gTrace;

// Every test runs between a baseline taken in SetUp and the checks in TearDown. Temporary memory
// and the call depth must be back at zero after each test, while arrays and blocks owned by the
// caller are compared only where a test calls expectNothingLeft().
class KaldorHost : public ::testing::Test {
protected:
  void SetUp() override {
    gOutput.clear();
    gAfterRaise = false;
    gCallResult = -2;
    gTrace.clear();
    kaldor::setOutputSink([](const std::string& t) { gOutput += t; });
    kaldor::clearPreferences();
    kaldor::installStandardFunctions();
    // The baseline is taken after the standard functions are installed, so anything the
    // installation allocates is not counted as a leak of the test.
    arraysBefore_ = kaldor::liveArrays();
    blocksBefore_ = kaldor::liveBlocks();
  }
  // Runs even after a failed assertion, so a call level or temporary left open is reported in the
  // test that caused it.
  void TearDown() override {
    kaldor::setOutputSink(nullptr);
    EXPECT_EQ(kaldor::callDepth(), 0);
    EXPECT_EQ(kaldor::liveTemporaryBlocks(), 0u);
    EXPECT_EQ(kaldor::liveTemporaryArrays(), 0u);
  }
  // Compares with the counts from SetUp and not with zero, since arrays or blocks may already be
  // alive when a test starts. Outputs and persistent memory must be released before it is called.
  void expectNothingLeft() {
    EXPECT_EQ(kaldor::liveArrays(), arraysBefore_);
    EXPECT_EQ(kaldor::liveBlocks(), blocksBefore_);
  }
  size_t arraysBefore_ = 0;
  size_t blocksBefore_ = 0;
};

// Runs an entry point that is meant to fail and answers the error it threw. Without plhs the
// outputs go to four local slots, so pass an array of your own when the slots must be looked at
// afterwards.
kaldor::HostError callExpectingError(kaldor::EntryPoint entry, int nlhs = 0, nxArray** plhs = nullptr) {
  nxArray* slots[4] = {nullptr, nullptr, nullptr, nullptr};
  try {
    kaldor::callModule(entry, nlhs, plhs ? plhs : slots, 0, nullptr);
  } catch (const kaldor::HostError& e) {
    return e;
  }
  // FAIL() works only in functions that return void, so this records a failure and goes on with an
  // empty error, which the caller's own checks then see.
  ADD_FAILURE() << "the call did not fail";
  return {};
}

// Asks for no outputs but still gives one slot, because an entry may fill plhs[0] even when nlhs
// is 0. Whatever lands there is the caller's to destroy. An error is not caught here and fails the
// test.
void call(kaldor::EntryPoint entry, int nrhs = 0, const nxArray** prhs = nullptr) {
  nxArray* slots[1] = {nullptr};
  kaldor::callModule(entry, 0, slots, nrhs, prhs);
  nxDestroyArray(slots[0]);
}

// ---- Raises ----

void raisesWithId(int, nxArray*[], int, const nxArray*[]) {
  // Left allocated on purpose: the raise skips the rest of the function, so only the host can free
  // these 100 bytes.
  nxCalloc(10, 10);
  nuxErrMsgIdAndTxt("LM:invalidinarg", "Invalid number of arguments (%d required).\n", 5);
  // Reached only if the raise came back, which is what the tests check through this flag.
  gAfterRaise = true;
}

void raisesPlain(int, nxArray*[], int, const nxArray*[]) {
  nuxErrMsgTxt("Too many output arguments.");
  gAfterRaise = true;
}

TEST_F(KaldorHost, ARaiseNeverReturnsAndKeepsIdAndText) {
  kaldor::HostError e = callExpectingError(raisesWithId);
  EXPECT_FALSE(gAfterRaise);
  EXPECT_EQ(e.id, "LM:invalidinarg");
  EXPECT_EQ(e.message, "Invalid number of arguments (5 required).\n");
  EXPECT_EQ(kaldor::lastError().id, "LM:invalidinarg");
  // The message already ends in a newline and the formatted text still has just one. The plain
  // message below has none and gets one added.
  EXPECT_EQ(kaldor::formatError(e.id, e.message), "error(LM:invalidinarg): Invalid number of arguments (5 required).\n");

  e = callExpectingError(raisesPlain);
  EXPECT_FALSE(gAfterRaise);
  EXPECT_EQ(e.id, "");
  EXPECT_EQ(e.message, "Too many output arguments.");
  EXPECT_EQ(kaldor::formatError(e.id, e.message), "error: Too many output arguments.\n");
  EXPECT_EQ(gOutput, "");  // the caller decides how to show an error
  expectNothingLeft();
}

void raisesAfterFillingOutput(int nlhs, nxArray* plhs[], int, const nxArray*[]) {
  // The output is in place before the raise, so the host has to take it back and destroy it.
  plhs[0] = nxCreateDoubleScalar(1);
  nuxErrMsgIdAndTxt("", "failed at %s", "the end");
}

// After a failure the caller has nothing to destroy: the slot is null again and the array count is
// back at the baseline.
TEST_F(KaldorHost, AFailedCallHandsBackNoOutputs) {
  nxArray* slots[1] = {nullptr};
  kaldor::HostError e = callExpectingError(raisesAfterFillingOutput, 1, slots);
  EXPECT_EQ(e.message, "failed at the end");
  EXPECT_EQ(slots[0], nullptr);
  expectNothingLeft();
}

void throwsItsOwn(int, nxArray*[], int, const nxArray*[]) { throw std::runtime_error("oops"); }

// An exception of another type must be turned into a HostError, or it would pass the catch in
// callExpectingError. Only the original text is looked for, so the words around it may change.
TEST_F(KaldorHost, AForeignExceptionBecomesAHostError) {
  kaldor::HostError e = callExpectingError(throwsItsOwn);
  EXPECT_NE(e.message.find("oops"), std::string::npos);
}

// ---- Warnings and printing ----

void talks(int, nxArray*[], int, const nxArray*[]) {
  nuxPrintf("value %d\n", 42);
  // The percent sign arrives through an argument, so it must come out as it is and not be read as
  // the start of a conversion.
  nuxWarnMsgIdAndTxt("LM:enginewarn", "careful: %s", "100%");
  // The inserted text holds %d but must not be formatted a second time. It also ends without a
  // newline, so the next warning has to follow on the same line.
  nuxPrintf("%s", "raw %d ");
  nuxWarnMsgTxt("plain");
  gCallResult = nuxPrintf("%s", "");
}

TEST_F(KaldorHost, ConsoleAndWarningsGoOutInOrder) {
  call(talks);
  EXPECT_EQ(gOutput, "value 42\nwarning(LM:enginewarn): careful: 100%\nraw %d warning: plain\n");
  // Only the latest warning is kept: the plain one has replaced both the id and the text of
  // LM:enginewarn.
  EXPECT_EQ(kaldor::lastWarning().id, "");
  EXPECT_EQ(kaldor::lastWarning().message, "plain");
  EXPECT_EQ(gCallResult, 0);
}

// One trailing newline is dropped and one is added, so "two\n\n" comes out unchanged and an empty
// message still ends its line.
TEST_F(KaldorHost, FormatsDropOnlyOneTrailingNewlineOfAnError) {
  EXPECT_EQ(kaldor::formatError("A:b", "two\n\n"), "error(A:b): two\n\n");
  EXPECT_EQ(kaldor::formatError("", ""), "error: \n");
  EXPECT_EQ(kaldor::formatWarning("A:b", "w"), "warning(A:b): w\n");
  EXPECT_EQ(kaldor::formatWarning("", "w"), "warning: w\n");
}

// ---- The trap flag ----

void callsFailingWithFlag(int flag) {
  nuxSetTrapFlag(flag);
  // Neither array is destroyed here, since a raise would skip the cleanup anyway. Both are left to
  // the host as temporaries of the call.
  nxArray* in[1] = {nxCreateString("x")};
  nxArray* out[1] = {nullptr};
  gCallResult = nuxCallKALDOR(1, out, 1, in, "failing");
  gAfterRaise = true;
}
void trapOff(int, nxArray*[], int, const nxArray*[]) { callsFailingWithFlag(0); }
void trapOn(int, nxArray*[], int, const nxArray*[]) { callsFailingWithFlag(1); }
// Leaves the trap flag alone, so the outcome shows which state a call starts with.
void trapDefault(int, nxArray*[], int, const nxArray*[]) {
  nxArray* out[1] = {nullptr};
  gCallResult = nuxCallKALDOR(1, out, 0, nullptr, "failing");
  gAfterRaise = true;
}

// Registers a host function that fails after it has filled its output. Each test that needs it
// registers it itself and so does not depend on another test having run.
void registerFailing() {
  kaldor::registerFunction("failing", [](int, nxArray* plhs[], int, nxArray*[]) {
    plhs[0] = nxCreateDoubleScalar(1);  // discarded: the function fails
    kaldor::raiseError("T:fail", "it failed");
  });
}

TEST_F(KaldorHost, TrapFlagOffRaisesTheFailureInTheModuleCall) {
  registerFailing();
  kaldor::HostError e = callExpectingError(trapOff);
  EXPECT_FALSE(gAfterRaise);
  EXPECT_EQ(e.id, "T:fail");
  EXPECT_EQ(e.message, "it failed");
  expectNothingLeft();
}

// With the flag on, the failure becomes a non-zero status and the module goes on. The error is
// printed at that point, because no exception will carry it to the caller.
TEST_F(KaldorHost, TrapFlagOnAnswersNonZeroAndGoesOn) {
  registerFailing();
  call(trapOn);
  EXPECT_TRUE(gAfterRaise);
  EXPECT_NE(gCallResult, 0);
  EXPECT_EQ(gOutput, "error(T:fail): it failed\n");
  expectNothingLeft();
}

TEST_F(KaldorHost, TrapFlagIsResetAtEveryCall) {
  registerFailing();
  call(trapOn);
  // The first call has set this to true, so it is cleared to make the check after the second call
  // mean something.
  gAfterRaise = false;
  // If the flag had survived from trapOn, the failing call would return here, no error would
  // arrive and gAfterRaise would be true.
  callExpectingError(trapDefault);
  EXPECT_FALSE(gAfterRaise);
}

void callsUnknown(int, nxArray*[], int, const nxArray*[]) {
  nxArray* out[1] = {nullptr};
  nuxCallKALDOR(0, out, 0, nullptr, "noSuchFunction");
}

TEST_F(KaldorHost, AnUnknownFunctionFailsLikeAFailingOne) {
  kaldor::HostError e = callExpectingError(callsUnknown);
  EXPECT_EQ(e.message, "Undefined function 'noSuchFunction'.");
  EXPECT_FALSE(kaldor::hasFunction("noSuchFunction"));
}

// ---- Host functions ----

void asksPreferences(int nlhs, nxArray* plhs[], int, const nxArray*[]) {
  nxArray* out[1] = {nullptr};
  nuxCallKALDOR(1, out, 0, nullptr, "lmgetpref");
  // What a host function answers is a temporary of this call. Placing it in plhs hands it to the
  // caller, who must then destroy it. This entry fills three slots, so it must be called with at
  // least that many.
  plhs[0] = out[0];
  nxArray* in[1] = {nxCreateString("Verbose")};
  nxArray* verbose[1] = {nullptr};
  nuxCallKALDOR(1, verbose, 1, in, "lmgetpref");
  plhs[1] = verbose[0];
  nxArray* name[1] = {nxCreateString("lmqfunc")};
  nxArray* path[1] = {nullptr};
  nuxCallKALDOR(1, path, 1, name, "which");
  plhs[2] = path[0];
}

// For short texts: the buffer holds 256 bytes and nxGetString must answer 0. A failure is recorded
// without ending the test.
std::string textOf(const nxArray* a) {
  char buf[256];
  EXPECT_EQ(nxGetString(a, buf, sizeof buf), 0);
  return buf;
}

TEST_F(KaldorHost, PreferencesVerboseAndWhich) {
  kaldor::setPreference("HttpPort", "8200");
  kaldor::setPreference("DataTypeBool", "char");
  kaldor::setPreference("Verbose", "on");
  kaldor::setPreference("Scale", "-1.5e2");
  kaldor::setPreference("HttpPort", "8300");  // the last value counts
  kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
  {
    nxArray* out[3] = {nullptr, nullptr, nullptr};
    kaldor::callModule(asksPreferences, 3, out, 0, nullptr);
    nxArray* s = out[0];
    ASSERT_TRUE(nxIsStruct(s));
    EXPECT_EQ(nxGetNumberOfElements(s), 1u);
    // Five settings give four fields, because HttpPort was set twice. It is still the first field,
    // so a repeated name replaces the value and keeps its place.
    EXPECT_EQ(nxGetNumberOfFields(s), 4);
    EXPECT_STREQ(nxGetFieldNameByNumber(s, 0), "HttpPort");
    EXPECT_TRUE(nxIsDouble(nxGetField(s, 0, "HttpPort")));
    EXPECT_EQ(nxGetScalar(nxGetField(s, 0, "HttpPort")), 8300);
    EXPECT_EQ(nxGetScalar(nxGetField(s, 0, "Scale")), -150);
    EXPECT_EQ(textOf(nxGetField(s, 0, "DataTypeBool")), "char");
    EXPECT_EQ(textOf(out[1]), "on");
    EXPECT_EQ(textOf(out[2]), "/opt/lm/bin/lmqfunc.so");
    for (nxArray* a : out) nxDestroyArray(a);
  }
  kaldor::clearPreferences();
  {
    nxArray* out[3] = {nullptr, nullptr, nullptr};
    kaldor::callModule(asksPreferences, 3, out, 0, nullptr);
    EXPECT_EQ(nxGetNumberOfFields(out[0]), 0);
    // A preference that is not set is answered as an empty text, not as a missing output, so the
    // module can use the result without a null check.
    EXPECT_TRUE(nxIsChar(out[1]));
    EXPECT_TRUE(nxIsEmpty(out[1]));
    for (nxArray* a : out) nxDestroyArray(a);
  }
  expectNothingLeft();
}

// A value becomes a double only when the whole text is a plain decimal number: an optional sign,
// digits with a point allowed at either end, and an exponent that has digits. The words inf and
// nan, hexadecimal and leading blanks, which strtod would accept, stay texts.
TEST_F(KaldorHost, PreferenceTextsThatOnlyLookNumericStayTexts) {
  const struct {
    const char* value;
    bool number;
  } kCases[] = {{"12", true}, {"1.", true}, {".5", true}, {"1e3", true}, {"+4", true},
                {"inf", false}, {"nan", false}, {"0x10", false}, {"1e", false}, {"12a", false},
                {"", false}, {"-", false}, {" 1", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    // Leaves P as the only preference, so no earlier case can affect the field that is read.
    kaldor::clearPreferences();
    kaldor::setPreference("P", c.value);
    nxArray* out[1] = {nullptr};
    ASSERT_TRUE(kaldor::callHostFunction("lmgetpref", 1, out, 0, nullptr, nullptr));
    EXPECT_EQ(nxIsDouble(nxGetField(out[0], 0, "P")), c.number);
    nxDestroyArray(out[0]);
  }
}

TEST_F(KaldorHost, ErrordlgPrintsItsTexts) {
  nxArray* in[3] = {nxCreateString("Cannot start."), nxCreateString("Fatal Error"), nxCreateString("modal")};
  nxArray* out[1] = {nullptr};
  EXPECT_TRUE(kaldor::callHostFunction("errordlg", 0, out, 3, in, nullptr));
  // The arguments come as message, title and mode, but the title and mode are printed first.
  EXPECT_EQ(gOutput, "errordlg [Fatal Error] (modal): Cannot start.\n");
  for (nxArray* a : in) nxDestroyArray(a);
}

// Called directly, a host function reports failure by returning false and filling the error, not
// by throwing. The other direct calls pass null because they do not want the details.
TEST_F(KaldorHost, HostFunctionFailureOutsideACallIsReported) {
  nxArray* out[1] = {nullptr};
  kaldor::HostError e;
  EXPECT_FALSE(kaldor::callHostFunction("which", 1, out, 0, nullptr, &e));
  EXPECT_EQ(e.message, "Not enough input arguments.");
  EXPECT_EQ(out[0], nullptr);
}

// ---- Memory ----

void* gKeptBlock = nullptr;
// Both pointers carry persistent memory from allocates() to freesKept(), so the two must run in
// that order and each once.
nxArray* gKeptArray = nullptr;

void allocates(int nlhs, nxArray* plhs[], int, const nxArray*[]) {
  gTrace.push_back(std::to_string(kaldor::callDepth()));
  nxCalloc(4, 8);
  // Growing from 3 to 300 bytes may move the block, so the host must follow the new address.
  // Writing byte 299, the last one, uses the full new size.
  void* grown = nxRealloc(nxMalloc(3), 300);
  static_cast<char*>(grown)[299] = 1;
  nxFree(nxMalloc(5));  // freed at once, and not again at the end
  nxArray* text = nxCreateString("abc");
  char* copy = nxArrayToString(text);
  EXPECT_STREQ(copy, "abc");
  nxCreateDoubleMatrix(3, 3, nxREAL);                       // dropped: the host destroys it
  nxArray* cell = nxCreateCellMatrix(1, 2);                 // dropped with its elements
  // The cell takes over the scalar. Only the cell may be destroyed at the end of the call, or its
  // element would be destroyed twice.
  nxSetCell(cell, 0, nxCreateDoubleScalar(1));
  gKeptBlock = nxCalloc(1, 16);
  nuxMakeMemoryPersistent(gKeptBlock);
  gKeptArray = nxCreateDoubleScalar(7);
  nuxMakeArrayPersistent(gKeptArray);
  nxArray* out = nxCreateCellMatrix(1, 1);                  // handed back: the caller's
  nxSetCell(out, 0, nxCreateString("kept"));
  plhs[0] = out;
  EXPECT_GT(kaldor::liveTemporaryBlocks(), 0u);
}

void freesKept(int, nxArray*[], int, const nxArray*[]) {
  nxFree(gKeptBlock);
  nxDestroyArray(gKeptArray);
}

TEST_F(KaldorHost, TemporaryMemoryIsFreedUnlessPersistent) {
  nxArray* out[1] = {nullptr};
  kaldor::callModule(allocates, 1, out, 0, nullptr);
  EXPECT_EQ(kaldor::liveTemporaryBlocks(), 0u);
  EXPECT_EQ(kaldor::liveBlocks(), blocksBefore_ + 1);    // the persistent block
  EXPECT_EQ(kaldor::liveArrays(), arraysBefore_ + 3);    // persistent scalar, output cell and its text
  // Byte 15 is the last of the 16 that nxCalloc cleared, read here after the call that allocated
  // them has ended.
  EXPECT_EQ(static_cast<char*>(gKeptBlock)[15], 0);
  EXPECT_EQ(nxGetScalar(gKeptArray), 7);
  EXPECT_TRUE(nxIsChar(nxGetCell(out[0], 0)));
  // Destroys the cell together with its text, two of the three arrays counted above. The scalar
  // and the block are left for freesKept.
  nxDestroyArray(out[0]);
  call(freesKept);
  expectNothingLeft();
}

// With no call running, a block counts as live but not as temporary, so no call end will free it.
// The odd frees below work only if the host looks an address up among its own blocks before
// touching it.
TEST_F(KaldorHost, MemoryOutsideACallIsTheCallersAndFreeIsSafe) {
  void* b = nxMalloc(8);
  EXPECT_EQ(kaldor::liveTemporaryBlocks(), 0u);
  EXPECT_EQ(kaldor::liveBlocks(), blocksBefore_ + 1);
  nxFree(b);
  nxFree(b);  // a second free of the same block is ignored
  int local = 0;
  nxFree(&local);                              // not a host block: ignored
  EXPECT_EQ(nxRealloc(&local, 8), nullptr);    // never handed to realloc
  nxFree(nullptr);
  expectNothingLeft();
}

// ---- Nested calls ----

void innerRaises(int, nxArray*[], int, const nxArray*[]) {
  gTrace.push_back("inner " + std::to_string(kaldor::callDepth()));
  // This block and the scalar below belong to the nested level and must go when it unwinds,
  // without disturbing what the outer call holds.
  nxCalloc(1, 1);
  nxCreateDoubleScalar(1);
  nuxErrMsgIdAndTxt("In:ner", "inner failed");
  gTrace.push_back("after inner raise");
}

void innerReturns(int nlhs, nxArray* plhs[], int, const nxArray*[]) {
  gTrace.push_back("inner " + std::to_string(kaldor::callDepth()));
  // A nested call has its own trap flag: the default, whatever the outer one.
  nxArray* out[1] = {nullptr};
  nxCalloc(2, 2);
  plhs[0] = nxCreateDoubleScalar(3);
  if (nuxCallKALDOR(0, out, 0, nullptr, "nop") != 0) gTrace.push_back("nop failed");
}

// The host function "nest" runs the module again, as "eval" does.
void registerNest(kaldor::EntryPoint inner, bool catchInner) {
  kaldor::registerFunction("nop", [](int, nxArray*[], int, nxArray*[]) {});
  // With catchInner false the error is rethrown, so "nest" itself fails and the trap flag of the
  // outer call decides what happens. With true it returns normally and the outer call sees status
  // 0.
  kaldor::registerFunction("nest", [inner, catchInner](int nlhs, nxArray* plhs[], int, nxArray*[]) {
    nxArray* out[1] = {nullptr};
    try {
      kaldor::callModule(inner, 1, out, 0, nullptr);
    } catch (const kaldor::HostError& e) {
      gTrace.push_back("caught " + e.message);
      if (!catchInner) throw;
      return;
    }
    gTrace.push_back("inner answered " + std::to_string(static_cast<int>(nxGetScalar(out[0]))));
    nxDestroyArray(out[0]);  // the host owns what the nested call answered
  });
}

// Calls "nest" twice, first with the trap flag on and then off. If "nest" fails, the first call
// answers a status and the second ends this function, so "outer end" is traced only when the
// second call succeeds.
void outer(int, nxArray*[], int, const nxArray*[]) {
  gTrace.push_back("outer " + std::to_string(kaldor::callDepth()));
  nuxSetTrapFlag(1);
  nxArray* out[1] = {nullptr};
  gCallResult = nuxCallKALDOR(0, out, 0, nullptr, "nest");
  gTrace.push_back("outer goes on " + std::to_string(gCallResult));
  nuxSetTrapFlag(0);
  nuxCallKALDOR(0, out, 0, nullptr, "nest");
  gTrace.push_back("outer end");
}

TEST_F(KaldorHost, NestedCallsUnwindToTheirOwnLevel) {
  registerNest(innerRaises, false);
  kaldor::HostError e = callExpectingError(outer);
  EXPECT_EQ(e.message, "inner failed");
  EXPECT_EQ(e.id, "In:ner");
  const std::vector<std::string> expected = {
      "outer 1", "inner 2", "caught inner failed", "outer goes on 1", "inner 2", "caught inner failed"};
  EXPECT_EQ(gTrace, expected);
  // The second failure is not printed: with the flag off it travels to the caller as an exception.
  EXPECT_EQ(gOutput, "error(In:ner): inner failed\n");  // the trapped failure
  expectNothingLeft();
}

// Since "nest" swallows the error, both calls answer 0 and the outer function reaches its end.
TEST_F(KaldorHost, AHostFunctionCanHandleANestedFailure) {
  registerNest(innerRaises, true);
  call(outer);
  const std::vector<std::string> expected = {"outer 1",         "inner 2", "caught inner failed",
                                             "outer goes on 0", "inner 2", "caught inner failed",
                                             "outer end"};
  EXPECT_EQ(gTrace, expected);
  expectNothingLeft();
}

TEST_F(KaldorHost, NestedCallOutputsBelongToTheHost) {
  registerNest(innerReturns, false);
  call(outer);
  const std::vector<std::string> expected = {"outer 1", "inner 2", "inner answered 3", "outer goes on 0",
                                             "inner 2", "inner answered 3", "outer end"};
  EXPECT_EQ(gTrace, expected);
  expectNothingLeft();
}

void usesHostOutputs(int nlhs, nxArray* plhs[], int, const nxArray*[]) {
  nxArray* out[1] = {nullptr};
  nuxCallKALDOR(1, out, 0, nullptr, "lmgetpref");
  EXPECT_TRUE(nxIsStruct(out[0]));
  // Not destroyed: a host function's outputs are temporary memory of this call.
}

TEST_F(KaldorHost, HostFunctionOutputsAreTemporariesOfTheCall) {
  call(usesHostOutputs);
  expectNothingLeft();
}

// ---- Exit hooks ----

void hookA() { gTrace.push_back("A"); }
void hookB() {
  gTrace.push_back("B");
  // Never freed by the hook, so the host has to release it once the hook has run.
  nxCalloc(1, 1);
}
// Registered between the other two hooks, it shows that a failing hook is printed and does not
// keep the older ones from running.
void hookRaises() {
  gTrace.push_back("R");
  nuxErrMsgTxt("hook failed");
}

TEST_F(KaldorHost, ExitHooksRunMostRecentFirstOnce) {
  EXPECT_EQ(nuxAtExit(hookA), 0);
  nuxAtExit(hookRaises);
  nuxAtExit(hookB);
  kaldor::runExitHooks();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"B", "R", "A"}));
  EXPECT_EQ(gOutput, "error: hook failed\n");
  // The first run has emptied the list, so the trace stays at three entries.
  kaldor::runExitHooks();
  EXPECT_EQ(gTrace.size(), 3u);
  expectNothingLeft();
}

// ---- Module code outside a call ----

void* gTimerBlock = nullptr;

// Code the host starts by itself, such as a timer callback, gets a call level of its own: depth 1
// inside, temporaries freed at the end, and a raise delivered to the host as a HostError.
TEST_F(KaldorHost, ModuleCodeRunByTheHostIsOneCallLevel) {
  kaldor::runAsModuleCode([] {
    EXPECT_EQ(kaldor::callDepth(), 1);
    gTimerBlock = nxCalloc(1, 1);
    nxCreateDoubleScalar(1);
  });
  EXPECT_EQ(kaldor::callDepth(), 0);
  expectNothingLeft();
  try {
    kaldor::runAsModuleCode([] { nuxErrMsgIdAndTxt("T:x", "timer %d", 1); });
    FAIL();
  } catch (const kaldor::HostError& e) {
    EXPECT_EQ(e.message, "timer 1");
  }
}

}  // namespace
