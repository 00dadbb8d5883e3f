/*
 * Opens a URL as a Doc, hands its FILE to the reader that the name's ending selects, and keeps the
 * buffers that reader returns. Both loadUrl overloads empty the image before they try anything, so
 * the previous picture is gone even when the new one fails. The loadFirstUsable overloads repeat
 * loadUrl down a list and stop at the first success. doc_ outlives the read so that url() can
 * still answer.
 */
#include "vrml/media/TextureImage.h"

#include "vrml/fields/VrmlMFString.h"
#include "vrml/media/GifReader.h"
#include "vrml/media/ImageReaders.h"
#include "vrml/media/MpegDecoder.h"
#include "vrml/system/Doc.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <cstdlib>
#include <cstring>

TextureImage::TextureImage(const char* url, Doc* relative) {
  if (url) loadUrl(url, relative);
}

TextureImage::~TextureImage() { clear(); }

void TextureImage::clear() {
  delete doc_;
  doc_ = nullptr;
  // With a frame table, pixels_ is the same block as frames_[0], so freeing both would free it
  // twice. The loop needs frameCount_, which is why the counts are reset last.
  if (frames_) {
    for (int i = 0; i < frameCount_; ++i) std::free(frames_[i]);
    std::free(frames_);
  } else {
    std::free(pixels_);
  }
  frames_ = nullptr;
  pixels_ = nullptr;
  width_ = height_ = components_ = frameCount_ = 0;
}

TextureImage::Kind TextureImage::imageKind(const char* url) noexcept {
  if (!url) return kUnknown;
  // Only the text after the last dot counts: "a.b.png" is kPng, while "a.png?x" leaves "png?x" and
  // is kUnknown.
  const char* dot = std::strrchr(url, '.');
  if (!dot) return kUnknown;
  const char* s = dot + 1;
  const struct {
    const char* text;
    Kind kind;
  } kNames[] = {{"gif", kGif},  {"GIF", kGif},  {"jpg", kJpeg},  {"JPG", kJpeg},  {"jpeg", kJpeg}, {"JPEG", kJpeg},
                {"mpg", kMpeg}, {"MPG", kMpeg}, {"mpeg", kMpeg}, {"MPEG", kMpeg}, {"png", kPng},   {"PNG", kPng}};
  for (const auto& n : kNames)
    if (std::strcmp(s, n.text) == 0) return n.kind;
  return kUnknown;
}

// With the document open: decodes it by the url's kind. reportedPrefix is
// what the failure message puts before the url.
bool TextureImage::load(const char* url, const char* reportedPrefix) {
  FILE* file = doc_->fopen("rb");
  if (!file) return false;
  switch (imageKind(url)) {
    case kGif:
      pixels_ = readGifFile(file, &width_, &height_, &components_, &frameCount_, &frames_);
      break;
    case kJpeg:
      pixels_ = readJpegFile(file, &width_, &height_, &components_);
      break;
    case kMpeg:
      frameCount_ = 0;
      pixels_ = mpeg_read_frames(file, &width_, &height_, &components_, &frameCount_, &frames_);
      break;
    case kPng:
      pixels_ = readPngImage(file, &width_, &height_, &components_);
      break;
    default:
      activeSystem->reportError("Error: unrecognized image file format (%s).\n", url);
      break;
  }
  // This one test covers every case of the switch. An unknown kind also arrives here, because
  // pixels_ is still null from clear(), and so gets this second message as well.
  if (!pixels_) {
    // Readers leave nothing allocated when they fail; the sizes they may
    // have filled in mean nothing then.
    frames_ = nullptr;
    width_ = height_ = components_ = frameCount_ = 0;
    activeSystem->reportError("Error reading image file \"%s%s\"\n", reportedPrefix ? reportedPrefix : "", url);
  }
  doc_->fclose();
  return pixels_ != nullptr;
}

bool TextureImage::loadUrl(const char* url, Doc* relative) {
  clear();
  if (!url) return true;
  // The relative document's URL is read before anything can replace it.
  const char* prefix = relative ? relative->url() : nullptr;
  // An exception from opening or decoding becomes a false answer, and clear() drops whatever was
  // already stored. A plain failure inside load keeps doc_, so url() then still names the document
  // that was tried.
  try {
    doc_ = new Doc(url, relative);
    return load(url, prefix);
  } catch (...) {
    clear();
    return false;
  }
}

bool TextureImage::loadUrl(const char* url, Doc2* relative) {
  clear();
  if (!url) return true;
  try {
    doc_ = new Doc(url, relative);
    return load(url, doc_->url());
  } catch (...) {
    clear();
    return false;
  }
}

bool TextureImage::loadFirstUsable(int n, char** urls, Doc* relative) {
  // The null test matters because loadUrl answers true for a null URL, which would end the search
  // with an empty image.
  for (int i = 0; i < n && urls; ++i)
    if (urls[i] && loadUrl(urls[i], relative)) return true;
  clear();
  return false;
}

bool TextureImage::loadFirstUsable(int n, char** urls, Doc2* relative) {
  for (int i = 0; i < n && urls; ++i)
    if (urls[i] && loadUrl(urls[i], relative)) return true;
  clear();
  return false;
}

bool TextureImage::loadFirstUsable(const VrmlMFString& urls, Doc2* relative) {
  for (int i = 0; i < urls.size(); ++i)
    if (urls.element(i) && loadUrl(urls.element(i), relative)) return true;
  clear();
  return false;
}

const char* TextureImage::url() const { return doc_ ? doc_->url() : nullptr; }

// A still image has frameCount_ 0, so even frame(0) is null for it; its picture is reached through
// pixels().
unsigned char* TextureImage::frame(int i) const noexcept {
  if (i < 0 || i >= frameCount_ || !frames_) return nullptr;
  return frames_[i];
}
