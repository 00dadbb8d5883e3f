#ifndef LM_VRML_NODES_VRMLNODEPOINTARRAY_H
#define LM_VRML_NODES_VRMLNODEPOINTARRAY_H

#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeClass.h"

// What the geometric property nodes are: one exposed list of values
// (Self::kFieldName, of class Values, declared with the empty default) that a
// vertex-based geometry reads through the node. They draw nothing and hold
// no nodes. An assigned list shares the given value's block until one of
// them is written, and so do copies.
//
// A class names its type (Self::kTypeName) and its field, and answers the
// list under the field's own name.
template <class Self, class Values>
class VrmlNodePointArray : public VrmlNodeClass<Self, VrmlNode> {
public:
  static const VrmlFieldTable& fieldTable() {
    static const VrmlFieldTable table(Self::kTypeName, {
        vrmlExposedField<&VrmlNodePointArray::values_>(Self::kFieldName),
    });
    return table;
  }

protected:
  explicit VrmlNodePointArray(VrmlScene* scene) : VrmlNodeClass<Self, VrmlNode>(scene) {}
  VrmlNodePointArray(const VrmlNodePointArray&) = default;

  const Values& values() const noexcept { return values_; }

private:
  Values values_;
};

#endif
