// A command list keeps the memory its frames fill from one recording to the
// next, and gives back what no recent recording needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "graphics/command_list.h"
#include "support/heap_bytes.h"

namespace {

constexpr size_t kKiB = 1024, kMiB = 1024 * kKiB;

// A frame: so many calls, each with a copy of so many bytes (a draw's
// vertices).
struct Frame {
  size_t calls = 0, bytesEach = 0;
};

void Record(GR_CommandList& list, Frame frame) {
  static const std::vector<std::byte> vertices(4 * kMiB);
  for (size_t i = 0; i < frame.calls; ++i) {
    list.Record([](GraphicsDevice&) {});
    list.Copy(vertices.data(), std::min(frame.bytesEach, vertices.size()));
  }
}

// One recording, cleared as the render thread clears a list it has made.
void RecordAndClear(GR_CommandList& list, Frame frame) {
  Record(list, frame);
  list.Clear();
}

constexpr Frame kSmall{40, 96}, kCrowd{650, 20}, kLargeDraws{24, 256 * kKiB}, kManyCalls{20000, 16};

// `count` small frames with `other` at `at`.
std::vector<Frame> SmallFramesWith(size_t count, size_t at, Frame other) {
  std::vector<Frame> frames(count, kSmall);
  frames[at] = other;
  return frames;
}

// Frames that come again and again, large or small, allocate nothing and
// free nothing once their first round is recorded.
TEST(CommandList, FramesThatComeAgainKeepTheirMemory) {
  struct Case {
    const char* name;
    std::vector<Frame> round;  // recorded over and over
  };
  const Case cases[] = {
      {"small frames", {kSmall}},
      {"a crowd's frames", {kCrowd}},
      {"large draws", {kLargeDraws}},
      {"many calls", {kManyCalls}},
      {"large draws every second among small frames", SmallFramesWith(15, 7, kLargeDraws)},
      {"large draws every few seconds among small frames", SmallFramesWith(50, 0, kLargeDraws)},
      {"many calls every few seconds among small frames", SmallFramesWith(50, 20, kManyCalls)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GR_CommandList list;
    for (const Frame& frame : c.round) RecordAndClear(list, frame);
    // The heap before each recording, once it is recorded and once cleared:
    // memory given back at a clear and taken again while recording shows.
    std::vector<size_t> held;
    held.reserve(1200);
    while (held.size() < 900) {
      for (const Frame& frame : c.round) {
        held.push_back(HeapBytesInUse());
        Record(list, frame);
        held.push_back(HeapBytesInUse());
        list.Clear();
        held.push_back(HeapBytesInUse());
      }
    }
    const auto [least, most] = std::minmax_element(held.begin(), held.end());
    EXPECT_EQ(*most - *least, 0u);
  }
}

// An unusually large frame's memory goes back once the frames after it have
// stayed small for a few seconds of recordings.
TEST(CommandList, ALargeFramesMemoryGoesBackAfterQuietFrames) {
  struct Case {
    const char* name;
    Frame large;
    size_t bytes;  // at least what it holds
  };
  const Case cases[] = {
      {"large draws", {48, 256 * kKiB}, 12 * kMiB},
      {"a draw larger than any chunk", {1, 3 * kMiB}, 3 * kMiB},
      {"many calls", {50000, 8}, 50000 * 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GR_CommandList list;
    for (int i = 0; i < 4; ++i) RecordAndClear(list, kSmall);
    const size_t quiet = HeapBytesInUse();
    RecordAndClear(list, c.large);
    EXPECT_GT(HeapBytesInUse(), quiet + c.bytes);
    for (int i = 0; i < 300; ++i) RecordAndClear(list, kSmall);
    EXPECT_LT(HeapBytesInUse(), quiet + 4 * kKiB);
  }
}

}  // namespace
