// The fixed command ids of a figure window, grouped by menu. Host programs and
// tests send them as menu commands; they never change.
#ifndef LM_VIEWER_WX_VIEWERWXIDS_H
#define LM_VIEWER_WX_VIEWERWXIDS_H

namespace viewer_id {

// File
constexpr int kOpen = 11000;
constexpr int kNewWindow = 11001;
constexpr int kConnectToServer = 11002;
constexpr int kOpenInEditor = 11003;
constexpr int kReload = 11004;
constexpr int kSaveAs = 11005;
constexpr int kClose = 5006;  // the window system's standard exit id

// Viewpoints
constexpr int kPreviousViewpoint = 12000;
constexpr int kNextViewpoint = 12001;
constexpr int kReturnToViewpoint = 12002;
constexpr int kDefaultViewpoint = 12003;
constexpr int kCreateViewpoint = 12004;
constexpr int kRemoveViewpoint = 12005;
constexpr int kViewpointFirst = 12006;  // one item per viewpoint from here
constexpr int kViewpointLast = 12999;   // the last id routed to a viewpoint

// Navigation and Rendering
constexpr int kMethodMenu = 13000;
constexpr int kWalk = 13001;
constexpr int kExamine = 13002;
constexpr int kFly = 13003;
constexpr int kSpeedMenu = 13004;
constexpr int kSpeedFirst = 13005;  // very slow .. very fast: 13005..13009
constexpr int kSpeedLast = 13009;
constexpr int kStraightenUp = 13010;
constexpr int kUndoMove = 13011;
constexpr int kCameraBound = 13012;
constexpr int kToggleFirst = 13014;  // Antialiasing .. Wireframe: 13014..13019
constexpr int kToggleLast = 13019;

// Simulation
constexpr int kSimStartPause = 13021;
constexpr int kSimStop = 13022;
constexpr int kBlockParameters = 13023;

// Recording
constexpr int kStartRecording = 13025;
constexpr int kStopRecording = 13026;
constexpr int kRecordToggle = 13027;
constexpr int kRecordingParameters = 13028;

// Help
constexpr int kBrowseHelp = 13029;

// Toolbar comboboxes
constexpr int kViewpointCombo = 13030;
constexpr int kNavModeCombo = 13031;

// View
constexpr int kShowToolbar = 14000;
constexpr int kShowStatusBar = 14001;
constexpr int kNavPanelMenu = 14002;
constexpr int kPanelFirst = 14003;  // Off .. Bar: 14003..14007
constexpr int kPanelLast = 14007;
constexpr int kNavZones = 14008;
constexpr int kZoomIn = 14009;
constexpr int kZoomOut = 14010;
constexpr int kZoomNormal = 14011;

}  // namespace viewer_id

#endif  // LM_VIEWER_WX_VIEWERWXIDS_H
