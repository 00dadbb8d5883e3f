#ifndef LM_VRML_NODES_VRMLNODEINLINE_H
#define LM_VRML_NODES_VRMLNODEINLINE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A Group whose children come from the VRML97 file its url names; it is
// written back as that reference, not as its content.
//
// Type "Inline". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeInline : public VrmlNodeClass<VrmlNodeInline, VrmlNodeGroup> {
public:
  explicit VrmlNodeInline(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlMFString& url() const noexcept { return url_; }

private:
  VrmlMFString url_;
};

#endif
