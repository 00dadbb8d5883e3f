#ifndef LM_VRML_MEDIA_IMAGEREADERS_H
#define LM_VRML_MEDIA_IMAGEREADERS_H

#include <cstdio>

// JPEG and PNG readers. Each reads a whole image from an open file (from its
// current position; the file is not closed) and answers C-allocated pixels,
// 8 bits a component, rows bottom-up (the first row in memory is the bottom
// of the picture), no row padding; or null on any failure, in which case
// nothing stays allocated. The libraries' own messages go to standard error;
// the readers add none.

// Grey files give 1 component, colour files 3.
unsigned char* readJpegFile(FILE* file, int* width, int* height, int* components);

// Palettes and low bit depths are expanded to 8 bits, 16 bits stripped to 8,
// a transparency chunk adds an alpha component, a palette of greys gives grey.
// Gamma-corrected for a screen gamma of 2.2 (file gamma 0.45455 when the file
// stores none).
unsigned char* readPngImage(FILE* file, int* width, int* height, int* components);

#endif
