#ifndef LM_VRML_NODES_VRMLNODEWORLDINFO_H
#define LM_VRML_NODES_VRMLNODEWORLDINFO_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A world's title and notes. Added to a world whose description is still
// empty, it gives the world its title as description, so the first titled
// WorldInfo of a world wins and a description the host set stays.
//
// Type "WorldInfo".
class VrmlNodeWorldInfo : public VrmlNodeClass<VrmlNodeWorldInfo, VrmlNodeChild> {
public:
  explicit VrmlNodeWorldInfo(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;

  // The field values.
  const VrmlMFString& info() const noexcept { return info_; }
  const VrmlSFString& title() const noexcept { return title_; }

private:
  VrmlMFString info_;
  VrmlSFString title_;
};

#endif
