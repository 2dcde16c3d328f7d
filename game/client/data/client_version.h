// The version of this client: the server refuses a login from another one,
// and the web site's version reply is compared with it.
#pragma once

namespace game {
inline constexpr char kClientVersion[] = "1.3.11";
}  // namespace game
