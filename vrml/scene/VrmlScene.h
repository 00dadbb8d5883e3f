// VrmlScene: one world.
//
// The world registry of the host owns worlds and deletes them through this
// virtual destructor. The scene's contents (root group, scope, clock, loading,
// saving) are filled in by the scene's own code as it is built.
#ifndef LM_VRML_SCENE_VRMLSCENE_H
#define LM_VRML_SCENE_VRMLSCENE_H

class VrmlScene {
public:
  VrmlScene() = default;
  VrmlScene(const VrmlScene&) = delete;
  VrmlScene& operator=(const VrmlScene&) = delete;
  virtual ~VrmlScene();
};

#endif  // LM_VRML_SCENE_VRMLSCENE_H
