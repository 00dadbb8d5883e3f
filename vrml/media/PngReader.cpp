#include "vrml/media/ImageReaders.h"

#include "vrml/media/MediaLimits.h"

#include <cstdint>
#include <cstdlib>
#include <png.h>

namespace {

constexpr double kScreenGamma = 2.2;
constexpr double kDefaultFileGamma = 0.45455;
// libpng refuses larger images before it allocates anything for them.
constexpr png_uint_32 kMaxEdge = 65535;
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxChunks = 1000;

// What readPngImageData allocates, kept where the error jump can free it.
struct PngRead {
  unsigned char* pixels = nullptr;
  png_bytep* rows = nullptr;
  int width = 0;
  int height = 0;
  int components = 0;
};

}  // namespace

// The body of readPngImage, run under libpng's error jump: a libpng error
// leaves it by longjmp, so it keeps everything it allocates in out.
static bool readPngImageData(png_structp png, png_infop info, FILE* file, PngRead* out) {
  png_init_io(png, file);
  png_set_user_limits(png, kMaxEdge, kMaxEdge);
  // Ancillary chunks are not needed for a texture; a hostile length or a
  // compressed text bomb in one must not make libpng allocate it.
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxChunks);
  static const png_byte kIgnored[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0,
                                      'i', 'C', 'C', 'P', 0, 's', 'P', 'L', 'T', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnored, int(sizeof kIgnored / 5));
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);

  png_set_strip_16(png);
  png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);

  bool greyPalette = false;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) && palette) {
      greyPalette = true;
      for (int i = 0; i < entries; ++i)
        if (palette[i].red != palette[i].green || palette[i].green != palette[i].blue) greyPalette = false;
    }
  }

  double fileGamma = 0;
  if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = kDefaultFileGamma;
  png_set_gamma(png, kScreenGamma, fileGamma);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);

  const int comps = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const uint64_t bytes = uint64_t(w) * h * unsigned(comps);
  if (w == 0 || h == 0 || comps < 1 || comps > 4 || depth != 8 || rowBytes != size_t(w) * size_t(comps) ||
      bytes > kMaxImageBytes || bytes > mediaFrameMemoryLimit())
    return false;

  out->pixels = static_cast<unsigned char*>(std::malloc(size_t(bytes) + 8));
  out->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
  if (!out->pixels || !out->rows) return false;
  // The file's first row is the top of the picture; the texture's first row
  // is the bottom.
  for (png_uint_32 i = 0; i < h; ++i) out->rows[i] = out->pixels + size_t(h - 1 - i) * rowBytes;
  png_read_image(png, out->rows);
  png_read_end(png, nullptr);

  int finalComps = comps;
  if (greyPalette && (comps == 3 || comps == 4)) {
    const size_t n = size_t(w) * h;
    unsigned char* p = out->pixels;
    if (comps == 3) {
      for (size_t i = 0; i < n; ++i) p[i] = p[3 * i];
      finalComps = 1;
    } else {
      for (size_t i = 0; i < n; ++i) {
        p[2 * i] = p[4 * i];
        p[2 * i + 1] = p[4 * i + 3];
      }
      finalComps = 2;
    }
  }
  out->width = int(w);
  out->height = int(h);
  out->components = finalComps;
  return true;
}

unsigned char* readPngImage(FILE* file, int* width, int* height, int* components) {
  if (!file) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  PngRead read;
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) ok = readPngImageData(png, info, file, &read);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(read.rows);
  if (!ok) {
    std::free(read.pixels);
    return nullptr;
  }
  *width = read.width;
  *height = read.height;
  *components = read.components;
  return read.pixels;
}
