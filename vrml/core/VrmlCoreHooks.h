#ifndef LM_VRML_CORE_VRMLCOREHOOKS_H
#define LM_VRML_CORE_VRMLCOREHOOKS_H

class Doc2;
class VrmlBuiltInTypes;
class VrmlMFString;
class VrmlNode;
class VrmlNodeProto;
class VrmlNodeTypeDecl;
class VrmlScene;

// The few things the node core needs from libraries built on top of it: the
// node classes (the built-in types), PROTO instances and the scene's
// EXTERNPROTO reader. Those libraries depend on the core, not the other way
// round, so the engine's start-up hands the core these functions once,
// before the first world is read. Any of them may be null; the core then
// behaves as if the thing it asks for does not exist (no built-in types, no
// PROTO instances, every EXTERNPROTO unreadable).
struct VrmlCoreHooks {
  // Registers the built-in descriptors (each class's declareType(nullptr))
  // in the list with VrmlBuiltInTypes::add. Run by the first scope that
  // finds the list empty.
  void (*declareBuiltInTypes)(VrmlBuiltInTypes& list) = nullptr;
  // A new PROTO instance of the type for the scene (may be null), or null.
  VrmlNode* (*createProtoInstance)(VrmlNodeTypeDecl* type, VrmlScene* scene) = nullptr;
  // The instance as a node. PROTO instances are nodes; the core only holds
  // them through their own class, which it cannot see.
  VrmlNode* (*protoInstanceAsNode)(VrmlNodeProto* instance) = nullptr;
  // The PROTO type that an EXTERNPROTO's URL list names, read relative to
  // the base document (may be null), holding one reference for the caller;
  // null when no URL gives one.
  VrmlNodeTypeDecl* (*readExternProto)(const VrmlMFString& urls, const Doc2* base) = nullptr;
};

// Replaces the hooks (all of them). Single-threaded, like the whole engine.
void setVrmlCoreHooks(const VrmlCoreHooks& hooks) noexcept;
// The hooks in use; all null until setVrmlCoreHooks.
const VrmlCoreHooks& vrmlCoreHooks() noexcept;

#endif
