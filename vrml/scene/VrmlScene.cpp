#include "vrml/scene/VrmlScene.h"

VrmlScene::~VrmlScene() = default;
