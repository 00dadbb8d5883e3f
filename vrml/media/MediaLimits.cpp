/*
 * Keeps the frame budget in one variable, shared by every caller.
 */
#include "vrml/media/MediaLimits.h"

namespace {
size_t frameMemoryLimit = size_t(1) << 30;
}

size_t mediaFrameMemoryLimit() noexcept { return frameMemoryLimit; }

void setMediaFrameMemoryLimit(size_t bytes) noexcept { frameMemoryLimit = bytes; }
