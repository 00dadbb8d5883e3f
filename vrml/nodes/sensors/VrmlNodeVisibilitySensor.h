#ifndef LM_VRML_NODES_VRMLNODEVISIBILITYSENSOR_H
#define LM_VRML_NODES_VRMLNODEVISIBILITYSENSOR_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Tells when a box comes into and goes out of the viewer's sight.
//
// Type "VisibilitySensor". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeVisibilitySensor : public VrmlNodeChild {
public:
  explicit VrmlNodeVisibilitySensor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeVisibilitySensor(const VrmlNodeVisibilitySensor& other) = default;
  ~VrmlNodeVisibilitySensor() override;

  // The shared "VisibilitySensor" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFVec3f& center() const noexcept { return center_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFVec3f& size() const noexcept { return size_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFTime& enterTime() const noexcept { return enterTime_; }
  const VrmlSFTime& exitTime() const noexcept { return exitTime_; }

private:
  VrmlSFVec3f center_;
  VrmlSFBool enabled_;
  VrmlSFVec3f size_;
  VrmlSFBool isActive_;
  VrmlSFTime enterTime_;
  VrmlSFTime exitTime_;
};

#endif
