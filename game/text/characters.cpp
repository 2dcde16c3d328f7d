#include "text/characters.h"

namespace game {

std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  size_t at = 0;
  while (at < text.size()) {
    // A sequence is its lead byte and the continuation bytes (10xxxxxx) after it.
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    characters.push_back(text.substr(at, end - at));
    at = end;
  }
  return characters;
}

}  // namespace game
