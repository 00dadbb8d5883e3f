// ViewerReloadRecord: what a viewer keeps of its view while its world is
// read again, so that the reloaded world shows the same Viewpoint from the
// same place.
#ifndef LM_VIEWER_CORE_VIEWERRELOADRECORD_H
#define LM_VIEWER_CORE_VIEWERRELOADRECORD_H

#include "viewer/core/CameraState.h"

#include <string>

struct ViewerReloadRecord {
  // The Viewpoint the camera was relative to: DEF name ("" when unnamed),
  // description ("" when unset) and position in the world's viewpoint list,
  // -1 when there was none. Nodes of the old world are gone after the
  // reload, so the Viewpoint is found again by these.
  std::string viewpointName;
  std::string viewpointDescription;
  int viewpointIndex = -1;
  // The other bindable nodes by DEF name. The reloaded world binds its own
  // first ones; these are kept for what the record reports, and their
  // indices are always -1.
  std::string backgroundName;
  int backgroundIndex = -1;
  std::string navigationInfoName;
  int navigationInfoIndex = -1;
  std::string fogName;
  int fogIndex = -1;
  // The camera in the Viewpoint's frame and in world coordinates, and
  // whether it followed the Viewpoint.
  CameraState localCamera;
  CameraState worldCamera;
  bool cameraBound = true;
};

#endif  // LM_VIEWER_CORE_VIEWERRELOADRECORD_H
