#ifndef LM_VRML_MEDIA_TEXTUREIMAGE_H
#define LM_VRML_MEDIA_TEXTUREIMAGE_H

class Doc;
class Doc2;
class VrmlMFString;

// The decoded pixels of one texture image or movie, read from a URL.
//
// Pixels are 8 bits a component; components is 1 (grey), 2 (grey, alpha),
// 3 (RGB) or 4 (RGBA); rows run bottom-up (the first row in memory is the
// bottom of the picture) without padding. GIF files and MPEG-1 movies keep
// every frame (frameCount of them, frame 0 being pixels()); JPEG and PNG
// images have frameCount 0 and only pixels(). All buffers belong to the
// image and stay valid until the next load or its destruction.
//
// The reader is chosen by the text after the URL's last '.': "gif"/"GIF",
// "jpg"/"JPG"/"jpeg"/"JPEG", "mpg"/"MPG"/"mpeg"/"MPEG", "png"/"PNG" (exactly;
// ".Gif" is not recognised). Failures are reported through activeSystem's
// error hook and leave the image empty; loading never throws.
class TextureImage {
public:
  // Image kinds answered by imageKind.
  enum Kind { kUnknown = 0, kGif = 1, kJpeg = 2, kMpeg = 3, kPng = 4 };

  // An empty image; loadUrl(url, relative) when url is not null.
  explicit TextureImage(const char* url = nullptr, Doc* relative = nullptr);
  TextureImage(const TextureImage&) = delete;
  TextureImage& operator=(const TextureImage&) = delete;
  // Releases the document, every frame and the frame table.
  ~TextureImage();

  // Empties the image, then opens url (resolved against relative) and
  // decodes it. A null url answers true and leaves the image empty. A file
  // that cannot be opened answers false without a message; an unknown kind
  // or a file that does not decode is reported and answers false.
  bool loadUrl(const char* url, Doc* relative = nullptr);
  bool loadUrl(const char* url, Doc2* relative);

  // loadUrl on each non-null URL in order until one succeeds; true when one
  // did. With no usable URL the image is left empty and the answer is false.
  bool loadFirstUsable(int n, char** urls, Doc* relative = nullptr);
  bool loadFirstUsable(int n, char** urls, Doc2* relative);
  bool loadFirstUsable(const VrmlMFString& urls, Doc2* relative);

  // The opened document's URL, or null without one.
  const char* url() const;

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int components() const noexcept { return components_; }
  int frameCount() const noexcept { return frameCount_; }
  unsigned char* pixels() const noexcept { return pixels_; }
  // Frame i, or null when i is not in 0 .. frameCount - 1.
  unsigned char* frame(int i) const noexcept;

  // The kind of image a URL names, by the text after its last '.'.
  static Kind imageKind(const char* url) noexcept;

private:
  void clear();
  bool load(const char* url, const char* reportedPrefix);

  Doc* doc_ = nullptr;  // owned
  int width_ = 0;
  int height_ = 0;
  int components_ = 0;
  int frameCount_ = 0;
  unsigned char* pixels_ = nullptr;  // C allocator
  unsigned char** frames_ = nullptr; // C allocator; frames_[0] == pixels_
};

#endif
