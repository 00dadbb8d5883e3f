/*
 * Validates the arguments of host commands and turns them into C++ values. A command's letter
 * string drives the count and class checks, while the lookups reduce an id array to a 32-bit key
 * and search the world or figure registry with it. Failures are raised as host errors, which do
 * not return, so callers receive only usable results.
 */
#include "host/Arguments.h"

#include "host/Messages.h"
#include "host/Registries.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

struct LetterTest {
  char letter;
  bool (*test)(const nxArray*);
  const char* name;
};

// Case matters: 's' and 'S' are different tests. 'S' and '}' share one test and differ only in the
// error text.
const LetterTest kLetters[] = {
    {'d', nxIsDouble, "double"},
    {'l', nxIsLogical, "logical"},
    {'s', nxIsChar, "string"},
    {'S', nxIsCell, "cell array of strings"},
    {'}', nxIsCell, "cell array"},
};

const LetterTest* letterTest(char letter) {
  for (const LetterTest& t : kLetters)
    if (t.letter == letter) return &t;
  return nullptr;
}

}  // namespace

void checkArguments(int nlhs, int nrhs, const nxArray* prhs[], int maxOutputs, const char* letters) {
  if (nlhs > maxOutputs) nuxErrMsgIdAndTxt("", "%s", lm::kMsgTooManyOutputs);
  const int count = static_cast<int>(std::strlen(letters));
  if (nrhs != count + 1) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, lm::kMsgArgCount, count + 1);
  for (int i = 0; i < count; ++i) {
    const LetterTest* t = letterTest(letters[i]);
    // Skips the command name and reports one-based positions: letter 0 tests prhs[1], reported as
    // argument 2.
    if (t && !t->test(prhs[i + 1])) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, lm::kMsgArgType, i + 2, t->name);
  }
}

bool parseOnOff(const nxArray* value) {
  // Just holds "off" and its terminator.
  char text[4];
  if (nxIsChar(value) && nxGetString(value, text, sizeof text) == 0) {
    if (strcasecmp(text, "on") == 0) return true;
    if (strcasecmp(text, "off") == 0) return false;
  }
  nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "%s", lm::kMsgSwitchValue);
}

uint32_t idFromArray(const nxArray* a) {
  if (nxGetNumberOfElements(a) == 0) return 0;
  const double v = nxGetPr(a)[0];
  // Truncation toward zero to a 32-bit integer; NaN and values outside the
  // range name no object rather than wrapping onto one.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
  // The signed step keeps negatives defined: -1.5 becomes -1, then 4294967295.
  return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(v)));
}

VrmlScene* getWorldArg(const nxArray* a) {
  // Must come first, since idFromArray reads the data as doubles.
  if (!nxIsDouble(a)) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", lm::kMsgWorldIdNotNumber);
  VrmlScene* world = worldRegistry().find(idFromArray(a));
  if (!world) nuxErrMsgIdAndTxt(lm::kIdInvalidWorld, "%s", lm::kMsgInvalidWorld);
  return world;
}

Viewer* getFigureArg(const nxArray* a) {
  if (!nxIsDouble(a)) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", lm::kMsgFigureIdNotNumber);
  Viewer* figure = figureRegistry().find(idFromArray(a));
  if (!figure) nuxErrMsgIdAndTxt(lm::kIdInvalidFigure, "%s", lm::kMsgInvalidFigure);
  return figure;
}

std::string stringArg(const nxArray* a) {
  char* text = nxArrayToString(a);
  // Copied before the host buffer is freed; null text gives an empty string.
  std::string s = text ? text : "";
  nxFree(text);
  return s;
}
