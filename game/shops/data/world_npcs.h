// The world's characters that speak only through the server's messages.
#pragma once

namespace game {

// Speaks the server's lines (channel 0) and logs in and out by its messages.
inline constexpr const char* kServerNpcName = "Zerovudo";

}  // namespace game
