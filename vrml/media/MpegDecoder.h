#ifndef LM_VRML_MEDIA_MPEGDECODER_H
#define LM_VRML_MEDIA_MPEGDECODER_H

#include <cstdint>
#include <cstdio>

// MPEG-1 video decoder for movie textures. It reads a video elementary stream
// (or the video of a system stream) from an open FILE and delivers its
// pictures in display order, converted to RGB frames at load time.
//
// Whole use:
//   int w, h, comps, count = 0;
//   unsigned char** frames = nullptr;
//   unsigned char* first = mpeg_read_frames(file, &w, &h, &comps, &count, &frames);
//   ...                      // count frames of w * h * 3 bytes, rows bottom-up
//   for (int i = 0; i < count; ++i) free(frames[i]);
//   free(frames);
//
// Every byte of the stream is distrusted: a corrupt or truncated stream ends
// decoding (keeping the frames decoded so far), never reads outside the
// buffers and never loops without consuming input. Messages go to standard
// error: "Error decoding MPEG stream.\n" and "Ring buffer full.\n".
//
// One stream at a time per process: lookup tables are built on first use
// without a lock.

// One decoded picture: the three planes at the coded size (whole macroblocks).
struct MpegPicture {
  unsigned char* luminance;  // width x height
  unsigned char* cb;         // width/2 x height/2
  unsigned char* cr;         // width/2 x height/2
  int locked;                // 2: held as past reference, 4: as future; 0 free
};

// Per-stream state. Fields are read by the decoder's own functions; callers
// use only the functions below and, after mpeg_next_picture answered 1, the
// planes of current and the sizes.
struct MpegDecoder {
  // Bit reader over a buffer of big-endian words converted to host order.
  uint32_t curBits;       // unused by the fast path; kept for inspection
  int bufLength;          // counted words from bitPointer on
  int bitOffset;          // bits consumed of *bitPointer, 0..31
  uint32_t* bitPointer;
  uint32_t* buffer;
  int maxBufLength;       // capacity in words, minus one
  FILE* file;             // not owned
  bool endOfFile;         // the file has given its last byte
  bool pastEnd;           // reads have gone beyond the data

  int codingType;         // 1 I, 2 P, 3 B, 4 D
  int fullPelForward;
  int forwardRSize;
  int forwardF;
  int fullPelBackward;
  int backwardRSize;
  int backwardF;
  int sliceVerticalPosition;
  int quantizerScale;
  int mbAddress;
  int pastMbAddress;
  int motionHorizontalForwardCode, motionHorizontalForwardR;
  int motionVerticalForwardCode, motionVerticalForwardR;
  int motionHorizontalBackwardCode, motionHorizontalBackwardR;
  int motionVerticalBackwardCode, motionVerticalBackwardR;
  int codedBlockPattern;
  int mbIntra;
  int pastForward, pastBackward;
  int pastIntraAddress;
  int forwardRightPredictor, forwardDownPredictor;
  int backwardRightPredictor, backwardDownPredictor;
  short block[64];        // row-major, row = vertical frequency
  int dcPredictor[3];     // Y, Cb, Cr
  bool corrupt;           // an invalid code was met: decoding ends

  MpegPicture* past;
  MpegPicture* future;
  MpegPicture* current;
  MpegPicture* ring[5];

  int horizontalSize, verticalSize;
  int mbHeight, mbWidth;
  unsigned char aspectRatio, pictureRate;
  int bitRate;
  int vbvBufferSize;
  int constrainedParameters;
  unsigned char intraQuantMatrix[64];
  unsigned char nonIntraQuantMatrix[64];
};

// A picture of width x height luminance samples with half-size chroma
// planes, all zero; null when memory runs out (nothing stays allocated).
MpegPicture* mpeg_picture_create(int width, int height);

// Decodes the whole stream. *frameCount must be 0 on entry. Answers frame 0,
// or null when no picture was delivered. *width and *height are the coded
// size (whole macroblocks), *components 3; *frames is a C-allocated table of
// *frameCount C-allocated frames that the caller frees. Total frame memory is
// capped (mediaFrameMemoryLimit); a longer movie keeps its first frames.
unsigned char* mpeg_read_frames(FILE* file, int* width, int* height, int* components, int* frameCount,
                                unsigned char*** frames);

// Null when file is null, memory runs out, or the stream does not begin with
// a valid sequence header. bufferSize below 2000 means 2000 bytes.
MpegDecoder* mpeg_decoder_create(int bufferSize, FILE* file);

// 1 when a picture is ready in current, 0 at the end of the stream or on an
// error. The first reference picture is delivered twice: when it is decoded
// and again when the next reference picture arrives (or the stream ends).
int mpeg_next_picture(MpegDecoder* decoder);

// Frees the pictures, the buffer and the state; the file stays open.
void mpeg_decoder_destroy(MpegDecoder* decoder);

// Converts planes of rows x columns luminance (and half-size chroma) into
// 3 bytes a pixel (4 with an alpha of 255 when withAlpha), picture row 0
// written to the last row of out. Full-range conversion.
void mpeg_picture_to_rgb(int rows, unsigned char* out, const unsigned char* luminance, const unsigned char* cb,
                         const unsigned char* cr, int columns, bool withAlpha);

// In-place integer inverse transform of a row-major block of coefficients.
void mpeg_idct(short block[64]);

// The same for a block whose only nonzero coefficient sits at position;
// gives exactly what mpeg_idct gives.
void mpeg_idct_sparse(short block[64], int position);

#endif
