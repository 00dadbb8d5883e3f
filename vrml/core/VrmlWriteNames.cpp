/*
 * Keeps a chain of naming scopes behind one file-level pointer, so the static lookups need no
 * object handed to them. Only the innermost scope is consulted: a name missing there falls back to
 * the node's or type's own name, not to an enclosing scope. Notes of written nodes go to that
 * scope too, and only while it records.
 */
#include "vrml/core/VrmlWriteNames.h"

#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"

namespace {
VrmlWriteNames* gActive = nullptr;
}  // namespace

VrmlWriteNames::VrmlWriteNames() : enclosing_(gActive) { gActive = this; }

// Puts back the scope saved at construction, so scopes must close in reverse order of opening.
VrmlWriteNames::~VrmlWriteNames() { gActive = enclosing_; }

VrmlWriteNames* VrmlWriteNames::active() noexcept { return gActive; }

void VrmlWriteNames::renameNode(const VrmlNode* node, std::string name) { nodeNames_[node] = std::move(name); }

void VrmlWriteNames::renameType(const VrmlNodeTypeDecl* type, std::string name) {
  typeNames_[type] = std::move(name);
}

const char* VrmlWriteNames::nodeName(const VrmlNode& node) {
  if (gActive && !gActive->nodeNames_.empty()) {
    const auto found = gActive->nodeNames_.find(&node);
    // This pointer is into the map's own string, so it lasts only until the node is renamed or the
    // scope closes.
    if (found != gActive->nodeNames_.end()) return found->second.c_str();
  }
  return node.defName();
}

bool VrmlWriteNames::namesNode(const VrmlNode& node) {
  return gActive && !gActive->nodeNames_.empty() && gActive->nodeNames_.count(&node) != 0;
}

const char* VrmlWriteNames::typeName(const VrmlNodeTypeDecl& type) {
  if (gActive && !gActive->typeNames_.empty()) {
    const auto found = gActive->typeNames_.find(&type);
    if (found != gActive->typeNames_.end()) return found->second.c_str();
  }
  return type.name();
}

bool VrmlWriteNames::quiet() noexcept { return gActive && gActive->quiet_; }

void VrmlWriteNames::noteWritten(const VrmlNode& node) {
  if (gActive && gActive->recording_) gActive->written_.push_back(&node);
}

void VrmlWriteNames::noteWrittenAgain(const VrmlNode& node) {
  if (gActive && gActive->recording_) gActive->again_.insert(&node);
}
