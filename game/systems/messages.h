// The game's messages: one writer for everything the client sends and one
// reader for everything the server sends, in the game's one format: a u8 id,
// then the fields in order, numbers little-endian, texts as their UTF-8
// bytes and a zero byte; no length, no version. The runner frames each
// message on the game's TCP connection. Ids are counted per direction.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/game_api.h"

namespace game {

// Ids of the messages the client sends.
namespace to_server {
inline constexpr int REGISTER_CHARACTER = 0;
inline constexpr int LOGIN_CHARACTER = 1;
inline constexpr int CHARACTER_DATA = 2;
inline constexpr int GET_JUST_CONNECTED_INFO = 3;
inline constexpr int SEND_KEY = 6;
inline constexpr int SEND_CHAT = 13;
inline constexpr int SAVE_STATE = 44;
inline constexpr int AUTO_PING = 55;
inline constexpr int SEND_ACTION = 67;
inline constexpr int MOVEPLAYER = 70;
inline constexpr int MOVETOPLAYER = 71;
inline constexpr int KICKPLAYER = 85;
inline constexpr int BANPLAYER = 86;
inline constexpr int SEND_REPLAY = 91;
inline constexpr int SERVER_SYNC = 92;
inline constexpr int SEND_CLEAN_REQUEST = 98;
inline constexpr int SEND_GUILOCK = 148;
inline constexpr int SEND_COMMAND = 149;
inline constexpr int SAVE_STATE_SECOND = 163;
inline constexpr int SESSION_READY = 220;
inline constexpr int SEND_UDP_POS = 222;
inline constexpr int PROMPT_RESPONSE = 239;
}  // namespace to_server

// Ids of the messages the server sends.
namespace from_server {
inline constexpr int REGISTER_RESULT = 0;
inline constexpr int LOGIN_RESULT = 1;
inline constexpr int CHARACTER_INFO = 2;
inline constexpr int SESSION_START = 220;
}  // namespace from_server

// A client message, built in a new growing buffer of the runner (as the
// game's scripts build theirs, so buffer ids are taken as they would be) and
// sent on the global `client`:
//
//   Outgoing m(to_server::MOVEPLAYER);
//   m.str(name).u32(x).u16(y);
//   m.send();
//
// Numbers are converted as buffer_write converts them (the fraction
// dropped, the low bits kept); a text field takes a text as it is.
class Outgoing {
 public:
  explicit Outgoing(int id, int initialSize = 1);
  ~Outgoing();
  Outgoing(const Outgoing&) = delete;
  Outgoing& operator=(const Outgoing&) = delete;

  Outgoing& u8(const Value& v) { return Write(1, v); }
  Outgoing& s8(const Value& v) { return Write(2, v); }
  Outgoing& u16(const Value& v) { return Write(3, v); }
  Outgoing& s16(const Value& v) { return Write(4, v); }
  Outgoing& u32(const Value& v) { return Write(5, v); }
  Outgoing& s32(const Value& v) { return Write(6, v); }
  Outgoing& f32(const Value& v) { return Write(8, v); }
  Outgoing& f64(const Value& v) { return Write(9, v); }
  Outgoing& str(const Value& v) { return Write(11, v); }

  // The buffer's id (some scripts keep it in their caller's `buff`).
  const Value& buffer() const { return buffer_; }
  // Sends the bytes written on the global `client` and deletes the buffer;
  // the result of network_send_packet (the bytes sent, or below 0).
  Value send();

 private:
  Outgoing& Write(int type, const Value& v);
  Value buffer_;
  bool sent_ = false;
};

// A server message as the networking event delivers it: reads its fields in
// order from the bytes of the event's buffer (the first `size` bytes). A read
// past the end gives 0 (a text: the empty text) and marks the message short;
// the first such read writes one line on the debug console. Never fatal.
class Incoming {
 public:
  Incoming(int32_t buffer, int32_t size);
  explicit Incoming(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  Value u8() { return Number(1, false); }
  Value s8() { return Number(1, true); }
  Value u16() { return Number(2, false); }
  Value s16() { return Number(2, true); }
  Value u32() { return Number(4, false); }
  Value s32() { return Number(4, true); }
  Value f32();
  Value f64();
  Value str();

  size_t position() const { return at_; }
  size_t size() const { return bytes_.size(); }
  // A read went past the end of the message.
  bool short_read() const { return short_; }

 private:
  Value Number(size_t width, bool isSigned);
  bool Take(size_t width);
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool short_ = false;
};

}  // namespace game
