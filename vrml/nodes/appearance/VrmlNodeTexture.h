#ifndef LM_VRML_NODES_VRMLNODETEXTURE_H
#define LM_VRML_NODES_VRMLNODETEXTURE_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlSFString.h"
#include "vrml/scene/VrmlViewerObject.h"

#include <cstdint>
#include <memory>

class Doc;
class Doc2;
class SharedTextureImage;
class Viewer;
class VrmlMFString;
class VrmlNodeTypeDecl;
class VrmlScene;

// The base of the texture nodes: what may stand in an Appearance's texture
// field. It declares no fields of its own.
//
// A texture node turns its pixels into a texture object of the viewer,
// keeps the object's id and binds it on later renders until the node
// changes. Pixels are first fitted to the viewer's texture limit: each edge
// becomes the largest power of two within both the image and the limit.
// A node counts as changed after its own changes and while its world forces
// a refresh (at open, when a viewer's texture limit or filtering changes);
// it rebuilds its texture once per refresh, whichever pass draws it first.
class VrmlNodeTexture : public VrmlNode {
public:
  ~VrmlNodeTexture() override;

  // Declares nothing: the texture part of an interface is empty. Answers t.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);

  // Records the world and keeps a copy of the relative URL, the base of the
  // node's URLs.
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // The node's own changed flag, or the world's forceRefresh flag.
  bool isChanged() const override;

  // What the node shows: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA (0 and
  // null without pixels); width and height as decoded; the frames of a
  // movie (0 for other textures); the first frame's pixels, rows bottom-up.
  // The Shape chooses the viewer's texture mode by componentCount.
  virtual int componentCount() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int frameCount() const = 0;
  virtual const unsigned char* pixelData() const = 0;

  // The relative URL addToScene received; null before.
  const VrmlSFString& relativeUrl() const noexcept { return relativeUrl_; }
  // The document the node's URLs are resolved against: the relative URL,
  // else the world's document; null when there is neither.
  const char* baseUrl() const;

  // The edge a texture of the given edge (at least 1) takes within a
  // texture limit: the limit halved until it is not above the edge. A limit
  // of 0 (not known yet) is no limit.
  static int fittedEdge(int limit, int edge) noexcept;
  // Frame i of image (non-null viewer) fitted to the viewer's texture limit,
  // scaled once per size and shared by every node showing the image (a
  // Background face too); its size in *width and *height. Null (and 0 by
  // 0) when there is no such frame.
  static const unsigned char* fittedFrame(SharedTextureImage& image, int i, Viewer* viewer, int* width,
                                          int* height);
  // The image of the first of urls that loads, resolved against base:
  // through the world's shared images, or read for the caller alone by a
  // node of no world. Null when none loads.
  static std::shared_ptr<SharedTextureImage> sharedImage(VrmlScene* world, const VrmlMFString& urls, Doc* base);
  static std::shared_ptr<SharedTextureImage> sharedImage(VrmlScene* world, const VrmlMFString& urls, Doc2* base);

protected:
  explicit VrmlNodeTexture(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
  // A copy makes texture objects of its own: the original's id is not
  // shared (each would delete the other's).
  VrmlNodeTexture(const VrmlNodeTexture& other);

  // The kept texture object while it names one of the world's current
  // viewers (a node without a world trusts it); otherwise 0.
  int keptTexture() const noexcept;
  // Keeps id (0: none) as made for the world's current viewers.
  void keepTexture(int id) noexcept;
  // Gives the kept texture object back to the viewer when it is one of the
  // current viewers' (an object of viewers gone is only forgotten).
  void dropTexture(Viewer* viewer);
  // Whether a render rebuilds the texture: the node changed, or its world
  // forced a refresh that the node has not drawn since. Unlike the world's
  // flag, which drops after the first pass of a frame, it holds until the
  // node draws, and only until then: a node drawn by many shapes, or by a
  // shape of the transparent pass, rebuilds once.
  bool rebuildDue() const noexcept { return changedFlag() || refreshDue(); }
  // The world forced a refresh that the node has not drawn since.
  bool refreshDue() const noexcept;
  // The end of a render: the changed flag is cleared and the world's
  // refreshes count as drawn.
  void drew() noexcept;


private:
  VrmlSFString relativeUrl_;
  VrmlViewerObject textureObject_{VrmlViewerObject::kTexture};
  std::uint32_t refreshSeen_ = 0;  // the world's refresh count at the last render
};

#endif
