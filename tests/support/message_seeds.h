// One valid server message of an id, made from the id's layout by the
// game's own walk, for the fuzz target's seeds and the benchmarks of large
// messages: a number that is short gets zero bytes (a count of none), a
// text that has no end gets `textBytes` bytes of words and its zero byte,
// until the walk finds the message whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/server_messages.h"
#include "systems/message_layout.h"

namespace testing_support {

// Empty when the id has no handler.
inline std::vector<uint8_t> MessageOfLayout(int id, size_t textBytes) {
  const game::ServerMessage& message = game::server_message(id);
  if (message.handler == nullptr || message.layout == nullptr) return {};
  std::vector<uint8_t> bytes{uint8_t(id)};
  for (;;) {
    game::LayoutWalk walk(bytes, 1);
    const game::LayoutFit fit = walk.Sequence(message.layout);
    if (fit == game::LayoutFit::Whole) return bytes;
    if (fit == game::LayoutFit::Short) {
      bytes.push_back(0);
    } else if (fit == game::LayoutFit::Unended) {
      for (size_t i = 0; i < textBytes; ++i) bytes.push_back(i % 8 == 7 ? ' ' : uint8_t('a' + i % 8));
      bytes.push_back(0);
    } else {
      return {};
    }
  }
}

}  // namespace testing_support
