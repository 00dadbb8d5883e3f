#ifndef LM_VRML_CORE_VRMLBUILTINTYPES_H
#define LM_VRML_CORE_VRMLBUILTINTYPES_H

#include <cstddef>

class VrmlNodeTypeDecl;

// The process-wide list of the 54 built-in node types, in their fixed order
// (the order of the node classes' names, so DirectionalLight comes after
// CylinderSensor and IndexedFaceSet before ImageTexture). Every type has its
// slot from the start; each node class fills its own with add(). Every type
// lookup searches this list last.
//
// The list holds one reference on each descriptor, and each node class
// usually one more in a static of its own (keepClassSlot). Both live until
// release(), which the module runs as it is unloaded.
class VrmlBuiltInTypes {
public:
  static constexpr std::size_t kCount = 54;
  // The type names in list order.
  static const char* const kNames[kCount];

  // The slot of a type name, or -1 for a name that is no built-in type.
  static int indexOf(const char* name) noexcept;

  // Puts a node class's descriptor into the slot of its name with a
  // reference. False, and nothing kept, for null, a name that is no
  // built-in type, or a slot already filled by another descriptor (adding
  // the same descriptor again answers true).
  bool add(VrmlNodeTypeDecl* type);
  // The descriptor of a built-in type name; null for other names and for a
  // type whose class has not registered.
  VrmlNodeTypeDecl* lookup(const char* name) const noexcept;
  // The descriptor in slot i (null while unfilled or out of range).
  VrmlNodeTypeDecl* at(std::size_t i) const noexcept { return i < kCount ? slots_[i] : nullptr; }
  // The number of filled slots.
  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }

  // Runs the registered filler (VrmlCoreHooks::declareBuiltInTypes) when
  // the list is empty; scopes call it as they are made.
  void fillIfEmpty();

  // A node class keeps its type's descriptor in *slot with a reference of
  // its own; release() drops that reference and empties the slot. False
  // (and nothing kept) for a slot that names no built-in type.
  bool keepClassSlot(VrmlNodeTypeDecl** slot);
  // Frees the built-in descriptors: the list's references and the classes'
  // (their kept start nodes first). Only for a module that is being
  // unloaded, once no node of a built-in type is left: a type asked for
  // after it is made anew (a class's next declareType, the next scope's
  // filling), never reached through a freed one.
  void release();

private:
  VrmlNodeTypeDecl* slots_[kCount] = {};
  VrmlNodeTypeDecl** classSlots_[kCount] = {};
  bool filling_ = false;
};

#endif
