// The off-screen GL context the renderer's benchmarks draw into: one of the
// given size per process, made on first use, and the check that skips a
// benchmark (with the reason) when there is none, as without a display.
#ifndef LM_BENCH_COMMON_GLBENCHCONTEXT_H
#define LM_BENCH_COMMON_GLBENCHCONTEXT_H

#include "tests/viewer/opengl/GlTestContext.h"

#include <benchmark/benchmark.h>

// size × size pixels; the size of the first call holds for the process.
inline GlTestContext& benchContext(int size) {
  static GlTestContext gl(size, size);
  return gl;
}

inline bool benchContextReady(benchmark::State& state, int size) {
  if (benchContext(size).ok()) return true;
  state.SkipWithError(benchContext(size).error().c_str());
  return false;
}

#endif
