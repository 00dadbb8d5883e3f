#ifndef LM_VRML_NODES_VRMLNODEMOVIETEXTURE_H
#define LM_VRML_NODES_VRMLNODEMOVIETEXTURE_H

#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A texture that plays the frames of a movie in world time.
//
// Type "MovieTexture". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeMovieTexture : public VrmlNodeTexture {
public:
  explicit VrmlNodeMovieTexture(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeMovieTexture(const VrmlNodeMovieTexture& other) = default;
  ~VrmlNodeMovieTexture() override;

  // The shared "MovieTexture" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFFloat& speed() const noexcept { return speed_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFBool& repeatS() const noexcept { return repeatS_; }
  const VrmlSFBool& repeatT() const noexcept { return repeatT_; }
  const VrmlSFTime& duration() const noexcept { return duration_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  VrmlSFBool loop_;
  VrmlSFFloat speed_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlMFString url_;
  VrmlSFBool repeatS_;
  VrmlSFBool repeatT_;
  VrmlSFTime duration_;
  VrmlSFBool isActive_;
};

#endif
