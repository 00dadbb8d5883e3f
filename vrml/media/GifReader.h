#ifndef LM_VRML_MEDIA_GIFREADER_H
#define LM_VRML_MEDIA_GIFREADER_H

#include <cstdio>

// Decodes a GIF87a or GIF89a file, every image of it, into frames of the
// logical screen's size: components bytes a pixel (1 grey, 2 grey and alpha,
// 3 RGB, 4 RGBA; grey when every colour read is grey, alpha when a
// transparent index is given), rows bottom-up, no row padding. An image
// smaller than the screen is composed at its place over the previous frame
// (the first frame starts fully zero), honouring the image's disposal.
//
// Answers the first frame, or null. On success *frames is a C-allocated table
// of *frameCount C-allocated frames (frame 0 is the answer); the caller frees
// them all with free(). On failure nothing is left allocated, *frameCount is
// 0 and *frames is null. The file is read from its current position and is
// not closed. At most 256 frames are read.
//
// Notes and errors go to standard error, prefixed "Image reader: ". One
// decode at a time: the decoder keeps its state in file-level variables.
unsigned char* readGifFile(FILE* file, int* width, int* height, int* components,
                           int* frameCount, unsigned char*** frames);

// Writes "Image reader: ", the formatted text and a newline to standard error.
void imageReaderNote(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// As imageReaderNote, then marks the current file failed. Answers 0.
int imageReaderError(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif
