// The figure properties: GetFigureProperty, SetFigureProperty and
// EnumFigureProperties over a table of 41 named settings of a figure.
//
// A row either has its own getter and setter, or is one of the window's nine
// switches, or keeps its text in the figure's property text map (the
// callbacks and DeleteFcn). The flags of a row decide what the listing shows
// and which checks a value passes before it reaches the row.
#include "host/Arguments.h"
#include "host/Commands.h"
#include "host/Figures.h"
#include "host/Messages.h"

#include "viewer/wx/ViewerWX.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/scene/VrmlScene.h"

#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Bits that a row combines. cmdSetFigureProperty tests the three value bits before it calls a
// setter, so a setter may rely on them: setZoomFactor reads element 0 unchecked because its row
// has kScalar. A setter whose row has none of the three must check the value itself, as
// setPosition does. The two access bits also serve as the filter of cmdEnumFigureProperties.
enum Flags : int {
  kHidden = 0x01,     // left out of EnumFigureProperties
  kWriteOnly = 0x02,
  kReadOnly = 0x04,
  kText = 0x10,       // the value must be a character array
  kScalar = 0x20,     // the value must be one double
  kSwitch = 0x40,     // the value must read "on" or "off"
};

using Getter = nxArray* (*)(ViewerWX& figure);
using Setter = void (*)(ViewerWX& figure, const nxArray* value);

// One row of the table. The commands try the row's own function first, then the window switch of
// that name, then the property text, so a new row with null handlers becomes a text row unless
// ViewerWX::findToggle knows its name.
struct FigureProperty {
  const char* name;
  int flags;
  // Both null: the window switch of the same name, or else the row's text
  // in the figure's property text map.
  Getter get;  // null also for the one write-only row
  Setter set;  // null for the read-only rows
};

// Ends the call, so callers need no return after it and may use the value as checked from there
// on.
[[noreturn]] void badValue(const char* message) { nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "%s", message); }

nxArray* onOff(bool on) { return nxCreateString(on ? "on" : "off"); }

// A value that passed the switch check.
bool isOn(const nxArray* value) { return strcasecmp(stringArg(value).c_str(), "on") == 0; }

// The type is tested first so that only character arrays reach stringArg. Case is ignored, so "ON"
// and "Off" pass as well.
bool readsOnOrOff(const nxArray* value) {
  if (!nxIsChar(value)) return false;
  const std::string text = stringArg(value);
  return strcasecmp(text.c_str(), "on") == 0 || strcasecmp(text.c_str(), "off") == 0;
}

// The position of text (any case) in names, or -1.
template <size_t N>
int indexOfName(const char* const (&names)[N], const std::string& text) {
  // The comparison covers whole names, so "trans" does not find "translucent".
  for (size_t i = 0; i < N; ++i)
    if (strcasecmp(names[i], text.c_str()) == 0) return static_cast<int>(i);
  return -1;
}

// names[index], or "unknown" for a value the window should not hold.
template <size_t N>
nxArray* nameOf(const char* const (&names)[N], int index) {
  return nxCreateString(index >= 0 && size_t(index) < N ? names[index] : "unknown");
}

// The index of a value among names, or the error message.
template <size_t N>
int chosenName(const char* const (&names)[N], const nxArray* value, const char* message) {
  // The index found is handed to the window as the mode number itself, so a choice such as
  // "examine" in kNavModes is passed on as 2.
  const int index = indexOfName(names, stringArg(value));
  if (index < 0) badValue(message);
  return index;
}

// The position of a name in these four lists is the number that the figure takes and returns:
// nameOf turns it into text and chosenName turns text into it. Reordering a list or inserting a
// name in the middle would shift what the later names mean.
constexpr const char* kNavModes[] = {"none", "walk", "examine", "fly"};
// The order here is what counts; the error text for 'NavPanel' names the same modes in another
// order.
constexpr const char* kNavPanels[] = {"none", "opaque", "translucent", "halfbar", "bar"};
constexpr const char* kNavSpeeds[] = {"veryslow", "slow", "normal", "fast", "veryfast"};
constexpr const char* kSimStatuses[] = {"disabled", "stopped", "paused", "running"};

// ----- The camera -----

nxArray* vector3(const Vec3d& v) {
  nxArray* a = nxCreateDoubleMatrix(1, 3, nxREAL);
  double* p = nxGetPr(a);
  p[0] = v.x();
  p[1] = v.y();
  p[2] = v.z();
  return a;
}

// A copy of the camera with one vector replaced (as given, not normalised).
template <CameraState& (CameraState::*Set)(const Vec3d&) noexcept>
void setCameraVector(ViewerWX& figure, const nxArray* value, const char* message) {
  // Only the element count is tested, not the shape, so a row and a column of three doubles both
  // pass.
  if (!nxIsDouble(value) || nxGetNumberOfElements(value) != 3) badValue(message);
  const double* p = nxGetPr(value);
  // The change is made on a copy and handed back whole through setLocalCamera, so the other camera
  // values stay as they were.
  CameraState c = figure.camera();
  (c.*Set)(Vec3d(p[0], p[1], p[2]));
  figure.setLocalCamera(c);
}

void setZoomFactor(ViewerWX& figure, const nxArray* value) {
  const double zoom = nxGetPr(value)[0];
  // NaN fails both comparisons and so passes this test; the next step but one turns it into the
  // smallest zoom.
  if (zoom < CameraState::kMinZoom || zoom > CameraState::kMaxZoom)
    badValue("Zoom factor must lie withing range <0.001 .. 1000>.");
  CameraState c = figure.camera();
  c.setZoomFactor(std::isnan(zoom) ? CameraState::kMinZoom : zoom);
  figure.setLocalCamera(c);
}

// ----- Textures, placement, the window -----

void setMaxTextureSize(ViewerWX& figure, const nxArray* value) {
  // Zero stands for 'auto'. A number that truncates to zero, such as 0.4, therefore has the same
  // effect as the text.
  int asked = 0;
  // 'auto' is matched with exact case. Any other text falls through to the type check below and is
  // refused there, since a character array is not a double.
  if (!(nxIsChar(value) && stringArg(value) == "auto")) {
    const char* message = "Value for 'MaxTextureSize' must be a scalar number or 'auto'.";
    if (!nxIsDouble(value) || nxGetNumberOfElements(value) != 1) badValue(message);
    const double v = nxGetPr(value)[0];
    if (std::isnan(v)) badValue(message);
    // The value is clamped before the cast because converting a double outside the range of int is
    // undefined. So 4096.9 becomes 4096, and 1e12 or infinity becomes 2147483647.
    asked = static_cast<int>(std::clamp(std::trunc(v), double(INT32_MIN), double(INT32_MAX)));
  }
  // The renderer fits a request to what the graphics library allows, which
  // it learns at the figure's first frame.
  if (figure.glMaxTextureSize() == 0) figure.redraw();
  // The figure may settle on another size than the one asked for, so it is read back afterwards.
  // The caller is warned only about an explicit number, since 'auto' asks for no particular size.
  figure.setMaxTextureSize(asked);
  if (asked != 0 && figure.maxTextureSize() != asked)
    nuxWarnMsgIdAndTxt(lm::kIdTextureSizeAdapted,
                       "Maximum texture size has been adapted from %d to %d to meet renderer hardware constraints.",
                       asked, figure.maxTextureSize());
}

nxArray* position(ViewerWX& figure) {
  int rect[4];
  figure.getCanvasScreenRect(&rect[0], &rect[1], &rect[2], &rect[3]);
  nxArray* a = nxCreateDoubleMatrix(1, 4, nxREAL);
  // The copy converts each int to double on the way into the 1-by-4 result, in the order x, y,
  // width, height that setPosition takes.
  std::copy(rect, rect + 4, nxGetPr(a));
  return a;
}

// The row has no value flags, so type and count are checked here before four elements are read.
// figureRectFromArray then truncates and clamps them: [100.7 -5 0 300] gives x 100, y -5, width 1
// and height 300.
void setPosition(ViewerWX& figure, const nxArray* value) {
  if (!nxIsDouble(value) || nxGetNumberOfElements(value) != 4)
    nuxErrMsgTxt("Value for 'Position' must be a 4-element double number vector (x, y, width, height).");
  int x, y, width, height;
  figureRectFromArray(nxGetPr(value), &x, &y, &width, &height);
  figure.setCanvasScreenRect(x, y, width, height);
}

nxArray* windowTitle(ViewerWX& figure) { return nxCreateString(figure.GetTitle().utf8_str()); }

void setWindowTitle(ViewerWX& figure, const nxArray* value) {
  const std::string text = stringArg(value);
  wxString title = wxString::FromUTF8(text.c_str());
  // FromUTF8 answers an empty string for bytes that are not valid UTF-8. The text is then taken
  // byte by byte as 8-bit characters, so the title is not lost.
  if (title.empty() && !text.empty()) title = wxString::From8BitData(text.c_str());
  figure.SetTitle(title);
}

void windowCommand(ViewerWX& figure, const nxArray* value) {
  if (strcasecmp(stringArg(value).c_str(), "raise") != 0) badValue("Unrecognized value for 'WindowCommand'.");
  // A minimised window is restored first, so that "raise" brings it into view as well.
  if (figure.IsIconized()) figure.Iconize(false);
  figure.Raise();
}

// ----- Viewpoints -----

nxArray* viewpointName(ViewerWX& figure) {
  const VrmlNodeViewpoint* current = figure.currentViewpoint();
  return nxCreateString(current ? figure.viewpointLabel(current).c_str() : "");
}

// The world's viewpoint a text names: by description, by DEF name, then as
// "_untitled_N", the N-th; null when none.
VrmlNodeViewpoint* findViewpoint(const VrmlScene& world, const std::string& text) {
  // The order decides when names clash: a description wins over another viewpoint's DEF name, and
  // either wins over the numbered form.
  if (VrmlNode* node = world.findViewpointByDescription(text.c_str())) return nodeAsViewpoint(node);
  if (VrmlNode* node = world.findViewpointByName(text.c_str())) return nodeAsViewpoint(node);
  int number = 0;
  char rest = 0;
  // The trailing %c detects leftover text. "_untitled_3" converts one item and selects index 2,
  // while "_untitled_3x" converts two and is refused. Numbers count from 1, so "_untitled_0" finds
  // nothing.
  if (std::sscanf(text.c_str(), "_untitled_%d%c", &number, &rest) == 1 && number >= 1)
    return nodeAsViewpoint(world.viewpointAt(number - 1));
  return nullptr;
}

void setViewpoint(ViewerWX& figure, const nxArray* value) {
  const std::string text = stringArg(value);
  // viewpointName answers an empty text when no viewpoint is current, so writing back a value read
  // earlier changes nothing and raises no error.
  if (text.empty()) return;
  // A figure without a world has no viewpoints to search and ends in the same error as an unknown
  // name.
  VrmlNodeViewpoint* viewpoint = figure.scene() ? findViewpoint(*figure.scene(), text) : nullptr;
  if (!viewpoint) nuxErrMsgIdAndTxt(lm::kIdViewpointNotExist, "%s", "No such viewpoint.");
  figure.goToViewpoint(viewpoint);
}

// ----- The table -----

const FigureProperty kProperties[] = {
    {"AntiAliasing", kSwitch, nullptr, nullptr},
    {"BlockParametersFcn", kText | kHidden, nullptr, nullptr},
    {"CameraBound", kSwitch, [](ViewerWX& f) { return onOff(f.cameraBound()); },
     [](ViewerWX& f, const nxArray* v) { f.setCameraBound(isOn(v)); }},
    {"CameraDirection", 0, [](ViewerWX& f) { return vector3(f.camera().direction()); },
     [](ViewerWX& f, const nxArray* v) {
       // The CameraState method is a template argument, so one helper serves the three camera
       // vectors and the lambda still converts to a plain function pointer.
       setCameraVector<&CameraState::setDirection>(f, v, "Value for 'CameraDirection' must be a 3-element number vector.");
     }},
    {"CameraDirectionAbs", kReadOnly, [](ViewerWX& f) { return vector3(f.getWorldCamera().direction()); }, nullptr},
    {"CameraPosition", 0, [](ViewerWX& f) { return vector3(f.camera().position()); },
     [](ViewerWX& f, const nxArray* v) {
       setCameraVector<&CameraState::setPosition>(f, v, "Value for 'CameraPosition' must be a 3-element number vector.");
     }},
    {"CameraPositionAbs", kReadOnly, [](ViewerWX& f) { return vector3(f.getWorldCamera().position()); }, nullptr},
    {"CameraUpVector", 0, [](ViewerWX& f) { return vector3(f.camera().upVector()); },
     [](ViewerWX& f, const nxArray* v) {
       setCameraVector<&CameraState::setUpVector>(f, v, "Value for 'CameraUp' must be a 3-element number vector.");
     }},
    {"CameraUpVectorAbs", kReadOnly, [](ViewerWX& f) { return vector3(f.getWorldCamera().upVector()); }, nullptr},
    {"CreateFigureFcn", kText | kHidden, nullptr, nullptr},
    {"DeleteFcn", kText, nullptr, nullptr},
    {"Headlight", kSwitch, nullptr, nullptr},
    {"Lighting", kSwitch, nullptr, nullptr},
    {"MaxTextureSize", 0, [](ViewerWX& f) { return nxCreateDoubleScalar(f.maxTextureSize()); }, setMaxTextureSize},
    {"Name", kText, windowTitle, setWindowTitle},
    {"NavMode", kText, [](ViewerWX& f) { return nameOf(kNavModes, f.navigationMode()); },
     [](ViewerWX& f, const nxArray* v) {
       f.setNavigationMode(
           chosenName(kNavModes, v, "Navigation mode must be one of: 'none', 'walk', 'examine', 'fly'."));
     }},
    {"NavPanel", kText, [](ViewerWX& f) { return nameOf(kNavPanels, f.navPanelMode()); },
     [](ViewerWX& f, const nxArray* v) {
       // The old name is not in kNavPanels, so it has to be caught before chosenName, which would
       // refuse it.
       if (strcasecmp(stringArg(v).c_str(), "off") == 0) {
         f.setNavPanelMode(ViewerWX::kPanelNone);
         nuxWarnMsgIdAndTxt(lm::kIdObsoletePropVal, "%s",
                            "The navigation panel mode property value 'off' was renamed to 'none'. The old name "
                            "still works, but will stop working in future releases.");
         return;
       }
       f.setNavPanelMode(chosenName(
           kNavPanels, v, "Navigation panel mode must be one of: 'none', 'translucent', 'opaque', 'halfbar', 'bar'."));
     }},
    {"NavSpeed", kText, [](ViewerWX& f) { return nameOf(kNavSpeeds, f.navSpeed()); },
     [](ViewerWX& f, const nxArray* v) {
       f.setNavigationSpeed(chosenName(
           kNavSpeeds, v, "Navigation speed must be one of: 'veryslow', 'slow', 'normal', 'fast', 'veryfast'."));
     }},
    {"NavZones", kSwitch, nullptr, nullptr},
    {"Position", 0, position, setPosition},
    {"Record2D", kSwitch, [](ViewerWX& f) { return onOff(f.record2D()); },
     [](ViewerWX& f, const nxArray* v) { f.setRecord2D(isOn(v)); }},
    {"Record2DCompressMethod", kText, [](ViewerWX& f) { return nxCreateString(f.record2DCompressMethod().c_str()); },
     [](ViewerWX& f, const nxArray* v) { f.setRecord2DCompressMethod(stringArg(v)); }},
    {"Record2DCompressQuality", kScalar,
     [](ViewerWX& f) { return nxCreateDoubleScalar(f.record2DCompressQuality()); },
     [](ViewerWX& f, const nxArray* v) {
       // The kScalar flag guarantees that element 0 exists. Clamping comes before the cast, so
       // 87.9 gives 87, 250 gives 100 and -3 gives 0; NaN has no order to clamp by and is mapped
       // to 0 separately.
       const double q = nxGetPr(v)[0];
       f.setRecord2DCompressQuality(std::isnan(q) ? 0 : static_cast<int>(std::clamp(std::trunc(q), 0.0, 100.0)));
     }},
    {"Record2DFcn", kText | kHidden, nullptr, nullptr},
    {"Record2DFileName", kText, [](ViewerWX& f) { return nxCreateString(f.record2DFileName().c_str()); },
     [](ViewerWX& f, const nxArray* v) { f.setRecord2DFileName(stringArg(v)); }},
    {"Record2DStartFcn", kText | kHidden, nullptr, nullptr},
    {"Record2DStopFcn", kText | kHidden, nullptr, nullptr},
    {"SimContinueFcn", kText | kHidden, nullptr, nullptr},
    {"SimPauseFcn", kText | kHidden, nullptr, nullptr},
    {"SimStartFcn", kText | kHidden, nullptr, nullptr},
    {"SimStatus", kText | kHidden, [](ViewerWX& f) { return nameOf(kSimStatuses, f.simStatus()); },
     [](ViewerWX& f, const nxArray* v) {
       f.setSimulationStatus(chosenName(
           kSimStatuses, v, "Simulation status must be one of: 'disabled', 'stopped', 'paused', 'running'."));
     }},
    {"SimStopFcn", kText | kHidden, nullptr, nullptr},
    {"StartEditorFcn", kText | kHidden, nullptr, nullptr},
    {"StatusBar", kSwitch, nullptr, nullptr},
    {"Textures", kSwitch, nullptr, nullptr},
    {"Toolbar", kSwitch, nullptr, nullptr},
    {"Transparency", kSwitch, nullptr, nullptr},
    {"Viewpoint", kText, viewpointName, setViewpoint},
    {"WindowCommand", kWriteOnly, nullptr, windowCommand},
    {"Wireframe", kSwitch, nullptr, nullptr},
    {"ZoomFactor", kScalar, [](ViewerWX& f) { return nxCreateDoubleScalar(f.camera().zoomFactor()); },
     setZoomFactor},
};
static_assert(sizeof(kProperties) / sizeof(kProperties[0]) == 41, "a figure has 41 properties");

// The window switch a row without handlers stands for; -1 for a text row.
int switchOf(const FigureProperty& p) { return p.get ? -1 : ViewerWX::findToggle(p.name); }

// The figure an id names, or the error.
ViewerWX& figureArg(const nxArray* id) {
  // The registry holds viewers of the base type. One that is not a ViewerWX has none of these
  // properties and gets the error for an invalid figure.
  auto* figure = dynamic_cast<ViewerWX*>(getFigureArg(id));
  if (!figure) nuxErrMsgIdAndTxt(lm::kIdInvalidFigure, "%s", lm::kMsgInvalidFigure);
  return *figure;
}

// The row a name names (any case, whole names only), or the error.
const FigureProperty& findProperty(const nxArray* nameArray, std::string* name) {
  *name = stringArg(nameArray);
  // The caller's spelling goes out through name for use in error texts, while the row's own
  // spelling is the key of the property text. So "deletefcn" and "DeleteFcn" reach the same entry.
  for (const FigureProperty& p : kProperties)
    if (strcasecmp(p.name, name->c_str()) == 0) return p;
  // Ends the call, so no return value is needed here.
  nuxErrMsgIdAndTxt(lm::kIdBadProp, "No such property '%s'.", name->c_str());
}

}  // namespace

LM_COMMAND(cmdGetFigureProperty) {
  checkArguments(nlhs, nrhs, prhs, 1, "ds");
  // Without an output the call stops before any lookup, so a wrong figure id or property name goes
  // unreported in that case.
  if (nlhs < 1) return;
  ViewerWX& figure = figureArg(prhs[1]);
  std::string name;
  const FigureProperty& p = findProperty(prhs[2], &name);
  // The write-only row has no getter, so without this check the lookup would go on to the switches
  // and the property text.
  if (p.flags & kWriteOnly) nuxErrMsgIdAndTxt(lm::kIdBadProp, "Property '%s' is not readable.", name.c_str());
  if (p.get) {
    plhs[0] = p.get(figure);
  } else if (const int toggle = switchOf(p); toggle >= 0) {
    plhs[0] = onOff(figure.getToggle(toggle));
  } else {
    plhs[0] = nxCreateString(figure.propertyText(p.name).c_str());
  }
}

// The checks run from general to particular: figure, name, access, then the type of the value.
// Each ends the call on failure, so the figure is not changed by a value that fails them. Checks
// inside a row's own setter come after these.
LM_COMMAND(cmdSetFigureProperty) {
  checkArguments(nlhs, nrhs, prhs, 0, "ds?");
  ViewerWX& figure = figureArg(prhs[1]);
  std::string name;
  const FigureProperty& p = findProperty(prhs[2], &name);
  const nxArray* value = prhs[3];
  if (p.flags & kReadOnly) nuxErrMsgIdAndTxt(lm::kIdBadProp, "Property '%s' is read only.", name.c_str());
  // A callback text is cleared with an empty array as well as an empty text.
  const bool clearsText = !p.set && switchOf(p) < 0 && nxIsEmpty(value);
  // An empty array is let through only for rows without a setter, so [] clears 'DeleteFcn' but is
  // refused for 'NavMode'.
  if ((p.flags & kText) && !nxIsChar(value) && !clearsText)
    nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "Value for '%s' must be a string value.", name.c_str());
  if ((p.flags & kScalar) && !(nxIsDouble(value) && nxGetNumberOfElements(value) == 1))
    nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "Value for '%s' must be a scalar number value.", name.c_str());
  // After this check isOn can answer false only for "off", so a misspelt value is never taken as
  // off.
  if ((p.flags & kSwitch) && !readsOnOrOff(value))
    nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "Value for '%s' must be 'on' or 'off'.", name.c_str());
  if (p.set) {
    p.set(figure, value);
  } else if (const int toggle = switchOf(p); toggle >= 0) {
    figure.setToggle(toggle, isOn(value));
  } else {
    if (!nxIsChar(value) && !nxIsEmpty(value))
      nuxErrMsgIdAndTxt(lm::kIdBadPropVal, "Value for '%s' must be a string.", name.c_str());
    // A value that is not text can only be an empty array here, and it stores an empty text.
    // runFigureCallback takes that as no callback and evaluates nothing.
    figure.setPropertyText(p.name, nxIsChar(value) ? stringArg(value) : std::string());
  }
}

LM_COMMAND(cmdEnumFigureProperties) {
  checkArguments(nlhs, nrhs, prhs, 1, "s");
  const std::string option = stringArg(prhs[1]);
  // Hidden rows are left out whatever the option, though they can still be read and set by name.
  // Of the 41 rows 11 are hidden, so "all" lists 30, "get" lists 29 without 'WindowCommand', and
  // "set" lists 27 without the three read-only camera rows ending in 'Abs'.
  int excluded = 0;  // rows with any of these flags are left out
  if (strcasecmp(option.c_str(), "get") == 0)
    excluded = kWriteOnly;
  else if (strcasecmp(option.c_str(), "set") == 0)
    excluded = kReadOnly;
  else if (strcasecmp(option.c_str(), "all") != 0)
    nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", "Option must be 'get', 'set', or 'all'.");
  excluded |= kHidden;
  // The cell array needs its size when it is made, so the rows are counted first and filled in a
  // second pass. Both loops must use the same condition, or cells would stay empty or be written
  // past the end.
  size_t n = 0;
  for (const FigureProperty& p : kProperties)
    if (!(p.flags & excluded)) ++n;
  nxArray* names = nxCreateCellMatrix(1, n);
  size_t i = 0;
  for (const FigureProperty& p : kProperties)
    if (!(p.flags & excluded)) nxSetCell(names, i++, nxCreateString(p.name));
  plhs[0] = names;
}
