// A run of 32-bit pixels that a resize leaves unset: a page is tens of
// megabytes, and the decoders and uploads that fill one write every pixel,
// so a clear before them is wasted. assign(n, value) and a value given to
// the constructor still set every pixel.
//
// A plain array rather than a std::vector with an allocator that skips the
// clear: the vector still visits every pixel to construct and destroy it,
// which an unoptimised build does one call at a time (half a second for a
// game's pages under the sanitisers). Like a vector, it keeps the room it
// has when it shrinks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

class PixelBuffer {
 public:
  using value_type = uint32_t;
  using iterator = uint32_t*;
  using const_iterator = const uint32_t*;

  PixelBuffer() = default;
  PixelBuffer(size_t count, uint32_t value) { assign(count, value); }
  PixelBuffer(std::initializer_list<uint32_t> values) : PixelBuffer(values.begin(), values.end()) {}
  PixelBuffer(const uint32_t* first, const uint32_t* last) {
    resize(size_t(last - first));
    std::copy(first, last, data());
  }
  PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.begin(), other.end()) {}
  PixelBuffer(PixelBuffer&& other) noexcept { swap(other); }
  PixelBuffer& operator=(const PixelBuffer& other) {
    if (this != &other) PixelBuffer(other).swap(*this);
    return *this;
  }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    PixelBuffer(std::move(other)).swap(*this);
    return *this;
  }

  uint32_t* data() { return pixels_.get(); }
  const uint32_t* data() const { return pixels_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint32_t& operator[](size_t i) { return pixels_[i]; }
  const uint32_t& operator[](size_t i) const { return pixels_[i]; }
  uint32_t* begin() { return data(); }
  uint32_t* end() { return data() + size_; }
  const uint32_t* begin() const { return data(); }
  const uint32_t* end() const { return data() + size_; }

  // Keeps the first pixels that fit; the ones added are unset. Growing past
  // the room reserved makes room for at least twice as many.
  void resize(size_t count) {
    if (count > capacity_) Reallocate(std::max(count, 2 * capacity_));
    size_ = count;
  }
  void reserve(size_t count) {
    if (count > capacity_) Reallocate(count);
  }
  size_t capacity() const { return capacity_; }
  void assign(size_t count, uint32_t value) {
    size_ = 0;
    resize(count);
    std::fill(begin(), end(), value);
  }
  void push_back(uint32_t pixel) {
    resize(size_ + 1);
    pixels_[size_ - 1] = pixel;
  }
  void clear() { size_ = 0; }
  void swap(PixelBuffer& other) noexcept {
    pixels_.swap(other.pixels_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Reallocate(size_t capacity) {
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[capacity]);
    std::copy(begin(), end(), pixels.get());
    pixels_ = std::move(pixels);
    capacity_ = capacity;
  }

  std::unique_ptr<uint32_t[]> pixels_;
  size_t size_ = 0, capacity_ = 0;
};
