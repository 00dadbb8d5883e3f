#ifndef LM_VRML_NODES_VRMLNODEAUDIOCLIP_H
#define LM_VRML_NODES_VRMLNODEAUDIOCLIP_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A sound file named by URL. No sound is decoded or played: the clip keeps
// its fields and never becomes active.
//
// Type "AudioClip". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeAudioClip : public VrmlNode {
public:
  explicit VrmlNodeAudioClip(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeAudioClip(const VrmlNodeAudioClip& other) = default;
  ~VrmlNodeAudioClip() override;

  // The shared "AudioClip" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFFloat& pitch() const noexcept { return pitch_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFTime& duration() const noexcept { return duration_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  VrmlSFString description_;
  VrmlSFBool loop_;
  VrmlSFFloat pitch_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlMFString url_;
  VrmlSFTime duration_;
  VrmlSFBool isActive_;
  bool urlModified_ = false;  // a url arrived since the clip last looked
};

#endif
