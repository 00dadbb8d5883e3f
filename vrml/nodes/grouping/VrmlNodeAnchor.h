#ifndef LM_VRML_NODES_VRMLNODEANCHOR_H
#define LM_VRML_NODES_VRMLNODEANCHOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A Group whose children are a link: picking them follows the url, to a
// Viewpoint of this world or to another world.
//
// Type "Anchor". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeAnchor : public VrmlNodeClass<VrmlNodeAnchor, VrmlNodeGroup> {
public:
  explicit VrmlNodeAnchor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Renders as a Group, with everything the children draw picked as the
  // Anchor.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // Follows the link; the world's pointer dispatch calls it when the pointer
  // is pressed over the children. A url "#name" naming a Viewpoint of the
  // world binds it; otherwise the world loads the urls (Viewpoint names,
  // world files, or URLs handed to the system's browser), each resolved
  // against the Anchor's relative URL, with parameter. A load that fails is
  // warned about: "Could not load Anchor URL: %s" with its message. Nothing
  // without a world or a url. The world may be replaced meanwhile, the
  // Anchor going with it.
  void followLink();

  // The field values.
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlMFString& parameter() const noexcept { return parameter_; }
  const VrmlMFString& url() const noexcept { return url_; }

private:
  VrmlSFString description_;
  VrmlMFString parameter_;
  VrmlMFString url_;
};

#endif
