#ifndef LM_VRML_MEDIA_MPEGSYSTEMSTREAM_H
#define LM_VRML_MEDIA_MPEGSYSTEMSTREAM_H

#include <cstdio>
#include <vector>

// Movies are mostly stored as MPEG-1 system streams (video, often with
// audio, cut into packets) rather than as bare video. These two calls find
// such a file and take its video out, for the video decoder to read.

// True when the file, from its read position on, begins with a pack start
// code. The read position is left where it was; a file that cannot seek
// back answers false.
bool mpegIsSystemStream(FILE* file);

// Appends to *video the payload of every packet of the file's first video
// stream, in order (MPEG-2 program stream packets are read as well). False
// when the file holds no video packets, is larger than the decoder's input
// budget or cannot be read; whatever was appended stays.
bool mpegDemuxVideo(FILE* file, std::vector<unsigned char>* video);

#endif
