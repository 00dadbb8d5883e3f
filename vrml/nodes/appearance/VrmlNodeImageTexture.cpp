/*
 * Loads one shared image for the node and turns it into a viewer texture object. addToScene does
 * the first load; render reloads when a rebuild is due, then binds the kept object or makes one.
 * image_ and loadFailed_ steer this: loadImage does nothing while either is set.
 */
#include "vrml/nodes/appearance/VrmlNodeImageTexture.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/media/TextureImageCache.h"
#include "vrml/system/Doc.h"
#include "vrml/system/System.h"

VrmlNodeImageTexture::VrmlNodeImageTexture(VrmlScene* scene)
    : VrmlNodeClass(scene), repeatS_(true), repeatT_(true) {}

VrmlNodeImageTexture::VrmlNodeImageTexture(const VrmlNodeImageTexture& other) = default;

VrmlNodeImageTexture::~VrmlNodeImageTexture() = default;

const VrmlFieldTable& VrmlNodeImageTexture::fieldTable() {
  using S = VrmlNodeImageTexture;
  static const VrmlFieldTable table("ImageTexture", {
      vrmlExposedField<&S::url_>("url").thenCall<&S::urlAssigned>(),
      vrmlField<&S::repeatS_>("repeatS"),
      vrmlField<&S::repeatT_>("repeatT"),
  });
  return table;
}

// Gives up only this node's share. Nothing is loaded here, and the next load decodes the file
// again unless another node still holds the image.
void VrmlNodeImageTexture::urlAssigned(bool) {
  image_.reset();
  loadFailed_ = false;
}

void VrmlNodeImageTexture::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeClass::addToScene(scene, relativeUrl);
  if (scene) loadImage();
}

void VrmlNodeImageTexture::loadImage() {
  // An empty url is no failure: it is not reported and leaves loadFailed_ unset.
  if (image_ || loadFailed_ || url_.size() == 0) return;
  Doc base(baseUrl());
  image_ = sharedImage(scene(), url_, &base);
  if (image_) return;
  loadFailed_ = true;
  const char* first = url_.element(0);
  activeSystem->reportError("Couldn't read ImageTexture from URL %s\n", first ? first : "");
}

void VrmlNodeImageTexture::render(Viewer* viewer, VrmlRenderState) {
  if (!viewer) return;
  if (rebuildDue()) {
    // Held through the reload, the decoded image is found again unless url
    // named another: a refresh only fits it anew. A file that did not read
    // is tried again after a change of the node, not after a refresh of the
    // viewer's settings, which cannot make it readable.
    const std::shared_ptr<SharedTextureImage> previous = std::move(image_);
    // loadImage returns early while image_ is set, so it must be empty before the call below.
    image_.reset();
    if (changedFlag()) loadFailed_ = false;
    dropTexture(viewer);
    loadImage();
  }
  if (const int id = keptTexture(); id && image_) {
    viewer->bindTexture(id, image_->components());
  } else if (image_) {
    int w = 0, h = 0;
    // Without fitted pixels no object is kept, and image_ stays for a later render to try again.
    if (const unsigned char* pixels = fittedFrame(*image_, 0, viewer, &w, &h))
      keepTexture(viewer->makeTexture(w, h, image_->components(), repeatS_.get(), repeatT_.get(), pixels, true));
  }
  drew();
}

int VrmlNodeImageTexture::componentCount() const { return image_ ? image_->components() : 0; }

int VrmlNodeImageTexture::width() const { return image_ ? image_->width() : 0; }

int VrmlNodeImageTexture::height() const { return image_ ? image_->height() : 0; }

// The pixels at decoded size, matching width() and height(), not the fitted copy given to the
// viewer.
const unsigned char* VrmlNodeImageTexture::pixelData() const { return image_ ? image_->frame(0) : nullptr; }
