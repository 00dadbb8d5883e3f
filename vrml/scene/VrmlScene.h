// VrmlScene: one world.
//
// The world registry of the host owns worlds and deletes them through this
// virtual destructor. The scene's contents (root group, scope, clock, loading,
// saving) are filled in by the scene's own code as it is built.
#ifndef LM_VRML_SCENE_VRMLSCENE_H
#define LM_VRML_SCENE_VRMLSCENE_H

#include "vrml/core/VrmlNode.h"

#include <cstdint>

class VrmlScene {
public:
  VrmlScene() = default;
  VrmlScene(const VrmlScene&) = delete;
  VrmlScene& operator=(const VrmlScene&) = delete;
  virtual ~VrmlScene();

  // ---- What the world's nodes reach ----

  // Something changed since the host last redrew: every node's markChanged
  // raises it; the host's poll lowers it after redrawing.
  bool modified() const noexcept { return modified_; }
  void setModified(bool on) noexcept { modified_ = on; }

  // Raised when a node of the world is marked bounds-dirty (or made); the
  // next node asked whether its bounds are dirty first runs
  // propagateBVolumeDirty once and lowers it.
  bool boundsUpdatePending() const noexcept { return boundsUpdatePending_; }
  void setBoundsUpdatePending(bool on) noexcept { boundsUpdatePending_ = on; }

  // The number of the current write pass. Each write of the world, in
  // either text form, starts with nextWritePass(); a node written once in a
  // pass is written as a reference after that.
  std::uint32_t writePass() const noexcept { return writePass_; }
  std::uint32_t nextWritePass() noexcept { return ++writePass_; }

  // Marks bounds dirty along every path from the root to a node whose
  // bounds changed. Nothing without a root node.
  void propagateBVolumeDirty() {
    if (rootNode_) rootNode_->propagateChangeFromRoot(2);
  }
  // Set once the world has rendered into its viewers, cleared when the last
  // viewer detaches: the display objects nodes keep from earlier renders are
  // valid only while it is set, so nodes replay them only then.
  bool viewerObjectsExist() const noexcept { return viewerObjectsExist_; }
  void setViewerObjectsExist(bool on) noexcept { viewerObjectsExist_ = on; }

  // The node the propagation starts from (borrowed; null: none). The world's
  // own code points it at its root group.
  VrmlNode* rootNode() const noexcept { return rootNode_; }
  void setRootNode(VrmlNode* root) noexcept { rootNode_ = root; }

private:
  bool boundsUpdatePending_ = false;
  bool modified_ = false;
  std::uint32_t writePass_ = 0;
  VrmlNode* rootNode_ = nullptr;
  bool viewerObjectsExist_ = false;
};

#endif  // LM_VRML_SCENE_VRMLSCENE_H
