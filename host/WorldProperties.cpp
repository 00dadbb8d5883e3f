// The world properties: GetSceneProperty and SetSceneProperty over a table
// of 15 named settings of a world.
#include "host/Arguments.h"
#include "host/Commands.h"
#include "host/Messages.h"

#include "vrml/scene/VrmlScene.h"

#include <cmath>
#include <sstream>
#include <string>
#include <strings.h>

namespace {

using Getter = nxArray* (*)(VrmlScene& world);
using Setter = void (*)(VrmlScene& world, const nxArray* value);

// One row of the property table. Lambdas without captures convert to these plain function
// pointers, so a row carries no state and works on the world it is given. The commands below test
// the pointer they need before calling through it.
struct SceneProperty {
  const char* name;
  Getter get;  // null: write-only
  Setter set;  // null: read-only
};

nxArray* onOff(bool on) { return nxCreateString(on ? "on" : "off"); }

// Control never comes back from here, which is why the checks below need no else branch and
// chooseName may end without a return. The message travels as a "%s" argument, so a percent sign
// in it would stay literal.
[[noreturn]] void badValue(const char* message) { nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "%s", message); }

// A character array's text, or the value error.
std::string textValue(const nxArray* value, const char* message) {
  // The type is tested before stringArg reads the array, so a non-text value gets this property's
  // own message.
  if (!nxIsChar(value)) badValue(message);
  return stringArg(value);
}

// A choice between two names (any case): true for the first, false for the
// second, else the value error.
bool chooseName(const nxArray* value, const char* first, const char* second, const char* notText,
                const char* notName) {
  // For RecordMode the value "Manual" fails the first comparison, matches the second and gives
  // false, so the recording is set to not scheduled. "man" matches neither, because whole names
  // are compared, and raises notName.
  const std::string text = textValue(value, notText);
  if (strcasecmp(text.c_str(), first) == 0) return true;
  if (strcasecmp(text.c_str(), second) == 0) return false;
  badValue(notName);
}

bool hostFlag(const VrmlScene& w, int flag) { return (w.hostFlags() & flag) != 0; }
// Changes only the bits in flag and keeps the others, since several properties share the one flags
// word. With flags 5 and flag 4, off stores 1; with flags 1 and flag 4, on stores 5.
void setHostFlag(VrmlScene& w, int flag, bool on) {
  w.setHostFlags(on ? w.hostFlags() | flag : w.hostFlags() & ~flag);
}

// ClientUpdates is kept inverted: its bit means "no updates", so "on" clears the bit and a clear
// bit reads back as "on". Setters check the value before they touch the world, so a rejected value
// leaves the setting as it was.
const SceneProperty kProperties[] = {
    {"ClientUpdates",
     [](VrmlScene& w) { return onOff(!hostFlag(w, VrmlScene::kHostFlagNoClientUpdates)); },
     [](VrmlScene& w, const nxArray* v) { setHostFlag(w, VrmlScene::kHostFlagNoClientUpdates, !parseOnOff(v)); }},
    {"Description", [](VrmlScene& w) { return nxCreateString(w.description().c_str()); },
     [](VrmlScene& w, const nxArray* v) {
       w.setDescription(textValue(v, "Value for 'Description' must be a string."));
     }},
    {"FileName", [](VrmlScene& w) { return nxCreateString(w.worldUrl() ? w.worldUrl() : ""); }, nullptr},
    {"Open", [](VrmlScene& w) { return onOff(w.openCount() >= 1); }, nullptr},
    {"OpenCount", [](VrmlScene& w) { return nxCreateDoubleScalar(w.openCount()); }, nullptr},
    {"Record3D", [](VrmlScene& w) { return onOff(w.recordToFile()); },
     [](VrmlScene& w, const nxArray* v) { w.setRecordToFile(parseOnOff(v)); }},
    {"Record3DFileName", [](VrmlScene& w) { return nxCreateString(w.recordPattern().c_str()); },
     [](VrmlScene& w, const nxArray* v) {
       w.setRecordFilePattern(textValue(v, "Value for 'RecordFile' must be a string.").c_str());
     }},
    {"RecordInterval",
     [](VrmlScene& w) {
       // Always a row of two numbers, start first and stop second, the same order the setter
       // reads, so a value read here can be passed back unchanged.
       nxArray* a = nxCreateDoubleMatrix(1, 2, nxREAL);
       nxGetPr(a)[0] = w.recordStart();
       nxGetPr(a)[1] = w.recordStop();
       return a;
     },
     [](VrmlScene& w, const nxArray* v) {
       // The type must be known to be double before nxGetPr is read as numbers. Only the element
       // count matters, so a row and a column of two are both accepted.
       if (!nxIsDouble(v) || nxGetNumberOfElements(v) != 2)
         badValue("Value for 'RecordInterval' must be a 2-element vector.");
       w.setRecordInterval(nxGetPr(v)[0], nxGetPr(v)[1]);
     }},
    {"RecordMode", [](VrmlScene& w) { return nxCreateString(w.recordScheduled() ? "scheduled" : "manual"); },
     [](VrmlScene& w, const nxArray* v) {
       w.setRecordScheduled(chooseName(v, "scheduled", "manual", "Value for 'RecordMode' must be a string.",
                                       "Value for 'RecordMode' must be 'scheduled' or 'manual'."));
     }},
    {"Recording", [](VrmlScene& w) { return onOff(w.recording()); },
     [](VrmlScene& w, const nxArray* v) {
       // Setting this property acts at once, starting or stopping a recording. The value is parsed
       // first, so anything parseOnOff rejects by raising an error does neither.
       if (parseOnOff(v))
         w.startRecording();
       else
         w.stopRecording();
     }},
    {"RemoteView", [](VrmlScene& w) { return onOff(hostFlag(w, VrmlScene::kHostFlagRemoteView)); },
     [](VrmlScene& w, const nxArray* v) { setHostFlag(w, VrmlScene::kHostFlagRemoteView, parseOnOff(v)); }},
    {"Time", [](VrmlScene& w) { return nxCreateDoubleScalar(w.now()); },
     [](VrmlScene& w, const nxArray* v) {
       // A NaN or infinite time would stop the clock, the sensors and the
       // recording schedule for good.
       if (!nxIsDouble(v) || nxGetNumberOfElements(v) != 1 || !std::isfinite(nxGetPr(v)[0]))
         badValue("Value for 'Time' must be a single number.");
       // Reached only with exactly one finite double, because badValue does not return.
       w.setTime(nxGetPr(v)[0]);
     }},
    {"TimeSource", [](VrmlScene& w) { return nxCreateString(w.freeRunClock() ? "freerun" : "external"); },
     [](VrmlScene& w, const nxArray* v) {
       w.setFreeRunClock(chooseName(v, "freerun", "external", "Value for 'TimeSource' must be a string.",
                                    "Value for 'TimeSource' must be 'external' or 'freerun'."));
     }},
    {"VRML",
     [](VrmlScene& w) {
       // The whole world is written into memory first, as the host needs the finished text to make
       // its string.
       std::ostringstream text;
       w.write(text);
       return nxCreateString(text.str().c_str());
     },
     nullptr},
    {"View", [](VrmlScene& w) { return onOff(hostFlag(w, VrmlScene::kHostFlagView)); },
     [](VrmlScene& w, const nxArray* v) { setHostFlag(w, VrmlScene::kHostFlagView, parseOnOff(v)); }},
};
// A row added or removed stops the build until this count is changed with it.
static_assert(sizeof(kProperties) / sizeof(kProperties[0]) == 15, "the world has 15 properties");

// The row named (case-insensitively, whole names only), or the error.
const SceneProperty& findProperty(const nxArray* nameArray, std::string* name) {
  *name = stringArg(nameArray);
  // The reference returned points into the constant table and so stays valid after the call. The
  // caller's name is filled before the search, so later errors can quote it as the user typed it.
  for (const SceneProperty& p : kProperties)
    if (strcasecmp(p.name, name->c_str()) == 0) return p;
  nuxErrMsgIdAndTxt(lm::kIdBadProp, "Invalid scene property: '%s'.", name->c_str());
}

}  // namespace

// Without an output argument the command ends before the world and the property are looked up, so
// an unknown property name raises nothing in that case.
LM_COMMAND(cmdGetSceneProperty) {
  checkArguments(nlhs, nrhs, prhs, 1, "ds");
  if (nlhs < 1) return;
  VrmlScene* world = getWorldArg(prhs[1]);
  std::string name;
  const SceneProperty& p = findProperty(prhs[2], &name);
  if (!p.get) nuxErrMsgIdAndTxt(lm::kIdPropWriteOnly, "Scene property '%s' is write-only.", name.c_str());
  plhs[0] = p.get(*world);
}

LM_COMMAND(cmdSetSceneProperty) {
  // What the third argument may hold differs by property, so its type is left to the setter of the
  // row found.
  checkArguments(nlhs, nrhs, prhs, 0, "ds?");
  VrmlScene* world = getWorldArg(prhs[1]);
  std::string name;
  const SceneProperty& p = findProperty(prhs[2], &name);
  // FileName, Open, OpenCount and VRML have no setter and end here. The test has to come before
  // the call through the pointer.
  if (!p.set) nuxErrMsgIdAndTxt(lm::kIdPropReadOnly, "Scene property '%s' is read-only.", name.c_str());
  p.set(*world, prhs[3]);
}
