#ifndef LM_VRML_NODES_VRMLNODEBACKGROUND_H
#define LM_VRML_NODES_VRMLNODEBACKGROUND_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/bindable/VrmlNodeBindable.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlViewerObject.h"

#include <array>
#include <cstdint>
#include <memory>

class Doc2;
class SharedTextureImage;
class Viewer;
class VrmlScene;

// The sky and ground colour bands and the panorama of the world.
//
// The six panorama faces (back, bottom, front, left, right, top) are read
// from their URL lists, resolved against the node's base document, the
// first time the bound Background draws and again after every change:
// faces naming one image (and any texture node of the world naming it)
// share one decoded image. A face none of whose URLs reads is reported as
// "Error: couldn't read Background texture from URL <urls>" on the standard
// error stream and left out; the others and the colours still draw. A copy
// starts without faces and reads its own.
//
// Type "Background".
class VrmlNodeBackground : public VrmlNodeClass<VrmlNodeBackground, VrmlNodeBindable> {
public:
  // Made for a world, the node joins its registry at once.
  explicit VrmlNodeBackground(VrmlScene* scene = nullptr);
  VrmlNodeBackground(const VrmlNodeBackground&) = default;
  // Leaves its world's registry and bind stack.
  ~VrmlNodeBackground() override;

  VrmlBindableKind bindableKind() const override;

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlMFFloat& groundAngle() const noexcept { return groundAngle_; }
  const VrmlMFColor& groundColor() const noexcept { return groundColor_; }
  const VrmlMFString& backUrl() const noexcept { return backUrl_; }
  const VrmlMFString& bottomUrl() const noexcept { return bottomUrl_; }
  const VrmlMFString& frontUrl() const noexcept { return frontUrl_; }
  const VrmlMFString& leftUrl() const noexcept { return leftUrl_; }
  const VrmlMFString& rightUrl() const noexcept { return rightUrl_; }
  const VrmlMFString& topUrl() const noexcept { return topUrl_; }
  const VrmlMFFloat& skyAngle() const noexcept { return skyAngle_; }
  const VrmlMFColor& skyColor() const noexcept { return skyColor_; }

  // Keeps the relative URL, the base of the face URLs.
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // The own changed flag, or the world's forceRefresh flag (a reopened
  // world or a new texture limit rebuilds the faces).
  bool isChanged() const override;

  // Draws the colour bands and the faces fitted to the viewer's texture
  // limit (makeBackground), or replays the object the viewer kept of them
  // while nothing changed. The renderer calls it for the bound Background
  // every frame; nothing is drawn while picking.
  void renderBackground(Viewer* viewer);

  // The relative URL addToScene received; null before.
  const VrmlSFString& relativeUrl() const noexcept { return relativeUrl_; }

private:
  VrmlMFFloat groundAngle_;
  VrmlMFColor groundColor_;
  VrmlMFString backUrl_;
  VrmlMFString bottomUrl_;
  VrmlMFString frontUrl_;
  VrmlMFString leftUrl_;
  VrmlMFString rightUrl_;
  VrmlMFString topUrl_;
  VrmlMFFloat skyAngle_;
  VrmlMFColor skyColor_;
  VrmlSFString relativeUrl_;

  // What the node built for its viewers: a copy starts without.
  struct Built {
    Built() = default;
    Built(const Built&) noexcept {}
    Built& operator=(const Built&) noexcept { return *this; }
    std::array<std::shared_ptr<SharedTextureImage>, 6> faces;  // back, bottom, front, left, right, top
    bool resolved = false;
    VrmlViewerObject viewerObject;  // what makeBackground answered
    std::uint32_t refreshSeen = 0;  // the world's refresh count when last drawn
  };

  void resolveFaces();
  std::shared_ptr<SharedTextureImage> loadFace(const VrmlMFString& urls, Doc2* base);

  Built built_;
};

#endif
