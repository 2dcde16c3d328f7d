// A message's layout: the fields that follow its id, in order, as words
// separated by spaces:
//
//   u8 s8 u16 s16 u32 s32 f32 f64   a number of that type (little-endian)
//   s                               a text: its bytes and a zero byte
//   N*f                             N fields f in a row (N of 1 to 4 digits): "4*u16"
//   c[...]                          a count of type c (u8, u16 or u32), then
//                                   the bracket's fields that many times:
//                                   "u16[35*s]"
//
// The walk runs at compile time too, so a table of layouts can prove every
// one well written (is_layout in a static_assert).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace game {

enum class LayoutFit { Whole, Short, Unended, BadLayout };

// Where the text that starts at `at` ends (the position of its zero byte),
// or bytes.size() when it has no end. A server's text may be megabytes
// long: at run time the C library's scan finds the end.
constexpr size_t text_end(std::span<const uint8_t> bytes, size_t at) {
  if (at >= bytes.size()) return bytes.size();
  if (std::is_constant_evaluated())
    return size_t(std::find(bytes.begin() + ptrdiff_t(at), bytes.end(), uint8_t(0)) - bytes.begin());
  const void* zero = std::memchr(bytes.data() + at, 0, bytes.size() - at);
  return zero != nullptr ? size_t(static_cast<const uint8_t*>(zero) - bytes.data()) : bytes.size();
}

// Takes each text a walk passes: finds its end as text_end does, taking its
// bytes as it searches them (a megabytes-long text is then read once).
class TextSink {
 public:
  // The position of the zero byte that ends the text starting at `start`,
  // or bytes.size() when it has none.
  virtual size_t Text(std::span<const uint8_t> bytes, size_t start) = 0;

 protected:
  ~TextSink() = default;
};

// A layout read once into steps, for the walks of every message of its id:
// a field or a run of one field (N*f), or a count whose bracket's steps
// follow it.
struct LayoutStep {
  uint8_t width = 0;     // a number's bytes, 0 for a text; a bracket's count's bytes
  bool bracket = false;  // a count, then the next `repeat` steps that many times
  uint16_t repeat = 1;   // the field's times in a row; a bracket's steps
};
struct LayoutSteps {
  static constexpr size_t kMost = 24;
  std::array<LayoutStep, kMost> steps{};
  uint8_t count = 0;
  uint8_t sealed = 0;  // the steps before it take no further fields: a bracket's, or those before it
  // False for a layout of more steps than kMost, or not well written: its
  // walks read its text.
  bool read = false;

  constexpr bool Add(LayoutStep step) {
    if (count == kMost) return false;
    steps[count++] = step;
    return true;
  }
  // `repeat` fields of a width in a row: fields of the width the last step
  // takes join it (a run of texts is one step).
  constexpr bool AddFields(uint8_t width, uint32_t repeat) {
    if (count > sealed && steps[count - 1].width == width && steps[count - 1].repeat + repeat <= 0xffff) {
      steps[count - 1].repeat = uint16_t(steps[count - 1].repeat + repeat);
      return true;
    }
    return Add({width, false, uint16_t(repeat)});
  }
  constexpr std::span<const LayoutStep> All() const { return std::span<const LayoutStep>(steps).first(count); }
};

// Walks a layout over a message's bytes from a position; without bytes it
// only checks how the layout is written, taking every count as 1, and puts
// its steps into `steps` when one is given. The texts it passes go to
// `texts` when one is given.
class LayoutWalk {
 public:
  constexpr LayoutWalk(std::span<const uint8_t> bytes, size_t at, TextSink* texts = nullptr)
      : bytes_(bytes), at_(at), withBytes_(true), texts_(texts) {}
  constexpr explicit LayoutWalk(LayoutSteps* steps = nullptr) : at_(0), withBytes_(false), steps_(steps) {}

  // The walk of a layout's steps (LayoutSteps::read), as Sequence walks its
  // text.
  constexpr LayoutFit Steps(std::span<const LayoutStep> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const LayoutStep& step = steps[i];
      if (step.bracket) {
        uint64_t count = 1;
        if (withBytes_ && !Number(step.width, &count)) return LayoutFit::Short;
        const std::span<const LayoutStep> group = steps.subspan(i + 1, step.repeat);
        for (uint64_t n = 0; n < count; ++n) {
          const LayoutFit fit = Steps(group);
          if (fit != LayoutFit::Whole) return fit;
        }
        i += step.repeat;
        continue;
      }
      for (uint32_t n = 0; n < step.repeat; ++n) {
        const LayoutFit fit = Field(step.width);
        if (fit != LayoutFit::Whole) return fit;
      }
    }
    return LayoutFit::Whole;
  }

  // Where the walk has got to: after the last field, once it fits.
  constexpr size_t at() const { return at_; }

  constexpr LayoutFit Sequence(std::string_view layout) {
    size_t i = 0;
    while (true) {
      while (i < layout.size() && layout[i] == ' ') ++i;
      if (i == layout.size()) return LayoutFit::Whole;
      uint32_t repeat = 1;
      const size_t digits = i;
      while (i < layout.size() && layout[i] >= '0' && layout[i] <= '9') ++i;
      const bool repeated = i > digits;
      if (repeated) {
        if (i - digits > 4 || i == layout.size() || layout[i] != '*') return LayoutFit::BadLayout;
        repeat = 0;
        for (size_t d = digits; d < i; ++d) repeat = repeat * 10 + uint32_t(layout[d] - '0');
        ++i;
      }
      const size_t word = i;
      while (i < layout.size() && layout[i] != ' ' && layout[i] != '[' && layout[i] != ']') ++i;
      const std::string_view type = layout.substr(word, i - word);
      const int width = Width(type);
      if (width < 0 || repeat == 0 || (i < layout.size() && layout[i] == ']')) return LayoutFit::BadLayout;
      if (i < layout.size() && layout[i] == '[') {
        if (repeated || !(type == "u8" || type == "u16" || type == "u32")) return LayoutFit::BadLayout;
        const size_t open = i;
        int depth = 0;
        for (; i < layout.size(); ++i) {
          depth += layout[i] == '[' ? 1 : layout[i] == ']' ? -1 : 0;
          if (depth == 0) break;
        }
        if (i == layout.size()) return LayoutFit::BadLayout;
        const std::string_view group = layout.substr(open + 1, i - open - 1);
        ++i;
        if (group.find_first_not_of(' ') == std::string_view::npos) return LayoutFit::BadLayout;
        uint64_t count = 1;
        if (withBytes_ && !Number(size_t(width), &count)) return LayoutFit::Short;
        const size_t bracketStep = steps_ != nullptr ? steps_->count : 0;
        if (steps_ != nullptr) {
          if (!steps_->Add({uint8_t(width), true, 0})) return LayoutFit::BadLayout;
          steps_->sealed = steps_->count;
        }
        // Every pass takes at least one byte, so a count larger than the
        // bytes can hold ends at the message's end, not after 2^32 passes.
        for (uint64_t n = 0; n < count; ++n) {
          const LayoutFit fit = Sequence(group);
          if (fit != LayoutFit::Whole) return fit;
        }
        if (steps_ != nullptr) {
          steps_->steps[bracketStep].repeat = uint16_t(steps_->count - bracketStep - 1);
          steps_->sealed = steps_->count;
        }
        continue;
      }
      if (steps_ != nullptr && !steps_->AddFields(uint8_t(width), repeat)) return LayoutFit::BadLayout;
      for (uint32_t n = 0; n < repeat; ++n) {
        const LayoutFit fit = Field(width);
        if (fit != LayoutFit::Whole) return fit;
      }
    }
  }

 private:
  // The width of a number type (u8 s8 u16 s16 u32 s32 f32 f64); 0 for a
  // text (s), -1 for no type. Read by its letter and its bits: every
  // message's check reads its layout's types.
  static constexpr int Width(std::string_view type) {
    if (type == "s") return 0;
    if (type.size() < 2 || (type[0] != 'u' && type[0] != 's' && type[0] != 'f')) return -1;
    const bool real = type[0] == 'f';
    const std::string_view bits = type.substr(1);
    if (bits == "8" || bits == "16") return real ? -1 : int(bits.size());
    if (bits == "32") return 4;
    return real && bits == "64" ? 8 : -1;
  }

  constexpr LayoutFit Field(int width) {
    if (!withBytes_) return LayoutFit::Whole;
    if (width > 0) {
      if (bytes_.size() - at_ < size_t(width)) return LayoutFit::Short;
      at_ += size_t(width);
      return LayoutFit::Whole;
    }
    const size_t zero = texts_ != nullptr ? texts_->Text(bytes_, at_) : text_end(bytes_, at_);
    if (zero == bytes_.size()) return LayoutFit::Unended;
    at_ = zero + 1;
    return LayoutFit::Whole;
  }

  constexpr bool Number(size_t width, uint64_t* n) {
    if (bytes_.size() - at_ < width) return false;
    *n = 0;
    for (size_t i = 0; i < width; ++i) *n |= uint64_t(bytes_[at_ + i]) << (8 * i);
    at_ += width;
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t at_;
  bool withBytes_;
  TextSink* texts_ = nullptr;
  LayoutSteps* steps_ = nullptr;
};

// Whether `layout` is written in the words above.
constexpr bool is_layout(std::string_view layout) { return LayoutWalk().Sequence(layout) == LayoutFit::Whole; }

// A layout's steps; not read (LayoutSteps::read) when they are more than
// LayoutSteps holds or it is not well written.
constexpr LayoutSteps layout_steps(std::string_view layout) {
  LayoutSteps steps;
  steps.read = LayoutWalk(&steps).Sequence(layout) == LayoutFit::Whole;
  if (!steps.read) steps.count = 0;
  return steps;
}

// Whether a layout's steps walk `bytes` as its text does: to the same fit,
// at the same place.
constexpr bool walks_alike(std::string_view layout, std::span<const uint8_t> bytes) {
  const LayoutSteps steps = layout_steps(layout);
  LayoutWalk byText(bytes, 0), bySteps(bytes, 0);
  return steps.read && byText.Sequence(layout) == bySteps.Steps(steps.All()) && byText.at() == bySteps.at();
}

namespace layout_cases {
// Runs of a width joined, but never across a bracket's either side; every
// message cut short at each byte.
constexpr uint8_t kCountedTexts[] = {2, 'a', 0, 'b', 0, 'c', 0, 4, 0};
constexpr uint8_t kNested[] = {7, 0, 2, 1, 'x', 0, 9, 0, 0, 0, 0, 5, 'y', 0, 3};
constexpr bool EveryCutWalksAlike(std::string_view layout, std::span<const uint8_t> bytes) {
  for (size_t n = 0; n <= bytes.size(); ++n) {
    if (!walks_alike(layout, bytes.first(n))) return false;
  }
  return true;
}
static_assert(EveryCutWalksAlike("u8[s] s u16", kCountedTexts) &&
              EveryCutWalksAlike("s u8[s s] u8 u8", kCountedTexts) &&
              EveryCutWalksAlike("u16 u8[u8 s 2*u32] u8[s] u8", kNested) &&
              EveryCutWalksAlike("u8 u8 u8[u8[s] u8] 2*u8", kNested));
}  // namespace layout_cases

}  // namespace game
