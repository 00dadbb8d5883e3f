#ifndef LM_VRML_MEDIA_MPEGBITS_H
#define LM_VRML_MEDIA_MPEGBITS_H

// The decoder's bit reader and the functions its two halves share. Private to
// the decoder and its tests.

#include "vrml/media/MpegDecoder.h"

// Words kept behind the buffer's capacity: the end-of-data words and room for
// a block's codes to be peeked without checks (a block needs at most about 60
// words, and the reader tops the buffer up to kBlockWords before each block).
constexpr int kMpegSlackWords = 256;
constexpr int kMpegBlockWords = 100;

constexpr uint32_t kMpegPictureStart = 0x00000100;
constexpr uint32_t kMpegSliceFirst = 0x00000101;
constexpr uint32_t kMpegSliceLast = 0x000001AF;
constexpr uint32_t kMpegUserDataStart = 0x000001B2;
constexpr uint32_t kMpegSequenceHeader = 0x000001B3;
constexpr uint32_t kMpegExtensionStart = 0x000001B5;
constexpr uint32_t kMpegSequenceEnd = 0x000001B7;
constexpr uint32_t kMpegGroupStart = 0x000001B8;

// Moves the unread words to the front and reads more; at the end of the file
// leaves a zero word and a sequence end code behind the data, uncounted.
void mpeg_fill_buffer(MpegDecoder* d);

inline void mpeg_ensure_words(MpegDecoder* d, int words) {
  if (d->bufLength < words) mpeg_fill_buffer(d);
}

// The next 32 bits without checks: the caller has made sure that two words
// are readable (at least the slack words always are).
inline uint32_t mpeg_peek32(const MpegDecoder* d) {
  const uint64_t two = (uint64_t(d->bitPointer[0]) << 32) | d->bitPointer[1];
  return uint32_t((two << d->bitOffset) >> 32);
}

inline void mpeg_skip(MpegDecoder* d, int n) {
  d->bitOffset += n;
  if (d->bitOffset >= 32) {
    d->bitOffset -= 32;
    ++d->bitPointer;
    --d->bufLength;
  }
}

inline uint32_t mpeg_show_bits(MpegDecoder* d, int n) {
  mpeg_ensure_words(d, 2);
  return n == 0 ? 0 : mpeg_peek32(d) >> (32 - n);
}

inline void mpeg_flush_bits(MpegDecoder* d, int n) {
  mpeg_ensure_words(d, 2);
  mpeg_skip(d, n);
}

inline uint32_t mpeg_get_bits(MpegDecoder* d, int n) {
  const uint32_t v = mpeg_show_bits(d, n);
  mpeg_skip(d, n);
  return v;
}

inline uint32_t mpeg_get_bit(MpegDecoder* d) { return mpeg_get_bits(d, 1); }

// True once the reader stands at or beyond the end of the data.
inline bool mpeg_at_end(const MpegDecoder* d) { return d->endOfFile && d->bufLength <= 0; }

// Aligns to a byte and stops at the next 0x000001 prefix, or gives up at the
// end of the data.
void mpeg_next_start_code(MpegDecoder* d);

// Builds the module tables once.
void mpeg_init_tables();

// 1, or 0 when the macroblock address runs past the picture or a code is
// invalid (corrupt set).
int mpeg_parse_macroblock(MpegDecoder* d);

// Decodes block blockNumber (0..5) into d->block and inverse-transforms it.
// Answers false on an invalid code (corrupt set).
bool mpeg_parse_block(MpegDecoder* d, int blockNumber);

// Header parsers, each called with the reader at its start code; 0 on an
// error. The picture header answers 2 for a picture passed over.
int mpeg_parse_sequence_header(MpegDecoder* d);
int mpeg_parse_gop_header(MpegDecoder* d);
int mpeg_parse_picture_header(MpegDecoder* d);
int mpeg_parse_slice_header(MpegDecoder* d);

// Reconstruction of one block of the current macroblock (blocks 0-3
// luminance, 4 Cb, 5 Cr) from d->block and/or a prediction; vectors in
// half-samples of the luminance plane. empty: prediction only.
void mpeg_recon_intra(MpegDecoder* d, int blockNumber);
void mpeg_recon_forward(MpegDecoder* d, int blockNumber, int right, int down, bool empty);
void mpeg_recon_backward(MpegDecoder* d, int blockNumber, int right, int down, bool empty);
void mpeg_recon_bidirectional(MpegDecoder* d, int blockNumber, int rightForward, int downForward,
                              int rightBackward, int downBackward, bool empty);
// Fill the skipped macroblocks first..last of a P or B picture.
void mpeg_copy_skipped_p(MpegDecoder* d, int first, int last);
void mpeg_copy_skipped_b(MpegDecoder* d, int first, int last);
// Motion vectors from the codes just read, updating the predictors.
void mpeg_forward_vector(MpegDecoder* d, int* right, int* down);
void mpeg_backward_vector(MpegDecoder* d, int* right, int* down);

extern const unsigned char kMpegZigZag[64];
extern const unsigned char kMpegDefaultIntraMatrix[64];

#endif
