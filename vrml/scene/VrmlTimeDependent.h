// VrmlTimeDependent: what a node does when its world's clock moves.
//
// Time sensors, audio clips, Script nodes and movie textures derive from it
// (besides their node base) and join one of the world's four tick lists:
//
//   scene->registerTimeSensor(this);    // VrmlNodeTimeSensor
//   scene->registerAudioClip(this);     // VrmlNodeAudioClip
//   scene->registerScript(this);        // VrmlNodeScript
//   scene->registerMovieTexture(this);  // VrmlNodeMovieTexture
//
// in addToScene (or the constructor, when made with a world), and leave it
// with the matching unregister call in their destructor and before they move
// to another world. The world holds plain pointers: an entry that forgets to
// leave is called after its end.
//
// When the world's contents go (a close, a replacement of the world, the
// world's end), every node still on one of its lists is given no world with
// addToScene(nullptr, nullptr), which must take it off the lists: a node held
// elsewhere then never reaches the dead or replaced world.
//
// VrmlScene::tick calls updateTime once per tick in which the world's time
// changed, with the new time: first every time sensor, then every audio
// clip, every script, every movie texture, each list in the order its nodes
// joined. A node may send events from updateTime; those reach any node of
// the world at once. Nodes that leave a list during the walk (a node deleted
// by another's events) are not called any more; nodes that join during it
// are called in the same walk.
#ifndef LM_VRML_SCENE_VRMLTIMEDEPENDENT_H
#define LM_VRML_SCENE_VRMLTIMEDEPENDENT_H

class VrmlSFTime;

class VrmlTimeDependent {
public:
  // The world's time has changed to now. A Script node answers it as the end
  // of its tick (sendEventsProcessed), the others advance their state.
  virtual void updateTime(const VrmlSFTime& now) = 0;

protected:
  VrmlTimeDependent() = default;
  VrmlTimeDependent(const VrmlTimeDependent&) = default;
  VrmlTimeDependent& operator=(const VrmlTimeDependent&) = default;
  // Not owned through this interface: the node's reference count owns it.
  ~VrmlTimeDependent() = default;
};

#endif  // LM_VRML_SCENE_VRMLTIMEDEPENDENT_H
