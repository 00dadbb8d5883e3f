/*
 * Holds descriptive text and, on joining a scene, offers its title as the scene's description.
 */
#include "vrml/nodes/info/VrmlNodeWorldInfo.h"

#include "vrml/scene/VrmlScene.h"

VrmlNodeWorldInfo::VrmlNodeWorldInfo(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeWorldInfo::fieldTable() {
  using S = VrmlNodeWorldInfo;
  static const VrmlFieldTable table("WorldInfo", {
      vrmlField<&S::info_>("info"),
      vrmlField<&S::title_>("title"),
  });
  return table;
}

void VrmlNodeWorldInfo::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeClass::addToScene(scene, relativeUrl);
  // The first title to arrive stays, since a description already set is not replaced.
  if (scene && scene->description().empty() && title_.get()) scene->setDescription(title_.get());
}
