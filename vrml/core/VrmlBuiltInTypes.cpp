/*
 * Maps type names to fixed slots and holds references on the descriptors placed there. A name's
 * position in kNames is its index in both slots_ and classSlots_, so add, lookup and keepClassSlot
 * all go through indexOf. fillIfEmpty lets the hook populate an empty list, and release undoes add
 * and keepClassSlot together, leaving the list empty so that it can be filled again.
 */
#include "vrml/core/VrmlBuiltInTypes.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlNodeTypeDecl.h"

#include <cstring>

const char* const VrmlBuiltInTypes::kNames[kCount] = {
    "Anchor",        "Appearance",        "AudioClip",
    "Background",    "Billboard",         "Box",
    "Collision",     "Color",             "ColorInterpolator",
    "Cone",          "Coordinate",        "CoordinateInterpolator",
    "Cylinder",      "CylinderSensor",    "DirectionalLight",
    "ElevationGrid", "Extrusion",         "Fog",
    "FontStyle",     "Group",             "IndexedFaceSet",
    "IndexedLineSet", "ImageTexture",     "Inline",
    "LOD",           "Material",          "MovieTexture",
    "NavigationInfo", "Normal",           "NormalInterpolator",
    "OrientationInterpolator", "PixelTexture", "PlaneSensor",
    "PointLight",    "PointSet",          "PositionInterpolator",
    "ProximitySensor", "ScalarInterpolator", "Script",
    "Shape",         "Sound",             "Sphere",
    "SphereSensor",  "SpotLight",         "Switch",
    "Text",          "TextureCoordinate", "TextureTransform",
    "TimeSensor",    "TouchSensor",       "Transform",
    "Viewpoint",     "VisibilitySensor",  "WorldInfo",
};

int VrmlBuiltInTypes::indexOf(const char* name) noexcept {
  if (!name) return -1;
  // An exact, case-sensitive scan: "Box" gives 5, "box" gives -1.
  for (std::size_t i = 0; i < kCount; ++i)
    if (std::strcmp(kNames[i], name) == 0) return int(i);
  return -1;
}

bool VrmlBuiltInTypes::add(VrmlNodeTypeDecl* type) {
  if (!type) return false;
  const int i = indexOf(type->name());
  if (i < 0) return false;
  // Adding the same descriptor again takes no second reference, so release() has just one to drop
  // for the slot.
  if (slots_[i]) return slots_[i] == type;
  slots_[i] = type->retain();
  return true;
}

VrmlNodeTypeDecl* VrmlBuiltInTypes::lookup(const char* name) const noexcept {
  const int i = indexOf(name);
  return i < 0 ? nullptr : slots_[i];
}

std::size_t VrmlBuiltInTypes::size() const noexcept {
  std::size_t n = 0;
  for (const VrmlNodeTypeDecl* t : slots_) n += t != nullptr;
  return n;
}

void VrmlBuiltInTypes::fillIfEmpty() {
  // A node class's declareType may itself make a scope; that must not start
  // the filling again.
  if (filling_ || !empty()) return;
  const auto declare = vrmlCoreHooks().declareBuiltInTypes;
  // filling_ is still false here, so a later call tries again once a hook is set.
  if (!declare) return;
  filling_ = true;
  declare(*this);
  filling_ = false;
}

bool VrmlBuiltInTypes::keepClassSlot(VrmlNodeTypeDecl** slot) {
  const int i = slot && *slot ? indexOf((*slot)->name()) : -1;
  if (i < 0) return false;
  // The address of the class's pointer is kept, not the descriptor, so that release() can null
  // that pointer; it must stay valid until then.
  classSlots_[i] = slot;
  return true;
}

void VrmlBuiltInTypes::release() {
  // A start node dies while its type is whole: its class may still ask for
  // the type as it goes.
  for (std::size_t i = 0; i < kCount; ++i) {
    if (slots_[i]) slots_[i]->releaseStartNode();
    if (classSlots_[i] && *classSlots_[i]) (*classSlots_[i])->releaseStartNode();
  }
  for (std::size_t i = 0; i < kCount; ++i) {
    // Both pointers are copied out and their slots nulled before either reference is dropped, so
    // code run by a release finds null here. listed and kept may be the same descriptor, held by
    // two references.
    VrmlNodeTypeDecl* listed = slots_[i];
    VrmlNodeTypeDecl* kept = classSlots_[i] ? *classSlots_[i] : nullptr;
    slots_[i] = nullptr;
    if (classSlots_[i]) *classSlots_[i] = nullptr;
    classSlots_[i] = nullptr;
    if (listed) listed->release();
    if (kept) kept->release();
  }
}
