#include "vrml/math/VrmlRenderState.h"

// The render state is a plain value; its operations are inline. This file
// keeps the header compiled on its own.
