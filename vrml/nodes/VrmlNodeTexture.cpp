/*
 * Texture base without declarations of its own: declareType returns its argument unchanged.
 */
#include "vrml/nodes/VrmlNodeTexture.h"

VrmlNodeTexture::~VrmlNodeTexture() = default;

VrmlNodeTypeDecl* VrmlNodeTexture::declareType(VrmlNodeTypeDecl* t) { return t; }
