#include "systems/messages.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "systems/builtins.h"
#include "systems/constants.h"
#include "systems/message_layout.h"
#include "systems/vars.h"
#include "world/unit_world.h"

namespace game {

GAME_VARS(client);

// ---------------------------------------------------------------------------
// Outgoing

Outgoing::Outgoing(int id, int initialSize) : buffer_(buffer_create(initialSize, buffer_grow, 1)) {
  buffer_seek(buffer_, buffer_seek_start, 0);
  u8(id);
}

Outgoing::~Outgoing() {
  if (!sent_) buffer_delete(buffer_);
}

Outgoing& Outgoing::Write(int type, const Value& v) {
  buffer_write(buffer_, type, v);
  return *this;
}

namespace {
// Set by a send that did not go out; taken by the client's watch over its
// connection.
constinit bool g_sendFailed = false;
}  // namespace

Value Outgoing::send() {
  Value result = send_and_keep();
  buffer_delete(buffer_);
  sent_ = true;
  return result;
}

Value Outgoing::send_and_keep() {
  Value result = network_send_packet(global[client], buffer_, buffer_tell(buffer_));
  if (result < 0) g_sendFailed = true;
  return result;
}

bool Outgoing::TakeSendFailure() { return std::exchange(g_sendFailed, false); }

bool Outgoing::ConnectionClosed() {
  // A send of no bytes puts nothing on the wire and fails only on a closed
  // socket.
  const Value nothing = buffer_create(1, buffer_fixed, 1);
  const bool closed = network_send_raw(global[client], nothing, 0) < 0;
  buffer_delete(nothing);
  return closed;
}

// ---------------------------------------------------------------------------
// Incoming

Incoming::Incoming(int32_t buffer, int32_t size) : Incoming(buffer, BufferBytes(buffer), size) {}

Incoming::Incoming(int32_t buffer, std::span<const uint8_t> bytes, int32_t size)
    : bytes_(bytes), buffer_(buffer), found_(buffer) {
  if (size >= 0 && size_t(size) < bytes_.size()) bytes_ = bytes_.first(size_t(size));
}

bool Incoming::Take(size_t width) {
  if (at_ + width <= bytes_.size()) return true;
  if (!short_) {
    show_debug_message("Server message " + std::to_string(bytes_.empty() ? -1 : int(bytes_[0])) + " ends after " +
                       std::to_string(bytes_.size()) + " bytes; its missing fields read as 0");
  }
  short_ = true;
  at_ = bytes_.size();
  return false;
}

Value Incoming::ShortNumber(size_t width) {
  Take(width);
  return Value(0);
}

Value Incoming::f32() {
  if (!Take(4)) return Value(0);
  float f = 0;
  std::memcpy(&f, bytes_.data() + at_, 4);
  at_ += 4;
  return Value(double(f));
}

Value Incoming::f64() {
  if (!Take(8)) return Value(0);
  double d = 0;
  std::memcpy(&d, bytes_.data() + at_, 8);
  at_ += 8;
  return Value(d);
}

Value Incoming::str() {
  size_t zero = 0;
  if (const ptrdiff_t found = found_.Take(at_, &zero); found >= 0) {
    at_ = zero + 1;
    return found_.Taken(size_t(found));
  }
  // Searched and copied in one pass, from the message into the string the
  // value holds (a long text shares the message's memory instead).
  Value found;
  size_t length = 0;
  if (at_ >= bytes_.size() || !BufferTextBeforeZero(buffer_, bytes_.subspan(at_), &found, &length)) {
    Take(bytes_.size() - at_ + 1);  // a text without its end: the message is short
    return Value("");
  }
  at_ += length + 1;
  return found;
}

Value Incoming::str_like(const RValue* held) {
  if (size_t zero = 0; held != nullptr) {
    if (const ptrdiff_t found = found_.Take(at_, &zero); found >= 0) {
      at_ = zero + 1;
      return found_.TakenLike(size_t(found), *held);
    }
  }
  return str();
}

size_t Incoming::FoundTexts::Text(std::span<const uint8_t> bytes, size_t start) {
  if (count_ == kMost || start >= bytes.size()) return text_end(bytes, start);
  bytes_ = bytes.data();
  // A short text is only measured now.
  const std::span<const uint8_t> rest = bytes.subspan(start);
  const size_t looked = std::min(rest.size(), kMadeLaterMost);
  bool oneByte = true;
  const size_t length = Value::TextEnd(rest.first(looked), &oneByte);
  if (length < looked) {
    starts_[count_] = start;
    zeros_[count_] = start + length;
    made_[count_] = false;
    oneByte_[count_] = oneByte;
    ++count_;
    return start + length;
  }
  // Made where it is kept.
  Value* text = new (At(count_)) Value();
  size_t found = 0;
  if (!BufferTextBeforeZero(buffer_, rest, text, &found)) {
    text->~Value();
    return bytes.size();
  }
  starts_[count_] = start;
  zeros_[count_] = start + found;
  made_[count_] = true;
  ++count_;
  return start + found;
}

void Incoming::FoundTexts::Clear() {
  for (size_t i = 0; i < count_; ++i) {
    if (made_[i]) At(i)->~Value();
  }
  count_ = next_ = 0;
}

ptrdiff_t Incoming::FoundTexts::TakeLater(size_t start, size_t* zero) {
  while (next_ < count_ && starts_[next_] < start) ++next_;
  if (next_ == count_ || starts_[next_] != start) return -1;
  *zero = zeros_[next_];
  return ptrdiff_t(next_++);
}

// ---------------------------------------------------------------------------
// Layouts

void Incoming::walk_texts(std::string_view layout, TextSink* texts) const {
  LayoutWalk walk(bytes_, at_, texts);
  walk.Sequence(layout);
}

std::optional<size_t> Incoming::fields_end(std::string_view layout, std::string* problem) const {
  return fields_end(LayoutSteps(), layout, problem);
}

std::optional<size_t> Incoming::fields_end(const LayoutSteps& steps, std::string_view layout,
                                           std::string* problem) const {
  found_.Clear();
  LayoutWalk walk(bytes_, at_, &found_);
  switch (steps.read ? walk.Steps(steps.All()) : walk.Sequence(layout)) {
    case LayoutFit::Whole: return walk.at();
    case LayoutFit::Short: *problem = "it ends before its fields do"; break;
    case LayoutFit::Unended: *problem = "a text in it has no end"; break;
    case LayoutFit::BadLayout: *problem = "its layout \"" + std::string(layout) + "\" is not a layout"; break;
  }
  return std::nullopt;
}

}  // namespace game
