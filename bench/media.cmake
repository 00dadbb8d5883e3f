# MPEG-1 decoding speed of a 640x480, 10-second stream, beside ffmpeg decoding
# the same stream single-threaded to raw frames.
lm_bench(lm_media_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/media/MpegBench.cpp LIBS lm_media)
