// A run of 32-bit pixels that a resize leaves unset: a page is tens of
// megabytes, and the decoders and uploads that fill one write every pixel,
// so a clear before them is wasted. assign(n, value) and a value given to
// the constructor still set every pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
struct UnsetOnResizeAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetOnResizeAllocator<U>;
  };
  UnsetOnResizeAllocator() = default;
  template <typename U>
  UnsetOnResizeAllocator(const UnsetOnResizeAllocator<U>&) noexcept {}

  // Default-initialised, which for a pixel word is no write at all.
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelBuffer = std::vector<uint32_t, UnsetOnResizeAllocator<uint32_t>>;
