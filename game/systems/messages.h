// The game's messages: one writer for everything the client sends and one
// reader for everything the server sends, in the game's one format: a u8 id,
// then the fields in order, numbers little-endian, texts as their UTF-8
// bytes and a zero byte; no length, no version. The runner frames each
// message on the game's TCP connection. Ids are counted per direction.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/game_api.h"
#include "systems/message_layout.h"

// Ids of the messages the server sends (every id of the client's dispatch),
// as X(id, NAME): from_server::PONG.
// clang-format off
#define GAME_SERVER_MESSAGES(X) \
  X(3, JUST_CONNECTED_INFO) X(4, ITEM_DEFINITION) X(5, PLAYER_VITALS) X(6, PLAYER_KEY) X(7, PLAYER_SPAWN) \
  X(8, PLAYER_LOGGED_IN) X(9, MONSTER_SPAWN) X(11, MONSTER_ACTION) X(12, PLAYER_AIR) X(13, CHAT_MESSAGE) \
  X(14, SERVER_EVENT) X(15, ITEM_DROP) X(16, PLAYERS_ONLINE_INFO) X(17, ITEM_LIST_END) X(18, PLAYER_ATTACK) \
  X(19, MONSTER_DEFINITION) X(20, MONSTER_LIST_END) X(21, MONSTER_EXISTING) X(23, EFFECTIVE_STATS) \
  X(24, MONSTER_HIT) X(25, MONSTER_REMOVED) X(26, XP_UPDATE) X(27, PLAYER_HURT) X(28, PLAYER_RESPAWN) \
  X(29, MONSTER_SYNC) X(30, PVP_HIT) X(31, SPAWN_SAVED) X(32, PLAYER_DIED) X(33, SHOPS_DATA) \
  X(35, ABILITY_USED) X(38, ABILITIES_DATA) X(40, STATS_RESET) X(41, PLAYER_LOGGED_OUT) X(42, PONG) \
  X(43, ONLINE_COUNT) X(47, GLOBAL_MESSAGE) X(48, LEVEL_SET) X(49, WARP_PLAYER) X(50, NOTICE) \
  X(51, PLAYER_KICKED) X(52, FIREWORK) X(53, BALLOON_USED) X(54, PLAYER_HIT_BY_MONSTER) X(55, AUTO_PONG) \
  X(56, HAT_STATE) X(57, BALLOON_MERCHANT) X(58, MERCHANT_GONE) X(59, BALLOON_RELEASED_F) \
  X(60, BALLOON_RELEASED_P) X(61, CREDITS_AT) X(62, MERCHANT_SPAWN) X(63, HOTBAR_DATA) X(64, CLAIMS_INIT) \
  X(65, ITEM_SOLD) X(66, ACTIONS_DATA) X(70, PLAYER_MOVED) X(71, GUARD_TEXT) X(72, SIT_STATE) \
  X(73, PLAYER_STATUS_FX) X(74, MOUNT_STATE) X(75, WEAPONSKIN_STATE) X(76, HATSKIN_STATE) \
  X(77, TRAILSKIN_STATE) X(78, AIRSKIN_STATE) X(79, ITEM_CLAIM_LIST) X(80, CLAIMS_UPDATE) X(81, CURRENT_CLAIMS) \
  X(82, HITSKIN_STATE) X(90, SECRET_FOUND) X(91, TITLE_SET) X(92, REPLAY_LEVEL) X(93, CIRCLE_SET) \
  X(94, POSSESSED) X(95, PLAYER_KNOCKED) X(96, PVP_HIT_SKIN) X(97, POSSESSION_END) X(98, CONTENT) X(99, MORPH) \
  X(100, MONSTER_MOVE) X(108, BALLOONSKIN_STATE) X(109, PLATFORMSKIN_STATE) X(110, WEAPONEFFECT_STATE) \
  X(111, DROPRATE_BOOST) X(115, TRIHARD_RESULT) X(118, PLATFORM_PLACED) X(119, U16_119) \
  X(120, CIRCLE_SHOP_LIST) X(122, CIRCLE_BUFF) X(123, CIRCLE_BUFF_TIMES) X(124, WAIT_CLEAR) X(129, DROP_AT) \
  X(130, DOORBELL_RESPONSE) X(134, CHAT_NOTICE) X(137, LOOTBOXES_DATA) X(138, PRIZEWHEEL_BROADCAST) \
  X(139, PRIZEWHEEL_RESULT) X(140, BOSS_MESSAGE) X(141, BOSS_TEXT) X(142, ABILITY_COOLDOWNS_RESET) \
  X(144, MERCHANT_AT) X(145, MERCHANT_TO) X(146, PVP_FLAG) X(147, EMOTES_DATA) X(148, REMIX) \
  X(151, DEFOPTION_SET) X(153, EMOTE) X(154, DOT_EFFECT) X(155, DAMAGE_TEXT) X(159, INVENTORY_ROW_ADDED) \
  X(160, ROOM_CHANGE) X(161, POTION_USED) X(162, POTION_SETTINGS) X(163, SAVE_SECOND_ACK) \
  X(167, HYBRID_BOOST_RESULT) X(168, HYBRID_MAXED) X(170, DEPLOYABLE_PLACED) X(171, DEPLOYABLE_REMOVED) \
  X(172, NEWS) X(173, NPC_TEXT_173) X(174, NPC_STATUS) X(175, NPC_TEXT_175) X(181, COLLECTION_ITEM) \
  X(190, ECHO_REQUEST_190) X(191, ECHO_REQUEST_191) X(192, ECHO_REQUEST_192) X(193, ECHO_REQUEST_193) \
  X(194, ECHO_REQUEST_194) X(195, ECHO_REQUEST_195) X(196, ECHO_REQUEST_196) X(197, ECHO_REQUEST_197) \
  X(200, LEVEL_UP) X(201, STATS_UPDATE) X(202, LEVEL_RESET) X(203, CURRENCY_REMOVED) X(209, CIRCLE_COMP_DATA) \
  X(210, SPAWN_PARTY_FUND) X(217, UNOFFICIAL_HOST) X(221, SESSION_DATA_DONE) X(222, REMOTE_POSITION) \
  X(229, ITEM_REMOVED) X(230, COMBO_RESULT) X(231, ENERGY_GAIN) X(232, DECOY_SPAWN) X(233, DECOY_MOVE) \
  X(234, DECOY_HP) X(235, DECOY_REMOVED) X(236, CIRCLE_ROSTER) X(237, CIRCLE_ERROR) X(238, CIRCLE_FUNDS) \
  X(239, CIRCLE_INVITE) X(240, CIRCLE_UNLOCK_MSG) X(241, CIRCLE_UNLOCKS) X(242, DECOY_AT) X(243, DART_SETTINGS) \
  X(245, BOSS_POS) X(246, BOSS_PHASE) X(247, FOOL_SPAWN) X(250, ITEM_DATABASE) X(251, RESEND_SAVE)
// clang-format on

namespace game {

// Ids of the messages the client sends.
namespace to_server {
inline constexpr int REGISTER_CHARACTER = 0;
inline constexpr int LOGIN_CHARACTER = 1;
inline constexpr int CHARACTER_DATA = 2;
inline constexpr int GET_JUST_CONNECTED_INFO = 3;
inline constexpr int SEND_KEY = 6;
inline constexpr int SPAWN_MONSTER = 9;
inline constexpr int SEND_CHAT = 13;
inline constexpr int DO_ATTACK = 18;
inline constexpr int HIT_MONSTER = 22;
inline constexpr int PLAYER_EQUIP = 23;
inline constexpr int SAVE_SPAWN = 31;
inline constexpr int PURCHASE_ITEM = 34;
inline constexpr int ABILITY_ACTIVATE = 35;
inline constexpr int USE_STOKEN = 36;
inline constexpr int OPEN_LOOTBOX = 37;
inline constexpr int SEND_DEATH = 39;
inline constexpr int USE_STATRESET = 40;
inline constexpr int USE_INVTOKEN = 41;
inline constexpr int PING_REQUEST = 42;
inline constexpr int ONLINE_REQUEST = 43;
inline constexpr int SAVE_STATE = 44;
inline constexpr int HEALNPC_FULL = 45;
inline constexpr int PICKUP_TO_SERVER = 46;
inline constexpr int USE_LEVELTOKEN = 48;
inline constexpr int USE_WARP = 49;
inline constexpr int USE_STOKEN_TIER = 50;
inline constexpr int USE_FIREWORK = 52;
inline constexpr int USE_BALLOON = 53;
inline constexpr int AUTO_PING = 55;
inline constexpr int SEND_BALLOON_TIMEOUT = 59;
inline constexpr int ABILITY_UPGRADE = 61;
inline constexpr int SOLD_ITEM = 65;
inline constexpr int SEND_ACTION = 67;
inline constexpr int MOVEPLAYER = 70;
inline constexpr int MOVETOPLAYER = 71;
inline constexpr int CLAIM_ITEM = 78;
inline constexpr int CLAIM_ITEMS_ACK = 79;
inline constexpr int KICKPLAYER = 85;
inline constexpr int BANPLAYER = 86;
inline constexpr int FOSE = 90;
inline constexpr int SEND_REPLAY = 91;
inline constexpr int SERVER_SYNC = 92;
inline constexpr int USE_POSSESSION = 94;
inline constexpr int USE_MORPH = 95;
inline constexpr int SEND_CLEAN_REQUEST = 98;
inline constexpr int USE_BDR = 111;
inline constexpr int TRIHARD_PLUS = 115;
inline constexpr int USE_PLATFORM = 118;
inline constexpr int SEND_COMBO_EQUIP = 120;
inline constexpr int CIRCLE_SHOP_PURCHASE = 121;
inline constexpr int REQUEST_CIRCLE_BUFF_TIMES = 123;
inline constexpr int USE_VOUCHER = 124;
inline constexpr int EVENT_DOORBELL_KNOCK = 130;
inline constexpr int SPIN_PRIZEWHEEL = 139;
inline constexpr int SEND_PVPHEAL = 141;
inline constexpr int USE_MERCHANT = 143;
inline constexpr int USE_REMIX = 146;
inline constexpr int SEND_GUILOCK = 148;
inline constexpr int SEND_COMMAND = 149;
inline constexpr int LEARN_EMOTE = 152;
inline constexpr int DO_EMOTE = 153;
inline constexpr int CHANGE_ROOMS = 160;
inline constexpr int SAVE_STATE_SECOND = 163;
inline constexpr int USE_POTION = 165;
inline constexpr int BOOST_HYBRID = 167;
inline constexpr int USE_DOTRESIST = 170;
inline constexpr int NONEVENT_KNOCK = 189;
inline constexpr int SERVER_DEBUG_REQUEST = 200;
inline constexpr int ADD_STAT = 201;
inline constexpr int REQUEST_CIRCLE_COMP_DATA = 209;
inline constexpr int ISLOT_ACTION = 211;
inline constexpr int UNOFFICIAL_HOST_SEND = 217;
inline constexpr int SESSION_READY = 220;
inline constexpr int SESSION_LOADED = 221;
inline constexpr int SEND_UDP_POS = 222;
inline constexpr int FUSE_HATS = 228;
inline constexpr int FUSE_WEAPONS = 229;
inline constexpr int SPAWN_DECOY = 231;
inline constexpr int CIRCLE_ACTION = 235;
inline constexpr int USE_ATOKEN = 237;
inline constexpr int PROMPT_RESPONSE = 239;
inline constexpr int SPAWN_FOOL = 248;
}  // namespace to_server

// Ids of the messages the server sends.
namespace from_server {
// The welcome room's: the login's replies and the session's start.
inline constexpr int REGISTER_RESULT = 0;
inline constexpr int LOGIN_RESULT = 1;
inline constexpr int CHARACTER_INFO = 2;
inline constexpr int SESSION_START = 220;
// The world's, dispatched by the client object (every id of
// GAME_SERVER_MESSAGES).
#define GAME_SERVER_MESSAGE_ID_(id, name) inline constexpr int name = id;
GAME_SERVER_MESSAGES(GAME_SERVER_MESSAGE_ID_)
#undef GAME_SERVER_MESSAGE_ID_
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
  // Sends the bytes written and keeps the buffer, for a sender that may
  // send the same bytes again; the buffer is deleted when this ends.
  Value send_and_keep();

  // Whether a send on the game's connection failed (the connection is
  // gone) since the last call.
  static bool TakeSendFailure();
  // Whether the game's connection is known to be closed: the runner closes
  // it as soon as its poll finds the server closed it, with no event.
  static bool ConnectionClosed();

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
  // The same with the buffer's bytes found beforehand (BufferBytes').
  Incoming(int32_t buffer, std::span<const uint8_t> bytes, int32_t size);
  explicit Incoming(std::span<const uint8_t> bytes) : bytes_(bytes), found_(-1) {}

  Value u8() { return Number(1, false); }
  Value s8() { return Number(1, true); }
  Value u16() { return Number(2, false); }
  Value s16() { return Number(2, true); }
  Value u32() { return Number(4, false); }
  Value s32() { return Number(4, true); }
  Value f32();
  Value f64();
  Value str();
  // The next text as str() reads it, or a copy of `held` (a cell, say) when
  // that holds the same text: a reader about to write the text over `held`
  // keeps its string rather than making another (null: none held).
  Value str_like(const RValue* held);

  size_t position() const { return at_; }
  size_t size() const { return bytes_.size(); }
  // A read went past the end of the message.
  bool short_read() const { return short_; }

  // Before reading, a handler's frame asks whether the message holds every
  // field of its layout (systems/message_layout.h) from the current
  // position: the position where they end, or nothing, with `problem`
  // saying what is missing (the message ends early, or a text has no end).
  // Bytes after the last field are allowed. The first texts it finds are
  // made into strings as it finds them, for the reads that follow.
  std::optional<size_t> fields_end(std::string_view layout, std::string* problem) const;
  // The same check by the layout's steps (layout_steps(layout)), read once
  // for every message of its id; steps not read walk the text.
  std::optional<size_t> fields_end(const LayoutSteps& steps, std::string_view layout, std::string* problem) const;
  // The n-th text (from 1) of the fields the check found, before it is
  // read: for a check of what the message holds that reads nothing. Null
  // past the texts it keeps (the first kFoundTexts).
  const Value* found_text(size_t n) const { return found_.Peek(n); }
  static constexpr size_t kFoundTexts = 64;
  // Walks `layout` over the fields from the current position, as the check
  // does, handing each text it passes to `texts`; reads nothing. For a
  // check of texts past the ones the check keeps (the rows of a table).
  void walk_texts(std::string_view layout, TextSink* texts) const;

 private:
  // The first texts the check found, each handed out by the reads in order.
  // A short text is made into its string when it is read (or peeked at),
  // from the bytes the check found it in, which it knows to be one-byte
  // characters or not; a reader that holds the same text already keeps its
  // string instead. A long one is copied as its end is searched for (a
  // megabytes-long text is read from memory once, not once to check and
  // again to copy; one that is a good part of the message shares the
  // message's memory instead). A message of more texts has the rest
  // searched and copied as they are read.
  class FoundTexts final : public TextSink {
   public:
    static constexpr size_t kMost = kFoundTexts;
    // The longest text made into its string when it is read.
    static constexpr size_t kMadeLaterMost = 4096;
    // Most messages keep no text: nothing to release then.
    ~FoundTexts() {
      if (count_ != 0) Clear();
    }
    FoundTexts(const FoundTexts&) = delete;
    FoundTexts& operator=(const FoundTexts&) = delete;

    // The buffer whose bytes the texts lie in (-1: none).
    explicit FoundTexts(int32_t buffer) : buffer_(buffer) {}

    size_t Text(std::span<const uint8_t> bytes, size_t start) override;
    void Clear();
    // The n-th text found (from 1), or null; nothing is taken.
    const Value* Peek(size_t n) { return n >= 1 && n <= count_ ? Made(n - 1) : nullptr; }
    // The index of the text that starts at `start`, to be taken, and where
    // its zero byte lies, when one was found there (else -1); texts are read
    // in order, so those passed are dropped.
    ptrdiff_t Take(size_t start, size_t* zero) {
      if (next_ < count_ && starts_[next_] == start) [[likely]] {
        *zero = zeros_[next_];
        return ptrdiff_t(next_++);
      }
      return TakeLater(start, zero);
    }
    // Text `i`'s string, moved out.
    Value Taken(size_t i) {
      if (made_[i]) return std::move(*At(i));
      return Value::OfWholeText(Bytes(i), oneByte_[i]);
    }
    // The same, or a copy of `held` when it holds that text already.
    Value TakenLike(size_t i, const RValue& held) {
      if (!made_[i] && HoldsText(held, Bytes(i))) {
        RValue copy = held;
        ++copy.str->refCount;
        return Value::Adopt(copy);
      }
      return Taken(i);
    }

   private:
    // Whether `held` is a string of just the bytes of `text`, which holds
    // no zero byte.
    static bool HoldsText(const RValue& held, std::string_view text) {
      if (held.Kind() != VALUE_STRING || held.str == nullptr || held.str->text == nullptr) return false;
      const StringRef& record = *held.str;
      if (!record.lengthIsFirstZero) return std::string_view(record.text) == text;
      return size_t(record.length) == text.size() && SameBytes(record.text, text.data(), text.size());
    }
    // A short text's bytes compared as two words that may overlap.
    static bool SameBytes(const char* a, const char* b, size_t n) {
      if (n >= 8 && n <= 16) return Word<uint64_t>(a, b, 0) && Word<uint64_t>(a, b, n - 8);
      if (n >= 4 && n < 8) return Word<uint32_t>(a, b, 0) && Word<uint32_t>(a, b, n - 4);
      return std::memcmp(a, b, n) == 0;
    }
    template <typename W>
    static bool Word(const char* a, const char* b, size_t at) {
      W x, y;
      std::memcpy(&x, a + at, sizeof x);
      std::memcpy(&y, b + at, sizeof y);
      return x == y;
    }
    ptrdiff_t TakeLater(size_t start, size_t* zero);
    Value* At(size_t i) { return std::launder(reinterpret_cast<Value*>(values_ + i * sizeof(Value))); }
    std::string_view Bytes(size_t i) const {
      return std::string_view(reinterpret_cast<const char*>(bytes_ + starts_[i]), zeros_[i] - starts_[i]);
    }
    // Text `i`'s string, made where it is kept if it was not yet.
    Value* Made(size_t i) {
      if (!made_[i]) {
        new (At(i)) Value(Value::OfWholeText(Bytes(i), oneByte_[i]));
        made_[i] = true;
      }
      return At(i);
    }
    size_t starts_[kMost];
    size_t zeros_[kMost];
    bool made_[kMost];
    bool oneByte_[kMost];
    // Made only as texts are made: most messages have a few.
    alignas(Value) unsigned char values_[kMost * sizeof(Value)];
    const uint8_t* bytes_ = nullptr;  // the message's, where the texts lie
    size_t count_ = 0;
    size_t next_ = 0;
    int32_t buffer_;
  };

  // Inline, with the width known where it is called: every number field of
  // every message is read here.
  Value Number(size_t width, bool isSigned) {
    if (at_ + width > bytes_.size()) return ShortNumber(width);
    uint64_t bits = 0;
    for (size_t i = 0; i < width; ++i) bits |= uint64_t(bytes_[at_ + i]) << (8 * i);
    at_ += width;
    if (isSigned && width < 8 && (bits >> (8 * width - 1)) != 0) {
      return Value(double(int64_t(bits) - (int64_t(1) << (8 * width))));
    }
    return Value(double(bits));
  }
  // A number field past the message's end: 0, the read reported (Take).
  Value ShortNumber(size_t width);
  bool Take(size_t width);
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool short_ = false;
  int32_t buffer_ = -1;
  // What the check found in the bytes, not a change to the message.
  mutable FoundTexts found_;
};

}  // namespace game
