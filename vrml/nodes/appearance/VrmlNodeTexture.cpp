#include "vrml/nodes/appearance/VrmlNodeTexture.h"

VrmlNodeTexture::~VrmlNodeTexture() = default;

VrmlNodeTypeDecl* VrmlNodeTexture::declareType(VrmlNodeTypeDecl* t) { return t; }

int VrmlNodeTexture::componentCount() const { return 0; }
