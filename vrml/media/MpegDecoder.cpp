/*
 * Decodes an MPEG video file into a table of RGB frames. mpeg_read_frames first joins the video
 * packets of a system stream, if it is one; readVideoFrames then creates a decoder and calls
 * mpeg_next_picture until it answers 0, converting d->current after each call. The steps share the
 * MpegDecoder: reading bits refills its word buffer, and sequence, picture and slice headers must
 * set its fields, in that order, before macroblocks are parsed. Pictures live in a ring whose lock
 * bits protect the references, so d->current must be used before the next call.
 */
#include "vrml/media/MpegDecoder.h"

#include "vrml/media/MediaLimits.h"
#include "vrml/media/MpegBits.h"
#include "vrml/media/MpegSystemStream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kDefaultBufferBytes = 2000;
constexpr int kRingSize = 5;
constexpr int kFrameTableStep = 100;

void decodingError() { std::fputs("Error decoding MPEG stream.\n", stderr); }

// File bytes 00 00 01 B3 become 0x000001B3 on any host, so the first bit in the file is the word's
// top bit, as mpeg_peek32 needs.
inline uint32_t fromBigEndian(uint32_t w) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(&w);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

bool isSliceCode(uint32_t code) { return code >= kMpegSliceFirst && code <= kMpegSliceLast; }

// Also takes a picture whose planes were only partly allocated: calloc left the others null.
void pictureDestroy(MpegPicture* p) {
  if (!p) return;
  std::free(p->luminance);
  std::free(p->cb);
  std::free(p->cr);
  std::free(p);
}

}  // namespace

// Callers pass multiples of 16, so a quarter of the luminance is a whole chroma plane: 352 by 240
// gives 84480 and 21120 bytes. The zeroed lock field marks the new picture as free.
MpegPicture* mpeg_picture_create(int width, int height) {
  MpegPicture* p = static_cast<MpegPicture*>(std::calloc(1, sizeof(MpegPicture)));
  if (!p) return nullptr;
  const size_t y = size_t(width) * size_t(height);
  p->luminance = static_cast<unsigned char*>(std::calloc(y, 1));
  p->cb = static_cast<unsigned char*>(std::calloc(y / 4, 1));
  p->cr = static_cast<unsigned char*>(std::calloc(y / 4, 1));
  if (!p->luminance || !p->cb || !p->cr) {
    pictureDestroy(p);
    return nullptr;
  }
  return p;
}

// Unread words move whole, so bitOffset stays valid for the word now at the buffer's start.
void mpeg_fill_buffer(MpegDecoder* d) {
  if (d->endOfFile) {
    // Beyond the data: park on the end-of-data words at the buffer's start,
    // so that however far a corrupt stream reads, it reads inside the buffer.
    if (d->bufLength <= 0) {
      std::memset(d->buffer, 0, sizeof(uint32_t) * size_t(kMpegSlackWords));
      d->buffer[1] = kMpegSequenceEnd;
      d->bitPointer = d->buffer;
      d->bufLength = 0;
      d->pastEnd = true;
    }
    return;
  }
  int keep = d->bufLength;
  if (keep >= 1) {
    std::memmove(d->buffer, d->bitPointer, sizeof(uint32_t) * size_t(keep));
  } else {
    keep = 0;
    d->bitOffset = 0;
  }
  // With a capacity of 499 words and 1 kept, 498 words or 1992 bytes are asked for.
  const size_t want = size_t(d->maxBufLength - keep) * 4;
  unsigned char* into = reinterpret_cast<unsigned char*>(d->buffer + keep);
  const size_t got = std::fread(into, 1, want, d->file);
  // A short last word is padded with zero bytes.
  const size_t words = (got + 3) / 4;
  // Ten bytes read make 3 words, of which the last 2 bytes are cleared.
  std::memset(into + got, 0, words * 4 - got);
  for (size_t i = 0; i < words; ++i) d->buffer[size_t(keep) + i] = fromBigEndian(d->buffer[size_t(keep) + i]);
  d->bufLength = keep + int(words);
  d->bitPointer = d->buffer;
  // A file that ends exactly where the request does is noticed only by the next call, which reads
  // nothing. The tail is cleared to the end of the allocation, 756 words for a capacity of 499, so
  // unchecked peeks beyond the data find zeros and one end code.
  if (got < want) {
    d->endOfFile = true;
    uint32_t* tail = d->buffer + d->bufLength;
    const size_t total = size_t(d->maxBufLength + 1 + kMpegSlackWords);
    std::memset(tail, 0, sizeof(uint32_t) * (total - size_t(d->bufLength)));
    tail[1] = kMpegSequenceEnd;
  }
}

// From bit offset 13, 3 bits are dropped to reach 16; then bytes are passed until the next 24 bits
// are 000001. The prefix is not consumed, so the caller can look at the whole 32-bit code.
void mpeg_next_start_code(MpegDecoder* d) {
  const int misaligned = d->bitOffset & 7;
  if (misaligned) mpeg_flush_bits(d, 8 - misaligned);
  for (;;) {
    if (d->bufLength <= 0) return;
    if (mpeg_show_bits(d, 24) == 1) return;
    mpeg_flush_bits(d, 8);
  }
}

namespace {

// Passes over extension and user data up to the next start code.
void skipExtensionData(MpegDecoder* d) {
  for (;;) {
    const uint32_t code = mpeg_show_bits(d, 32);
    if (code != kMpegExtensionStart && code != kMpegUserDataStart) return;
    mpeg_flush_bits(d, 32);
    mpeg_next_start_code(d);
    if (mpeg_at_end(d)) return;
  }
}

// Each set bit announces one byte to discard and a clear bit ends the list. The pastEnd test stops
// the loop when the data runs out first.
void skipExtraInfo(MpegDecoder* d) {
  while (mpeg_get_bit(d)) {
    mpeg_flush_bits(d, 8);
    if (d->pastEnd) return;
  }
}

void loadMatrix(MpegDecoder* d, unsigned char* matrix) {
  for (int k = 0; k < 64; ++k) matrix[kMpegZigZag[k]] = static_cast<unsigned char>(mpeg_get_bits(d, 8));
}

}  // namespace

// After the 32-bit start code. Answers 0 for a size of zero, or when a later
// sequence header changes the size or needs pictures that cannot be had.
int mpeg_parse_sequence_header(MpegDecoder* d) {
  mpeg_flush_bits(d, 32);
  const int h = int(mpeg_get_bits(d, 12));
  const int v = int(mpeg_get_bits(d, 12));
  // Rounds up to whole macroblocks: widths 350 and 352 both give 22, so the check for a changed
  // size treats them as equal.
  const int mbWidth = (h + 15) >> 4;
  const int mbHeight = (v + 15) >> 4;
  if (h == 0 || v == 0) return 0;
  if (d->ring[0] && (mbWidth != d->mbWidth || mbHeight != d->mbHeight)) return 0;  // no size changes
  // Five pictures of the coded size must fit the frame budget with room for
  // frames.
  const uint64_t pictureBytes = uint64_t(mbWidth) * mbHeight * 384;
  // A macroblock takes 384 bytes: 256 of luminance and 64 for each chroma plane. The largest size
  // 12 bits can hold, 4095 by 4095, needs 120 MiB for five pictures, so only a lowered budget
  // refuses here.
  if (pictureBytes * kRingSize > mediaFrameMemoryLimit() / 2) return 0;
  d->horizontalSize = h;
  d->verticalSize = v;
  d->mbWidth = mbWidth;
  d->mbHeight = mbHeight;
  for (int i = 0; i < kRingSize; ++i) {
    // A repeated sequence header keeps the reference pictures and their locks.
    if (!d->ring[i]) {
      d->ring[i] = mpeg_picture_create(mbWidth * 16, mbHeight * 16);
      if (!d->ring[i]) return 0;
    }
  }
  d->aspectRatio = static_cast<unsigned char>(mpeg_get_bits(d, 4));
  d->pictureRate = static_cast<unsigned char>(mpeg_get_bits(d, 4));
  d->bitRate = int(mpeg_get_bits(d, 18));
  mpeg_flush_bits(d, 1);
  d->vbvBufferSize = int(mpeg_get_bits(d, 10));
  d->constrainedParameters = int(mpeg_get_bit(d));
  // Matrices that a sequence header does not load are the defaults again.
  std::memcpy(d->intraQuantMatrix, kMpegDefaultIntraMatrix, 64);
  std::memset(d->nonIntraQuantMatrix, 16, 64);
  if (mpeg_get_bit(d)) loadMatrix(d, d->intraQuantMatrix);
  if (mpeg_get_bit(d)) loadMatrix(d, d->nonIntraQuantMatrix);
  mpeg_next_start_code(d);
  skipExtensionData(d);
  return 1;
}

int mpeg_parse_gop_header(MpegDecoder* d) {
  mpeg_flush_bits(d, 32);
  mpeg_next_start_code(d);
  skipExtensionData(d);
  return 1;
}

// After the 32-bit start code. Answers 1 for a picture to decode, 2 for one
// passed over (no reference to predict from), 0 on an error.
int mpeg_parse_picture_header(MpegDecoder* d) {
  mpeg_flush_bits(d, 32);
  mpeg_flush_bits(d, 10);
  d->codingType = int(mpeg_get_bits(d, 3));
  if (d->codingType < 1 || d->codingType > 4) return 0;
  // A P picture (type 2) predicts from future, the latest reference; a B picture (type 3) needs
  // past as well.
  if ((d->codingType == 3 && (!d->past || !d->future)) || (d->codingType == 2 && !d->future)) {
    for (;;) {
      mpeg_next_start_code(d);
      if (mpeg_at_end(d)) return 2;
      const uint32_t code = mpeg_show_bits(d, 32);
      if (code == kMpegPictureStart || code == kMpegGroupStart || code == kMpegSequenceEnd) return 2;
      // Steps over the prefix, or the search would stop at the same code again.
      mpeg_flush_bits(d, 24);
    }
  }
  mpeg_flush_bits(d, 16);
  if (d->codingType == 2 || d->codingType == 3) {
    d->fullPelForward = int(mpeg_get_bit(d));
    const int code = int(mpeg_get_bits(d, 3));
    // Zero would lead to a shift by -1. Code 3 gives a size of 2 and a factor of 4.
    if (code == 0) return 0;
    d->forwardRSize = code - 1;
    d->forwardF = 1 << d->forwardRSize;
  }
  if (d->codingType == 3) {
    d->fullPelBackward = int(mpeg_get_bit(d));
    const int code = int(mpeg_get_bits(d, 3));
    if (code == 0) return 0;
    d->backwardRSize = code - 1;
    d->backwardF = 1 << d->backwardRSize;
  }
  skipExtraInfo(d);
  mpeg_next_start_code(d);
  skipExtensionData(d);
  d->current = nullptr;
  // References are locked, but a B picture just handed out is not, so its memory may be taken
  // again here.
  for (MpegPicture* p : d->ring) {
    if (p && p->locked == 0) {
      d->current = p;
      break;
    }
  }
  if (!d->current) {
    std::fputs("Ring buffer full.\n", stderr);
    return 0;
  }
  d->pastMbAddress = -1;
  return 1;
}

int mpeg_parse_slice_header(MpegDecoder* d) {
  // Drops only the prefix: the start code's last byte is the slice's row, counted from 1.
  mpeg_flush_bits(d, 24);
  d->sliceVerticalPosition = int(mpeg_get_bits(d, 8));
  if (d->sliceVerticalPosition < 1 || d->sliceVerticalPosition > d->mbHeight) return 0;
  d->quantizerScale = int(mpeg_get_bits(d, 5));
  if (d->quantizerScale == 0) return 0;
  skipExtraInfo(d);
  // Predictors start afresh, so nothing predicted in one slice carries into the next.
  d->forwardRightPredictor = d->forwardDownPredictor = 0;
  d->backwardRightPredictor = d->backwardDownPredictor = 0;
  d->dcPredictor[0] = d->dcPredictor[1] = d->dcPredictor[2] = 1024;
  // No macroblock address follows -2 directly, whereas -1 would be followed by macroblock 0.
  d->pastIntraAddress = -2;
  // One before the row's first macroblock: row 3 of a picture 22 wide gives 43, and the row begins
  // at 44.
  d->mbAddress = (d->sliceVerticalPosition - 1) * d->mbWidth - 1;
  return 1;
}

namespace {

// At the end of the stream the reference picture still held is due.
int deliverLast(MpegDecoder* d) {
  // Clearing future makes a further call at the end of the data answer 0, which ends the caller's
  // loop.
  if (!d->future) return 0;
  d->current = d->future;
  d->future = nullptr;
  return 1;
}

// Decodes the slices of the picture whose header was just read.
bool decodeSlices(MpegDecoder* d) {
  if (!isSliceCode(mpeg_show_bits(d, 32))) return false;
  while (isSliceCode(mpeg_show_bits(d, 32))) {
    if (!mpeg_parse_slice_header(d)) return false;
    // A start code such as 0x000001AF is below 0x200, as are the zeros behind the data; both end
    // the slice. Anything with a bit set among the top 23 is taken as another macroblock.
    while (mpeg_show_bits(d, 32) >= 0x200) {
      if (!mpeg_parse_macroblock(d)) return false;
    }
    mpeg_next_start_code(d);
  }
  return true;
}

}  // namespace

// Answers 1 with a picture in d->current, or 0 at the end or on an error. Headers and passed-over
// pictures loop round without an answer; each break out of the loop marks the stream corrupt, and
// later calls then answer 0 at once.
int mpeg_next_picture(MpegDecoder* d) {
  if (!d || d->corrupt) return 0;
  for (;;) {
    mpeg_next_start_code(d);
    if (mpeg_at_end(d)) return deliverLast(d);
    const uint32_t code = mpeg_show_bits(d, 32);
    int result = 0;
    if (code == kMpegSequenceEnd) {
      mpeg_flush_bits(d, 32);
      return deliverLast(d);
    } else if (code == kMpegSequenceHeader) {
      if (!mpeg_parse_sequence_header(d)) break;
      continue;
    } else if (code == kMpegGroupStart) {
      mpeg_parse_gop_header(d);
      if (mpeg_show_bits(d, 32) != kMpegPictureStart) {
        if (mpeg_at_end(d)) return deliverLast(d);
        continue;  // an empty group: look again
      }
      result = mpeg_parse_picture_header(d);
    } else if (code == kMpegPictureStart) {
      result = mpeg_parse_picture_header(d);
    } else {
      break;  // a slice without a picture, or an unknown code
    }
    if (result == 2) continue;  // passed over: no frame for it
    if (result == 0 || !decodeSlices(d)) break;

    if (d->codingType == 1 || d->codingType == 2) {
      if (!d->future) {
        d->future = d->current;
        d->current->locked |= 4;
      } else {
        // References are stored ahead of the B pictures shown before them. So a new reference is
        // held back as future, and the previous one, now past, is handed out. Lock bit 4 marks
        // future and bit 2 past; the old past loses its bit and can be reused.
        if (d->past) d->past->locked &= ~2;
        d->past = d->future;
        d->past->locked = (d->past->locked & ~4) | 2;
        d->future = d->current;
        d->future->locked |= 4;
        d->current = d->past;
      }
    }
    return 1;
  }
  d->corrupt = true;
  decodingError();
  return 0;
}

MpegDecoder* mpeg_decoder_create(int bufferSize, FILE* file) {
  if (!file) return nullptr;
  mpeg_init_tables();
  if (bufferSize < kDefaultBufferBytes) bufferSize = kDefaultBufferBytes;
  MpegDecoder* d = static_cast<MpegDecoder*>(std::calloc(1, sizeof(MpegDecoder)));
  if (!d) return nullptr;
  // The default 2000 bytes give a capacity of 499 words; one word more and the slack are allocated
  // behind it.
  d->maxBufLength = (bufferSize + 3) / 4 - 1;
  d->buffer = static_cast<uint32_t*>(
      std::calloc(size_t(d->maxBufLength + 1 + kMpegSlackWords), sizeof(uint32_t)));
  if (!d->buffer) {
    std::free(d);
    return nullptr;
  }
  d->file = file;
  d->bitPointer = d->buffer;
  // Start: the stream must open with a sequence header.
  std::memcpy(d->intraQuantMatrix, kMpegDefaultIntraMatrix, 64);
  std::memset(d->nonIntraQuantMatrix, 16, 64);
  // Nothing is loaded yet, so this returns at once and mpeg_show_bits makes the first read. The
  // sequence header must therefore stand at the file's current position.
  mpeg_next_start_code(d);
  if (mpeg_show_bits(d, 32) != kMpegSequenceHeader || !mpeg_parse_sequence_header(d)) {
    mpeg_decoder_destroy(d);
    return nullptr;
  }
  return d;
}

// Copes with a ring filled only in part, as a failed sequence header leaves it. The file stays
// open, since the decoder does not own it.
void mpeg_decoder_destroy(MpegDecoder* d) {
  if (!d) return;
  for (MpegPicture*& p : d->ring) {
    pictureDestroy(p);
    p = nullptr;
  }
  std::free(d->buffer);
  std::free(d);
}

namespace {

unsigned char* readVideoFrames(FILE* file, int* width, int* height, int* components, int* frameCount,
                               unsigned char*** frames) {
  MpegDecoder* d = mpeg_decoder_create(0, file);
  if (!d) return nullptr;
  // Frames have the coded size, in whole macroblocks: a 350 by 240 video gives 352 by 240.
  const int w = d->mbWidth * 16;
  const int h = d->mbHeight * 16;
  const size_t frameBytes = size_t(w) * size_t(h) * 3;
  const size_t limit = mediaFrameMemoryLimit();
  size_t used = 0;

  int capacity = kFrameTableStep;
  unsigned char** table = static_cast<unsigned char**>(std::malloc(sizeof(unsigned char*) * size_t(capacity)));
  if (!table) {
    mpeg_decoder_destroy(d);
    return nullptr;
  }
  int count = 0;
  while (mpeg_next_picture(d)) {
    // Counts the 8 spare bytes of each frame too. If not even the first frame fits, the count
    // stays 0 and the answer is null.
    if (used + frameBytes + 8 > limit) {
      std::fprintf(stderr, "MPEG stream exceeds the frame memory budget; keeping %d frames.\n", count);
      break;
    }
    // One entry is kept spare, so the first table of 100 grows once it holds 99 frames.
    if (count >= capacity - 1) {
      // A table that cannot grow ends the movie with what it holds.
      unsigned char** grown = static_cast<unsigned char**>(
          std::realloc(table, sizeof(unsigned char*) * size_t(capacity + kFrameTableStep)));
      if (!grown) break;
      table = grown;
      capacity += kFrameTableStep;
    }
    unsigned char* frame = static_cast<unsigned char*>(std::malloc(frameBytes + 8));
    if (!frame) break;
    const MpegPicture* p = d->current;
    // Converts into memory of the frame's own, because the decoder reuses its pictures and frees
    // them when destroyed.
    mpeg_picture_to_rgb(h, frame, p->luminance, p->cb, p->cr, w, false);
    table[count++] = frame;
    used += frameBytes + 8;
  }
  mpeg_decoder_destroy(d);
  // An error in mid-stream also ends the loop, so the frames decoded before it are kept.
  if (count == 0) {
    std::free(table);
    return nullptr;
  }
  *width = w;
  *height = h;
  *components = 3;
  *frameCount = count;
  *frames = table;
  return table[0];
}

}  // namespace

unsigned char* mpeg_read_frames(FILE* file, int* width, int* height, int* components, int* frameCount,
                                unsigned char*** frames) {
  *frameCount = 0;
  *frames = nullptr;
  if (!mpegIsSystemStream(file)) return readVideoFrames(file, width, height, components, frameCount, frames);
  // The video packets of a system stream, joined, are a video stream.
  std::vector<unsigned char> video;
  if (!mpegDemuxVideo(file, &video)) {
    std::fputs("No MPEG video in the system stream.\n", stderr);
    return nullptr;
  }
  // The stream reads straight from the vector's memory, so it is closed before video goes out of
  // scope.
  FILE* joined = fmemopen(video.data(), video.size(), "rb");
  if (!joined) return nullptr;
  unsigned char* first = readVideoFrames(joined, width, height, components, frameCount, frames);
  std::fclose(joined);
  return first;
}
