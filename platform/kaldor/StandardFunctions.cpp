// StandardFunctions.cpp: the host functions that a module calls by name and
// that need no host language: "lmgetpref", "which", "errordlg".
#include "kaldor/host.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kaldor {

namespace {

std::string textOf(const nxArray* a) {
  std::string text;
  if (!nxIsChar(a)) return text;
  const nxChar* units = nxGetChars(a);
  const size_t n = nxGetNumberOfElements(a);
  text.reserve(n);
  for (size_t i = 0; i < n; ++i) text.push_back(units[i] > 255 ? '?' : static_cast<char>(units[i]));
  return text;
}

// A preference value is a number when the whole text reads as a decimal
// number; "inf", "nan" and hex forms stay texts.
bool parseNumber(const std::string& text, double* value) {
  if (text.empty()) return false;
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool exponent = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, exponent = true;
    if (!exponent) return false;
  }
  if (i != text.size()) return false;
  *value = std::strtod(text.c_str(), nullptr);
  return true;
}

nxArray* preferenceValue(const std::string& text) {
  double v;
  if (parseNumber(text, &v)) return nxCreateDoubleScalar(v);
  return nxCreateString(text.c_str());
}

void lmgetpref(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
  const auto& prefs = preferences();
  if (nrhs == 0) {
    nxArray* s = nxCreateStructMatrix(1, 1, 0, nullptr);
    plhs[0] = s;  // owned by the caller's slot from here on, even if a later step fails
    for (const auto& p : prefs) {
      if (nxAddField(s, p.first.c_str()) < 0) continue;  // no field for an empty name
      nxSetField(s, 0, p.first.c_str(), preferenceValue(p.second));
    }
    return;
  }
  if (!nxIsChar(prhs[0])) raiseError("KALDOR:lmgetpref", "Preference name must be a string.");
  const std::string name = textOf(prhs[0]);
  for (const auto& p : prefs) {
    if (p.first != name) continue;
    // The module reads Verbose as a text whatever it looks like.
    plhs[0] = name == "Verbose" ? nxCreateString(p.second.c_str()) : preferenceValue(p.second);
    return;
  }
  plhs[0] = name == "Verbose" ? nxCreateString("") : nxCreateDoubleMatrix(0, 0, nxREAL);
}

void which(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
  if (nrhs < 1) raiseError("KALDOR:which", "Not enough input arguments.");
  if (!nxIsChar(prhs[0])) raiseError("KALDOR:which", "Argument must be a string.");
  const std::string name = textOf(prhs[0]);
  plhs[0] = nxCreateString(name == "lmqfunc" ? modulePath().c_str() : "");
}

// There is no window system in the stand-in: the dialog's texts go to the
// console, message first, then the title and the mode.
void errordlg(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
  std::string message;
  if (nrhs >= 1) {
    if (nxIsCell(prhs[0])) {
      for (size_t i = 0; i < nxGetNumberOfElements(prhs[0]); ++i) {
        if (i) message += "\n";
        message += textOf(nxGetCell(prhs[0], i));
      }
    } else {
      message = textOf(prhs[0]);
    }
  }
  const std::string title = nrhs >= 2 ? textOf(prhs[1]) : std::string();
  const std::string mode = nrhs >= 3 ? textOf(prhs[2]) : std::string();
  std::string line = "errordlg";
  if (!title.empty()) line += " [" + title + "]";
  if (!mode.empty()) line += " (" + mode + ")";
  writeOutput(line + ": " + message + "\n");
}

}  // namespace

void installStandardFunctions() {
  registerFunction("lmgetpref", lmgetpref);
  registerFunction("which", which);
  registerFunction("errordlg", errordlg);
}

}  // namespace kaldor
