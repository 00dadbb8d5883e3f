// libFuzzer entry points for the media readers: each input is handed to one
// reader as an in-memory file. Built once per reader, chosen by
// LM_FUZZ_READER (1 GIF, 2 JPEG, 3 MPEG-1, 4 PNG). The readers write notes
// to standard error; run with -close_fd_mask=2 to keep them quiet.

#include "vrml/media/GifReader.h"
#include "vrml/media/ImageReaders.h"
#include "vrml/media/MediaLimits.h"
#include "vrml/media/MpegDecoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[maybe_unused]] void freeFrames(unsigned char** frames, int count) {
  if (!frames) return;
  for (int i = 0; i < count; ++i) std::free(frames[i]);
  std::free(frames);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Small inputs must not be able to ask for more memory than the fuzzer's
  // budget; the cap itself is what is being exercised here.
  setMediaFrameMemoryLimit(size_t(96) << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> copy(data, data + size);
  copy.push_back(0);  // fmemopen refuses an empty buffer
  FILE* f = fmemopen(copy.data(), size ? size : 1, "rb");
  if (!f) return 0;
  if (size == 0) std::fgetc(f);
  int w = 0, h = 0, comps = 0;
  [[maybe_unused]] int count = 0;
  [[maybe_unused]] unsigned char** frames = nullptr;
#if LM_FUZZ_READER == 1
  unsigned char* p = readGifFile(f, &w, &h, &comps, &count, &frames);
  if (p && (count < 1 || frames[0] != p)) std::abort();
  freeFrames(frames, count);
#elif LM_FUZZ_READER == 2
  std::free(readJpegFile(f, &w, &h, &comps));
#elif LM_FUZZ_READER == 3
  unsigned char* p = mpeg_read_frames(f, &w, &h, &comps, &count, &frames);
  if (p && (count < 1 || frames[0] != p)) std::abort();
  freeFrames(frames, count);
#else
  std::free(readPngImage(f, &w, &h, &comps));
#endif
  std::fclose(f);
  return 0;
}
