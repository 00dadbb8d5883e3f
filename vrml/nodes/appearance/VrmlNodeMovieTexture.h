#ifndef LM_VRML_NODES_VRMLNODEMOVIETEXTURE_H
#define LM_VRML_NODES_VRMLNODEMOVIETEXTURE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A texture that plays the frames of a movie in world time.
//
// Type "MovieTexture".
class VrmlNodeMovieTexture : public VrmlNodeClass<VrmlNodeMovieTexture, VrmlNodeTexture> {
public:
  explicit VrmlNodeMovieTexture(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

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
