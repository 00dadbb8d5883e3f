/*
 * Keeps the process-wide hook table, copied in whole by the setter.
 */
#include "vrml/core/VrmlCoreHooks.h"

namespace {
VrmlCoreHooks gHooks;
}

void setVrmlCoreHooks(const VrmlCoreHooks& hooks) noexcept { gHooks = hooks; }

const VrmlCoreHooks& vrmlCoreHooks() noexcept { return gHooks; }
