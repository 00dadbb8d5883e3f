#ifndef LM_VRML_MEDIA_MEDIALIMITS_H
#define LM_VRML_MEDIA_MEDIALIMITS_H

#include <cstddef>

// Budgets for what a texture or movie file may make the readers allocate.
// Every size read from a file is checked against them before allocating, so a
// hostile header can neither overflow a size computation nor exhaust memory.

// Largest single decoded image or frame, in bytes (about 16k x 16k grey).
constexpr size_t kMaxImageBytes = size_t(256) << 20;

// Total bytes that all frames of one animated GIF or movie may take. Defaults
// to 1 GiB; fuzzing harnesses lower it so that a small input cannot ask for
// gigabytes. Not thread-safe: set it before any decode starts.
size_t mediaFrameMemoryLimit() noexcept;
void setMediaFrameMemoryLimit(size_t bytes) noexcept;

#endif
