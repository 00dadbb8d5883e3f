#ifndef LM_VRML_NODES_VRMLNODEIMAGETEXTURE_H
#define LM_VRML_NODES_VRMLNODEIMAGETEXTURE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"

#include <memory>

class SharedTextureImage;
class Viewer;
class VrmlRenderState;
class VrmlScene;

// A texture read from an image file named by URL (GIF, JPEG or PNG; the
// first frame of a movie or animated GIF).
//
// The image is loaded when the node joins a world, from the first URL of
// url that reads, resolved against the node's base document (local files
// and "http" documents alike). Images are shared through the world's
// decoded images: texture nodes naming one file share one decoded image.
// When no URL reads, "Couldn't read ImageTexture from URL %s\n" (the first
// URL) goes to the engine's error channel, the node shows no texture and
// tries again only after it changed. A copy shares the decoded image.
//
// Type "ImageTexture".
class VrmlNodeImageTexture : public VrmlNodeClass<VrmlNodeImageTexture, VrmlNodeTexture> {
public:
  explicit VrmlNodeImageTexture(VrmlScene* scene = nullptr);
  VrmlNodeImageTexture(const VrmlNodeImageTexture& other);
  ~VrmlNodeImageTexture() override;

  static const VrmlFieldTable& fieldTable();

  // Joins the world, then loads the image.
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // Binds the kept texture object; after a change first drops it and
  // loads the image again (a forced refresh keeps the decoded image and
  // fits it anew), and makes a texture object from the fitted image when
  // none is kept.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The decoded image's (0 and null without one).
  int componentCount() const override;
  int width() const override;
  int height() const override;
  int frameCount() const override { return 0; }
  const unsigned char* pixelData() const override;

  // Loads the image when none is loaded, url names some and no load failed
  // since the last change.
  void loadImage();

  // The field values.
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFBool& repeatS() const noexcept { return repeatS_; }
  const VrmlSFBool& repeatT() const noexcept { return repeatT_; }

private:
  // After every assignment of url by name, whatever became of the value:
  // the image goes at once.
  void urlAssigned(bool accepted);

  VrmlMFString url_;
  VrmlSFBool repeatS_;
  VrmlSFBool repeatT_;
  std::shared_ptr<SharedTextureImage> image_;
  bool loadFailed_ = false;
};

#endif
