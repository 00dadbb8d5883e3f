#include "viewer/core/Viewer.h"

Viewer::~Viewer() = default;
