#ifndef LM_VRML_SCENE_VRMLVIEWEROBJECT_H
#define LM_VRML_SCENE_VRMLVIEWEROBJECT_H

#include <cstdint>

class Viewer;
class VrmlScene;

// An object id a node keeps from its world's viewers (a display object, a
// texture object), with the world's count of viewer-object losses at the
// time it was made (VrmlScene::viewerObjectsEpoch).
//
// The id names an object of the world's current viewers only while that
// count is unchanged: an object made earlier in the same frame (a node
// reached twice before the world's first render ended) is replayed, never
// made twice, and one of viewers that went away is replaced, never drawn or
// deleted. A node of no world trusts its id.
//
// The id has one owner: a copy keeps none (it makes its own), and an id
// still valid when its keeper goes is handed to the world, whose viewers
// delete it (VrmlScene::viewerObjectLost).
class VrmlViewerObject {
public:
  enum Kind { kDisplayObject, kTexture };
  explicit VrmlViewerObject(Kind kind = kDisplayObject) noexcept : kind_(kind) {}
  VrmlViewerObject(const VrmlViewerObject& other) noexcept : kind_(other.kind_) {}
  VrmlViewerObject& operator=(const VrmlViewerObject&) = delete;
  ~VrmlViewerObject();

  // The kept id while it names an object of world's current viewers; 0
  // otherwise.
  int id(const VrmlScene* world) const noexcept;
  // Keeps id (0: none) as made for world's current viewers.
  void keep(int id, const VrmlScene* world) noexcept;
  // What a render into viewer replays: the kept object while it is one of
  // world's current viewers and the node is unchanged; otherwise 0, and the
  // id is forgotten, after deleting the object through viewer when it is a
  // current viewers' one (a changed node's).
  int replayable(Viewer* viewer, const VrmlScene* world, bool changed);
  // Forgets the id without deleting anything.
  void forget() noexcept { id_ = 0; }
  // The id as kept, whether or not it is still valid.
  int kept() const noexcept { return id_; }

private:
  int id_ = 0;
  std::uint32_t epoch_ = 0;
  Kind kind_;
};

#endif
