// The world half of the game-unit vocabulary (core/game_api.h is the other):
// variables on instances, targets and the global object, the
// with-statement, and the bytes of a buffer. It stands on the instance
// face's script access part alone, so the game never sees the instance
// record. The game reads texts character by character as the string
// builtins do, through their UTF-8 routines.
//
//   static const game::Var hp{"hp"};
//
//   GAME_EVENT(obj_hero, Step, 0) {
//     me[hp] -= 1;                    // this instance's hp
//     game::of(obj_client)[hp] = 0;   // every obj_client's hp (read: the first's)
//     GAME_WITH(obj_enemy_index) {
//       me[hp] = 0;                   // self is each enemy in turn
//     }
//   }
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "core/game_api.h"
#include "core/value.h"
#include "stdlib/utf8.h"
#include "world/instance/script_access.h"

namespace game {

// The runner's setters take a value to copy from; they never release it.
inline RValue* Writable(const Value& value) { return const_cast<RValue*>(value.Raw()); }

// A variable of one instance (self, other, or any instance pointer). Inline:
// units read and write their instances' variables this way in every event.
// The readers write straight into the returned value: a copy out of a local
// would reload it whole just after it was stored field by field.
// A builtin variable goes straight to the accessors its name was bound to,
// any other name to the own-variable access.
inline bool GetOnInstance(const Var& var, CInstance* instance, int32_t arrayIndex, RValue* result) {
  const BuiltinVariableEntry* builtin = var.Builtin();
  return builtin != nullptr ? Variable_GetBuiltinOnInstance(*builtin, instance, arrayIndex, result)
                            : Variable_GetOwnOnInstance(instance, var.Id(), arrayIndex, result);
}
inline bool SetOnInstance(const Var& var, CInstance* instance, int32_t arrayIndex, RValue* value) {
  const BuiltinVariableEntry* builtin = var.Builtin();
  return builtin != nullptr ? Variable_SetBuiltinOnInstance(*builtin, instance, arrayIndex, value)
                            : Variable_SetOwnOnInstance(instance, var.Id(), arrayIndex, value);
}
inline Value Get(const Var& var, CInstance* instance, int32_t arrayIndex = ARRAY_INDEX_NONE) {
  Value result;
  GetOnInstance(var, instance, arrayIndex, result.Raw());
  return result;
}
inline void Set(const Var& var, CInstance* instance, const Value& value, int32_t arrayIndex = ARRAY_INDEX_NONE) {
  SetOnInstance(var, instance, arrayIndex, Writable(value));
}
// instance_exists(id) without the builtin call, for a real id of an
// instance (from the first instance id up, within int32_t): true with the
// answer in `exists`. False, with nothing done, for any other value and while
// calls are profiled: the caller then calls the builtin.
bool InstanceIdExists(const Value& id, bool* exists);
// Through a target: an object index, an instance id, or all (-3).
Value GetOn(const Var& var, int32_t target, int32_t arrayIndex = ARRAY_INDEX_NONE);
void SetOn(const Var& var, int32_t target, const Value& value, int32_t arrayIndex = ARRAY_INDEX_NONE);
// A global variable.
Value GetGlobal(const Var& var, int32_t arrayIndex = ARRAY_INDEX_NONE);
void SetGlobal(const Var& var, const Value& value, int32_t arrayIndex = ARRAY_INDEX_NONE);
// What global[var](row, firstColumn + k) = values[k] leaves, for each k in
// turn: the array reached once for the whole row where every index is one
// an array can hold, else written cell by cell.
void SetGlobalRow(const Var& var, int32_t row, int32_t firstColumn, std::span<const Value> values);
// The same moving the values in rather than copying them: each of `values`
// is left undefined.
void TakeGlobalRow(const Var& var, int32_t row, int32_t firstColumn, std::span<Value> values);

// ---------------------------------------------------------------------------
// Variable references

// Where a variable is read and written: one instance, a target (an object
// index, an instance id or all, -3: reads take the first instance found,
// writes go to every one), an instance id's instance found once (`Found`:
// read and written as through the id), or the global object.
struct Place {
  enum class Kind : uint8_t { Instance, Target, Found, Global } kind;
  CInstance* instance = nullptr;
  int32_t target = 0;
};

// A variable (or one element of it) at a place. Reads and writes go through
// the runner's variable access, so arrays are copied on write and grow as
// in any script; a read of a target with no instance gives undefined.
class VarRef {
 public:
  VarRef(Place place, const Var& var, int32_t index = ARRAY_INDEX_NONE) : place_(place), var_(var), index_(index) {}

  // An instance's whole variable and a whole global (the common accesses)
  // are settled inline; an element read and a target take the out-of-line
  // path. A write is inline where it is written: the place is then known
  // there, and the reference is never made in memory.
  Value get() const {
    Value result;
    if (place_.kind == Place::Kind::Global && index_ == ARRAY_INDEX_NONE) {
      Variable_GetGlobal(var_.Id(), ARRAY_INDEX_NONE, result.Raw());
    } else if (place_.kind != Place::Kind::Instance || index_ != ARRAY_INDEX_NONE) {
      return GetElsewhere();
    } else if (place_.instance != nullptr) {
      GetOnInstance(var_, place_.instance, ARRAY_INDEX_NONE, result.Raw());
    }
    return result;
  }
  [[gnu::always_inline]] void set(const Value& value) const {
    if (place_.kind == Place::Kind::Global) return Variable_SetGlobal(var_.Id(), index_, Writable(value));
    if (place_.kind != Place::Kind::Instance) return SetElsewhere(value);
    if (place_.instance != nullptr) SetOnInstance(var_, place_.instance, index_, Writable(value));
  }
  operator Value() const { return get(); }
  [[gnu::always_inline]] const VarRef& operator=(const Value& value) const {
    set(value);
    return *this;
  }
  // Assigning one reference to another copies the value, never the reference.
  const VarRef& operator=(const VarRef& other) const {
    set(other.get());
    return *this;
  }
  VarRef(const VarRef&) = default;

  // Element i of row 0, and element (row, column), of the array held.
  VarRef operator[](int32_t i) const { return VarRef(place_, var_, i); }
  VarRef operator()(int32_t row, int32_t column) const {
    // Past what a combined index holds (67,108 rows) the element is one no
    // array has: a write stores nothing and a read misses, as for (0, -1).
    const int64_t index = int64_t(row) * ARRAY_ROW_STRIDE + column;
    return VarRef(place_, var_, index > INT32_MIN && index <= INT32_MAX ? int32_t(index) : -1);
  }

  // A real added to an instance's own real (every counter) steps its cell
  // in place, where it is written; the rest reads, computes and writes.
  [[gnu::always_inline]] const VarRef& operator+=(const Value& v) const {
    if (RValue* cell = OwnRealFor(v)) {
      cell->real += v.Raw()->real;
      return *this;
    }
    return AddElsewhere(v);
  }
  [[gnu::always_inline]] const VarRef& operator-=(const Value& v) const {
    if (RValue* cell = OwnRealFor(v)) {
      cell->real -= v.Raw()->real;
      return *this;
    }
    return SubtractElsewhere(v);
  }
  const VarRef& operator*=(const Value& v) const { return *this = get() * v; }
  const VarRef& operator/=(const Value& v) const { return *this = get() / v; }

  // Whether the value equals a text, as get() == text (an instance's own
  // variable is read where it lies, not copied first); the comparisons with
  // texts (core/game_api.h) take it.
  bool EqualsText(const char* text) const;
  // The place in `texts` of the first text the value equals, -1 for none
  // (a value that is no string equals none): one read of the variable,
  // where EqualsText for each text would read it again each time.
  int MatchText(std::span<const char* const> texts) const;

  explicit operator bool() const { return get().Bool(); }
  double Real() const { return get().Real(); }
  int32_t Int() const { return get().Int(); }
  bool IsUndefined() const { return get().IsUndefined(); }
  bool IsString() const { return get().IsString(); }
  Value at(int32_t i) const { return get().at(i); }

 private:
  Value GetElsewhere() const;
  void SetElsewhere(const Value& value) const;
  const VarRef& AddElsewhere(const Value& v) const;
  const VarRef& SubtractElsewhere(const Value& v) const;
  // The slot of an instance's own whole variable, or null for any other
  // place (read through get() then).
  RValue* OwnSlot() const {
    if (place_.kind != Place::Kind::Instance || index_ != ARRAY_INDEX_NONE || place_.instance == nullptr ||
        var_.Builtin() != nullptr) {
      return nullptr;
    }
    return Variable_OwnSlotOnInstance(place_.instance, var_.Id());
  }
  // The cell of this instance's own whole variable while it holds a real,
  // when `v` is a real too, for a step in place (what the read, the sum and
  // the write would leave); null otherwise.
  RValue* OwnRealFor(const Value& v) const {
    if (v.Raw()->kind != VALUE_REAL) return nullptr;
    RValue* slot = OwnSlot();
    return slot != nullptr && slot->kind == VALUE_REAL ? slot : nullptr;
  }

  Place place_;
  const Var& var_;
  int32_t index_;
};

inline VarRef Me::operator[](const Var& var) const { return VarRef({Place::Kind::Instance, instance(), 0}, var); }

// The variables of one instance, or of a target: `of(obj_client)[online]`.
class Of {
 public:
  explicit Of(Place place) : place_(place) {}
  VarRef operator[](const Var& var) const { return VarRef(place_, var); }
  // (*this)[*vars[k]] = *values[k] for each k in turn. Through a target the
  // instances it reaches are found once for every variable of the game's
  // own: each is a cell of every instance, so writing an instance's cells
  // one after the other leaves what writing each to every instance would.
  void SetEach(std::span<const Var* const> vars, std::span<const Value* const> values) const;

 private:
  Place place_;
};
inline Of of(CInstance* instance) { return Of({Place::Kind::Instance, instance, 0}); }
inline Of of(int32_t target) { return Of({Place::Kind::Target, nullptr, target}); }
inline Of of(const Value& target) { return of(target.Int()); }
// of(id) for several accesses in a row to one instance named by its id (a
// slot filled field by field): the instance is found once, not at every
// access, and each access reads and writes as through the id, reaching
// nothing once the instance is destroyed. For the rest of the running event
// only. Any other target is taken as of(target) takes it.
Of of_found(const Value& id);

// The global variables: `global[connected]`.
inline constexpr struct GlobalPlace {
  VarRef operator[](const Var& var) const { return VarRef({Place::Kind::Global, nullptr, 0}, var); }
} global{};

// ---------------------------------------------------------------------------
// Data-structure maps

// A key of a data-structure map that a unit reads every time it runs (the
// networking map's "id", "type" ...): its string is found at the first read
// and kept, its hash with it, for the whole run, so a read neither makes
// the key again nor hashes it. It is the run's one shared string of its text
// (RValue_SharedText), so a map filled with the same shared keys (the
// runner's networking map) finds the entry by its record.
//
//   constinit game::MapKey kSocketKey{"id"};
class MapKey {
 public:
  explicit constexpr MapKey(const char* text) : text_(text) {}
  MapKey(const MapKey&) = delete;
  MapKey& operator=(const MapKey&) = delete;
  const RValue* Key() const { return key_ != nullptr ? key_ : FirstKey(); }

 private:
  const RValue* FirstKey() const;
  const char* text_;
  mutable const RValue* key_ = nullptr;
};

// As ds_map_find_value(map, key) for each key, in one look-up of the map:
// a copy of the value the map holds at each key, undefined where it holds
// none; an id that names no map is reported as that many calls of the
// builtin report it.
//
//   const auto [socket, port] = MapFindValues(me[async_load], {&kSocketKey, &kPortKey});
void MapFindValues(const Value& map, std::span<const MapKey* const> keys, Value* results);
template <size_t N>
std::array<Value, N> MapFindValues(const Value& map, const MapKey* const (&keys)[N]) {
  std::array<Value, N> results;
  MapFindValues(map, keys, results.data());
  return results;
}

// The bytes of a buffer, valid until the buffer changes; empty for an id
// that names no buffer.
std::span<const uint8_t> BufferBytes(int32_t buffer);
// buffer_delete(buffer) without the builtin call where the builtin would
// report nothing: a whole-number id that names no buffer, or a buffer no
// sound plays, which goes. False, with nothing done, for every other case
// (and while calls are profiled): the caller then calls the builtin.
bool DeleteBufferQuietly(const Value& buffer);
// The fewest bytes a text must have to share a buffer's memory: a shorter
// one is copied, as fast as it is searched.
inline constexpr size_t kBufferSharedTextLeast = 64 << 10;
// BufferTextBeforeZero for more than kBufferSharedTextLeast bytes.
bool BufferLongTextBeforeZero(int32_t buffer, std::span<const uint8_t> bytes, Value* text, size_t* zero);
// The text at the start of `bytes` (bytes of `buffer`, from BufferBytes) up
// to its first zero, and where that zero lies, as Value::OfTextBeforeZero
// makes them (false: no zero). A long text that is a good part of the
// buffer's memory is not copied: the string shares that memory.
inline bool BufferTextBeforeZero(int32_t buffer, std::span<const uint8_t> bytes, Value* text, size_t* zero) {
  // No text in so few bytes is long enough to share, whatever the buffer:
  // the common case needs no look at it.
  if (bytes.size() <= kBufferSharedTextLeast) return Value::OfTextBeforeZero(bytes, text, zero);
  return BufferLongTextBeforeZero(buffer, bytes, text, zero);
}

// The with-statement as a scoped loop: each turn rebinds `self` (and `other`
// to the old self); both are restored when the loop ends, on every exit.
class WithLoop {
 public:
  WithLoop(int32_t target, CInstance*& self, CInstance*& other)
      : self_(self), other_(other), count_(With_Begin(&it_, &self, &other, target)) {}
  ~WithLoop() { With_End(&it_, &self_, &other_); }
  WithLoop(const WithLoop&) = delete;
  WithLoop& operator=(const WithLoop&) = delete;

  // True while there is an instance to run the block for.
  bool Next() {
    if (first_) {
      first_ = false;
      return count_ > 0;
    }
    return With_Next(&it_, &self_);
  }

 private:
  WithIterator it_{};
  CInstance*& self_;
  CInstance*& other_;
  int32_t count_;
  bool first_ = true;
};

// ---------------------------------------------------------------------------
// Collision questions

// What the builtins answer for the running instance, asked without making
// a builtin's argument list (units ask some every step): the coordinates
// convert as a builtin's arguments do; `target` is an object index, an
// instance id, all (-3), self (-1) or other (-2); noone meets nothing.
// As place_meeting(x, y, target):
bool PlaceMeeting(Me me, const Value& x, const Value& y, int32_t target);
// As collision_rectangle(x1, y1, x2, y2, target, precise, notme) != noone:
bool RectangleMeets(Me me, const Value& x1, const Value& y1, const Value& x2, const Value& y2, int32_t target,
                    bool precise, bool notMe);

// What `ask` answers of the running instance, asked again only once
// something it reads may have changed: the instance's place, shape, whole
// frame or destruction, or the instances of `objects` (object indexes, at
// most four, their descendants' instances included) coming, going, moving,
// changing shape, whole frame or activity, or being destroyed, or any
// object's parents. `ask` must read nothing else: it asks collision
// questions of the instance against those objects, at places set from its
// own. Each instance remembers the answer of its last question.
bool RememberedAnswer(Me me, std::span<const int32_t> objects, bool (*ask)(Me));
// How many answers RememberedAnswer gave from memory, over the whole run
// (what a test or a benchmark reads to see that answers are remembered).
uint64_t RememberedAnswersGiven();

// ---------------------------------------------------------------------------
// Outside input

// Applies one piece of outside input, a server's message, so that no runtime
// error raised while `apply` runs opens a dialog or ends the game: the error
// (fatal or not) becomes one debug line naming `what`, `apply` is left at
// once (the C++ stack unwinds, so units' frames and with-loops close as on
// any exit), and what the runner keeps beside them is put back as it was:
// the call chain, the object-script self stack, builtin argument texts, the
// event context. False when an error ended it. Errors outside such a scope
// keep the runner's forms.
//
//   if (!game::ApplyOutsideInput("message 90 SECRET_FOUND", [&] { handler(in); })) { ... }
bool ApplyOutsideInput(const char* what, void (*apply)(void*), void* context);
template <typename F>
bool ApplyOutsideInput(const char* what, F&& apply) {
  return ApplyOutsideInput(
      what, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
      const_cast<void*>(static_cast<const void*>(&apply)));
}

}  // namespace game

#define GAME_WITH(target) for (::game::WithLoop with_loop_{(target), self, other}; with_loop_.Next();)
