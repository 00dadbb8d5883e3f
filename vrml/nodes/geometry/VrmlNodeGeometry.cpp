#include "vrml/nodes/geometry/VrmlNodeGeometry.h"

VrmlNodeGeometry::~VrmlNodeGeometry() = default;

VrmlNodeTypeDecl* VrmlNodeGeometry::declareType(VrmlNodeTypeDecl* t) { return t; }

VrmlNodeColor* VrmlNodeGeometry::colorNode() const { return nullptr; }
