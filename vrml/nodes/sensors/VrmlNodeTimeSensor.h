#ifndef LM_VRML_NODES_VRMLNODETIMESENSOR_H
#define LM_VRML_NODES_VRMLNODETIMESENSOR_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The clock of animations: sends fractions of its cycle and the time while
// it is active.
//
// Type "TimeSensor". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeTimeSensor : public VrmlNodeChild {
public:
  explicit VrmlNodeTimeSensor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeTimeSensor(const VrmlNodeTimeSensor& other) = default;
  ~VrmlNodeTimeSensor() override;

  // The shared "TimeSensor" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFTime& cycleInterval() const noexcept { return cycleInterval_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  VrmlSFTime cycleInterval_;
  VrmlSFBool enabled_;
  VrmlSFBool loop_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlSFBool isActive_;
};

#endif
