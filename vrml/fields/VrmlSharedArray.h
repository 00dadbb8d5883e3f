#ifndef LM_VRML_FIELDS_VRMLSHAREDARRAY_H
#define LM_VRML_FIELDS_VRMLSHAREDARRAY_H

#include <cstdint>
#include <cstring>
#include <new>

// A reference-counted block of values (float, int32 or double) shared by the
// copies of a numeric MF field, so that sending a million-vector value along a
// route or into a script copies a pointer, not the values. Every writer first
// makes its block private (see VrmlMultiFloatField and siblings).
//
// Blocks are created with one reference owned by the creator. The count is
// not atomic: field values belong to the engine's one thread.
template <class T>
class VrmlSharedArray {
public:
  // A new block of n values (a negative n gives 0) copied from data, or zero.
  static VrmlSharedArray* create(std::int32_t n, const T* data = nullptr) {
    auto* b = new VrmlSharedArray(n);
    if (b->size_) {
      if (data)
        std::memcpy(b->values_, data, sizeof(T) * std::size_t(b->size_));
      else
        std::memset(b->values_, 0, sizeof(T) * std::size_t(b->size_));
    }
    return b;
  }
  // A new block of n values left unset, for a caller that writes every one
  // of them before anyone else sees the block (a reader filling it).
  static VrmlSharedArray* createForOverwrite(std::int32_t n) { return new VrmlSharedArray(n); }
  // A new block of n values: the first min(n, old size) copied from old
  // (which may be null), the rest set to fill.
  static VrmlSharedArray* createResized(std::int32_t n, const VrmlSharedArray* old, T fill) {
    auto* b = new VrmlSharedArray(n);
    std::int32_t keep = old ? old->size_ : 0;
    if (keep > b->size_) keep = b->size_;
    if (keep) std::memcpy(b->values_, old->values_, sizeof(T) * std::size_t(keep));
    for (std::int32_t i = keep; i < b->size_; ++i) b->values_[i] = fill;
    return b;
  }
  // A private copy with one reference.
  static VrmlSharedArray* copy(const VrmlSharedArray* b) { return create(b->size_, b->values_); }

  // Another holder shares the block.
  VrmlSharedArray* retain() noexcept {
    ++refCount_;
    return this;
  }
  // The last release frees the values and the block.
  void release() noexcept {
    if (--refCount_ == 0) delete this;
  }

  std::int32_t refCount() const noexcept { return refCount_; }
  std::int32_t size() const noexcept { return size_; }
  // size values, or null when size is 0.
  const T* values() const noexcept { return values_; }
  T* values() noexcept { return values_; }

  // Same size and every value equal under == (so a NaN never equals).
  bool equals(const VrmlSharedArray& o) const noexcept {
    if (o.size_ != size_) return false;
    for (std::int32_t i = 0; i < size_; ++i)
      if (!(values_[i] == o.values_[i])) return false;
    return true;
  }

  VrmlSharedArray(const VrmlSharedArray&) = delete;
  VrmlSharedArray& operator=(const VrmlSharedArray&) = delete;

private:
  explicit VrmlSharedArray(std::int32_t n) : size_(n < 0 ? 0 : n) {
    values_ = size_ ? new T[std::size_t(size_)] : nullptr;
  }
  ~VrmlSharedArray() { delete[] values_; }

  std::int32_t refCount_ = 1;
  std::int32_t size_;
  T* values_;
};

// A field's handle on its block: copies and assignments share the block,
// writers ask for writable(), which copies it first when it is shared.
template <class T>
class VrmlSharedBlock {
public:
  explicit VrmlSharedBlock(std::int32_t n = 0, const T* data = nullptr)
      : block_(VrmlSharedArray<T>::create(n, data)) {}
  // Adopts a block with the reference its creator holds.
  explicit VrmlSharedBlock(VrmlSharedArray<T>* adopted) noexcept : block_(adopted) {}
  VrmlSharedBlock(const VrmlSharedBlock& o) noexcept : block_(o.block_->retain()) {}
  VrmlSharedBlock& operator=(const VrmlSharedBlock& o) noexcept {
    VrmlSharedArray<T>* b = o.block_->retain();  // self-assignment safe
    block_->release();
    block_ = b;
    return *this;
  }
  ~VrmlSharedBlock() { block_->release(); }

  std::int32_t size() const noexcept { return block_->size(); }
  const T* values() const noexcept { return block_->values(); }
  const VrmlSharedArray<T>* block() const noexcept { return block_; }

  // The values, made private to this holder first.
  T* writable() {
    if (block_->refCount() > 1) replace(VrmlSharedArray<T>::copy(block_));
    return block_->values();
  }
  // n values: old ones kept, new ones 0. Always a new block.
  void resize(std::int32_t n) { replace(VrmlSharedArray<T>::createResized(n, block_, T(0))); }
  // Takes over a new block (with its creator's reference).
  void replace(VrmlSharedArray<T>* b) noexcept {
    block_->release();
    block_ = b;
  }

private:
  VrmlSharedArray<T>* block_;
};

#endif
