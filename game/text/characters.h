// Texts as the game's scripts see them: characters, not bytes (a character
// is one UTF-8 sequence), counted from 1 as the runner's string builtins
// count them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The characters of `text`, each as the bytes of its UTF-8 sequence.
std::vector<std::string_view> Characters(std::string_view text);

}  // namespace game
