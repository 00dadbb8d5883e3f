// PanelFile: the bytes of a navigation panel file made in a test, with two
// recognisable pictures: the highlighted pixel at (column x, file row r) is
// (x, r, 200, 255) and the normal one (x, r, 0, 255), so a composed look
// tells which picture each pixel came from. A pixel can be made transparent
// in the highlighted picture (where the panel then lets the pointer
// through).
#ifndef LM_TESTS_VIEWER_WX_PANELFILE_H
#define LM_TESTS_VIEWER_WX_PANELFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class PanelFile {
public:
  PanelFile(uint32_t width, uint32_t height) : width_(width), height_(height) {
    for (uint32_t r = 0; r < height; ++r)
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t hi[4] = {uint8_t(x), uint8_t(r), 200, 255}, no[4] = {uint8_t(x), uint8_t(r), 0, 255};
        highlighted_.insert(highlighted_.end(), hi, hi + 4);
        normal_.insert(normal_.end(), no, no + 4);
      }
  }

  // Transparent in the highlighted picture at column x of file row r.
  PanelFile& clear(uint32_t x, uint32_t r) {
    highlighted_[(size_t(r) * width_ + x) * 4 + 3] = 0;
    return *this;
  }
  PanelFile& rect(uint8_t type, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t id, uint32_t group = 0) {
    return record(type, 1, x, y, w, h, id, group, nullptr);
  }
  PanelFile& convex(uint8_t type, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t id,
                    const std::vector<std::pair<uint32_t, uint32_t>>& vertices) {
    return record(type, 2, x, y, w, h, id, 0, &vertices);
  }
  // The count written in the header (normally the records made).
  PanelFile& count(uint32_t n) {
    count_ = n;
    return *this;
  }

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out;
    put(out, width_);
    put(out, height_);
    put(out, count_);
    out.insert(out.end(), highlighted_.begin(), highlighted_.end());
    out.insert(out.end(), normal_.begin(), normal_.end());
    out.insert(out.end(), records_.begin(), records_.end());
    return out;
  }
  // The header and pictures alone: where the button records start.
  size_t recordsStart() const { return 12 + highlighted_.size() + normal_.size(); }

  static void put(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
  }

private:
  PanelFile& record(uint8_t type, uint8_t shape, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t id,
                    uint32_t group, const std::vector<std::pair<uint32_t, uint32_t>>* vertices) {
    records_.push_back(type);
    records_.push_back(shape);
    for (uint32_t v : {x, y, w, h, id}) put(records_, v);
    if (type == 5) put(records_, group);
    if (vertices) {
      put(records_, uint32_t(vertices->size()));
      for (const auto& v : *vertices) {
        put(records_, v.first);
        put(records_, v.second);
      }
    }
    ++count_;
    return *this;
  }

  uint32_t width_, height_, count_ = 0;
  std::vector<uint8_t> highlighted_, normal_, records_;
};

// An in-memory file of the bytes, for xiPanel::loadImageStream.
class MemoryFile {
public:
  explicit MemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    bytes_.push_back(0);  // fmemopen refuses an empty buffer
    file_ = fmemopen(bytes_.data(), bytes_.size() - 1 ? bytes_.size() - 1 : 1, "rb");
    if (file_ && bytes_.size() == 1) std::fgetc(file_);
  }
  ~MemoryFile() {
    if (file_) std::fclose(file_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::FILE* get() const { return file_; }

private:
  std::vector<uint8_t> bytes_;
  std::FILE* file_ = nullptr;
};

#endif  // LM_TESTS_VIEWER_WX_PANELFILE_H
