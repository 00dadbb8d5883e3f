#include "vrml/media/ImageReaders.h"

#include "vrml/media/MediaLimits.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

namespace {

// The decompressor's error manager with the place to jump back to.
struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

constexpr int kRowsPerRead = 5;
// A progressive file may hold any number of scans, each a pass over the whole
// image; real files have a few dozen at most.
constexpr int kMaxScans = 1000;

// Stops a decode whose file repeats scans without end.
void jpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  const j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxScans) {
    std::fprintf(stderr, "JPEG: more than %d scans\n", kMaxScans);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
  }
}

// Ink to light, without a colour profile. Files with the Adobe marker (all
// that common tools write) store the inks inverted: 255 is no ink.
void cmykToRgb(const unsigned char* ink, unsigned char* rgb, size_t pixels, bool inverted) {
  for (size_t i = 0; i < pixels; ++i, ink += 4, rgb += 3) {
    const unsigned k = inverted ? ink[3] : 255u - ink[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = inverted ? ink[c] : 255u - ink[c];
      rgb[c] = static_cast<unsigned char>((v * k + 127) / 255);
    }
  }
}

}  // namespace

// Replaces libjpeg's exit on fatal errors: prints the library's message (to
// standard error, as it would) and jumps back into readJpegFile.
extern "C" void jpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

unsigned char* readJpegFile(FILE* file, int* width, int* height, int* components) {
  if (!file) return nullptr;
  jpeg_decompress_struct info = {};
  JpegError error;
  info.err = jpeg_std_error(&error.base);
  error.base.error_exit = jpegErrorExit;
  // Changed after setjmp and needed after the jump.
  unsigned char* volatile pixels = nullptr;

  unsigned char* volatile inkRows = nullptr;

  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(inkRows);
    return nullptr;
  }
  jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
  jpeg_progress_mgr progress = {};
  progress.progress_monitor = jpegProgress;
  info.progress = &progress;
  jpeg_stdio_src(&info, file);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // Grey and RGB fit a texture as they come. CMYK (and YCCK, which the
  // library turns into CMYK) would come out as four components that the
  // renderer reads as RGBA: those rows are turned into RGB here. Other spaces
  // are refused.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (cmyk) info.out_color_space = JCS_CMYK;
  if (info.out_color_space != JCS_GRAYSCALE && info.out_color_space != JCS_RGB && !cmyk) {
    std::fprintf(stderr, "JPEG: unsupported colour space %d\n", int(info.out_color_space));
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  jpeg_calc_output_dimensions(&info);
  const unsigned outComponents = cmyk ? 3u : unsigned(info.output_components);
  const uint64_t bytes = uint64_t(info.output_width) * info.output_height * outComponents;
  if (bytes == 0 || bytes > kMaxImageBytes || bytes > mediaFrameMemoryLimit()) {
    std::fprintf(stderr, "JPEG: image too large (%ux%u)\n", unsigned(info.output_width),
                 unsigned(info.output_height));
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // The library's own buffers (a whole-image coefficient store for
  // progressive files) are bounded too: past this it fails instead of
  // allocating.
  info.mem->max_memory_to_use = long(2 * std::min<uint64_t>(kMaxImageBytes, mediaFrameMemoryLimit()) + (16 << 20));
  jpeg_start_decompress(&info);

  const size_t w = info.output_width;
  const size_t h = info.output_height;
  const size_t comps = outComponents;
  const size_t rowBytes = w * comps;
  pixels = static_cast<unsigned char*>(std::malloc(size_t(bytes) + 8));
  // CMYK rows are read into scratch rows first.
  if (cmyk) inkRows = static_cast<unsigned char*>(std::malloc(w * 4 * kRowsPerRead));
  if (!pixels || (cmyk && !inkRows)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(inkRows);
    return nullptr;
  }
  // Scanlines arrive top-down; the texture wants them bottom-up.
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[kRowsPerRead];
    const size_t first = info.output_scanline;
    const size_t left = h - first;
    const int n = int(left < kRowsPerRead ? left : kRowsPerRead);
    for (int i = 0; i < n; ++i)
      rows[i] = cmyk ? inkRows + size_t(i) * w * 4 : pixels + (h - 1 - (first + size_t(i))) * rowBytes;
    const JDIMENSION got = jpeg_read_scanlines(&info, rows, JDIMENSION(n));
    if (got == 0) break;  // suspended: no more data
    if (cmyk)
      for (JDIMENSION i = 0; i < got; ++i)
        cmykToRgb(rows[i], pixels + (h - 1 - (first + i)) * rowBytes, w, info.saw_Adobe_marker);
  }
  std::free(inkRows);
  inkRows = nullptr;  // finishing may still jump back
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  *width = int(w);
  *height = int(h);
  *components = int(comps);
  return pixels;
}
