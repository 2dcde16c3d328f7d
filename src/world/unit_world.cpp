#include "world/unit_world.h"

#include <algorithm>
#include <cstring>

#include "core/builtins.h"
#include "core/program.h"
#include "core/zero_search.h"
#include "data/buffer_table.h"
#include "ds/ds.h"
#include "world/instance.h"
#include "world/instance/script_access.h"
#include "builtin_cores.h"

namespace game {

// The readers write straight into the returned value, as game::Get does.
Value GetOn(const Var& var, int32_t target, int32_t arrayIndex) {
  Value result;
  Variable_GetOnTarget(target, var.Id(), arrayIndex, result.Raw());
  return result;
}

void SetOn(const Var& var, int32_t target, const Value& value, int32_t arrayIndex) {
  Variable_SetOnTarget(target, var.Id(), arrayIndex, Writable(value));
}

Value GetGlobal(const Var& var, int32_t arrayIndex) {
  Value result;
  Variable_GetGlobal(var.Id(), arrayIndex, result.Raw());
  return result;
}

void SetGlobal(const Var& var, const Value& value, int32_t arrayIndex) {
  Variable_SetGlobal(var.Id(), arrayIndex, Writable(value));
}

namespace {

static_assert(sizeof(Value) == sizeof(RValue) && std::is_standard_layout_v<Value>,
              "values lie side by side as the runner's values");

// Whether every index of the row's cells is one an array can hold, so the
// row is reached once.
bool RowIsWhole(int32_t row, int32_t firstColumn, size_t count) {
  const int64_t lastColumn = int64_t(firstColumn) + int64_t(count) - 1;
  return row >= 0 && firstColumn >= 0 && lastColumn < ARRAY_ROW_STRIDE &&
         int64_t(row) * ARRAY_ROW_STRIDE + lastColumn <= INT32_MAX;
}

}  // namespace

void SetGlobalRow(const Var& var, int32_t row, int32_t firstColumn, std::span<const Value> values) {
  if (RowIsWhole(row, firstColumn, values.size())) {
    Variable_SetGlobalRow(var.Id(), row, firstColumn, values.empty() ? nullptr : values.front().Raw(),
                          int32_t(values.size()));
    return;
  }
  for (size_t k = 0; k < values.size(); ++k) global[var](row, int32_t(firstColumn + int64_t(k))) = values[k];
}

void TakeGlobalRow(const Var& var, int32_t row, int32_t firstColumn, std::span<Value> values) {
  if (RowIsWhole(row, firstColumn, values.size())) {
    Variable_TakeGlobalRow(var.Id(), row, firstColumn, values.empty() ? nullptr : values.front().Raw(),
                           int32_t(values.size()));
    return;
  }
  for (size_t k = 0; k < values.size(); ++k) {
    global[var](row, int32_t(firstColumn + int64_t(k))) = values[k];
    values[k] = Value();
  }
}

// A game's own variable by target goes through its slot, as compiled code
// reaches it (a write to no instance does nothing); a builtin one through
// its getter and setter. An element read reports an index past the end.
Value VarRef::GetElsewhere() const {
  Value result;
  const int32_t id = var_.Id();
  g_ArrayIndexError.pending = false;
  switch (place_.kind) {
    case Place::Kind::Instance:
      if (place_.instance != nullptr) GetOnInstance(var_, place_.instance, index_, result.Raw());
      break;
    case Place::Kind::Target:
      if (id >= VARIABLE_ID_BASE) {
        Variable_GetSlotOnTarget(place_.target, id - VARIABLE_ID_BASE, index_, result.Raw());
      } else {
        Variable_GetOnTarget(place_.target, id, index_, result.Raw());
      }
      break;
    case Place::Kind::Found: Variable_GetOnFoundInstance(place_.instance, id, index_, result.Raw()); break;
    case Place::Kind::Global: Variable_GetGlobal(id, index_, result.Raw()); break;
  }
  if (index_ != ARRAY_INDEX_NONE) ReportIndexError();
  return result;
}

const VarRef& VarRef::AddElsewhere(const Value& v) const { return *this = get() + v; }
const VarRef& VarRef::SubtractElsewhere(const Value& v) const { return *this = get() - v; }

bool VarRef::EqualsText(const char* text) const {
  if (const RValue* slot = OwnSlot()) return RValue_EqualsText(slot, text);
  return Value_EqualsText(get(), text);
}

int VarRef::MatchText(std::span<const char* const> texts) const {
  Value read;
  const RValue* value = OwnSlot();
  if (value == nullptr) {
    read = get();
    value = read.Raw();
  }
  if (value->Kind() != VALUE_STRING) return -1;
  for (size_t k = 0; k < texts.size(); ++k) {
    if (RValue_EqualsText(value, texts[k])) return int(k);
  }
  return -1;
}

void VarRef::SetElsewhere(const Value& value) const {
  const int32_t id = var_.Id();
  switch (place_.kind) {
    case Place::Kind::Instance:  // set() writes these inline
    case Place::Kind::Global: break;
    case Place::Kind::Target:
      if (id >= VARIABLE_ID_BASE) {
        Variable_SetSlotOnTarget(place_.target, id - VARIABLE_ID_BASE, index_, Writable(value));
      } else {
        Variable_SetOnTarget(place_.target, id, index_, Writable(value));
      }
      break;
    case Place::Kind::Found: Variable_SetOnFoundInstance(place_.instance, id, index_, Writable(value)); break;
  }
}

void Of::SetEach(std::span<const Var* const> vars, std::span<const Value* const> values) const {
  constexpr size_t kMost = 16;
  int32_t slots[kMost];
  RValue* raw[kMost];
  bool ownSlots = place_.kind == Place::Kind::Target && vars.size() <= kMost;
  for (size_t k = 0; ownSlots && k < vars.size(); ++k) {
    const int32_t id = vars[k]->Id();
    ownSlots = id >= VARIABLE_ID_BASE;
    slots[k] = id - VARIABLE_ID_BASE;
    raw[k] = Writable(*values[k]);
  }
  if (ownSlots) return Variable_SetSlotsOnTarget(place_.target, int32_t(vars.size()), slots, raw);
  for (size_t k = 0; k < vars.size(); ++k) VarRef(place_, *vars[k]) = *values[k];
}

Of of_found(const Value& id) {
  const int32_t target = id.Int();
  CInstance* instance = Variable_FindTargetInstance(target);
  return instance != nullptr ? Of({Place::Kind::Found, instance, target}) : of(target);
}

namespace {

// The running unit's target resolved as a builtin it called would resolve it.
int32_t ResolvedTarget(Me me, int32_t target) {
  const UnitFrame* frame = UnitFrame::Current();
  return Target_Resolve(target, me.instance(), frame != nullptr ? frame->other : nullptr);
}

}  // namespace

// The values lie side by side as a builtin's arguments do; they are only read.
bool PlaceMeeting(Me me, const Value& x, const Value& y, int32_t target) {
  RValue coords[2] = {*x.Raw(), *y.Raw()};
  return Motion_PlaceMeetingAt(me.instance(), coords, ResolvedTarget(me, target));
}

bool RectangleMeets(Me me, const Value& x1, const Value& y1, const Value& x2, const Value& y2, int32_t target,
                    bool precise, bool notMe) {
  RValue corners[4] = {*x1.Raw(), *y1.Raw(), *x2.Raw(), *y2.Raw()};
  return Collision_RectangleAt(me.instance(), corners, ResolvedTarget(me, target), precise, notMe) != nullptr;
}

const RValue* MapKey::FirstKey() const {
  key_ = RValue_SharedText(text_);
  return key_;
}

void MapFindValues(const Value& map, std::span<const MapKey* const> keys, Value* results) {
  constexpr size_t kMostKeys = 16;
  const RValue* raw[kMostKeys];
  // Values lie in an array as the runner's values do.
  for (size_t done = 0; done < keys.size(); done += kMostKeys) {
    const size_t count = std::min(kMostKeys, keys.size() - done);
    for (size_t k = 0; k < count; ++k) raw[k] = keys[done + k]->Key();
    DS_MapFindValues(map.Raw(), int32_t(count), raw, results[done].Raw());
  }
}

namespace {

// A text shared keeps the buffer's whole block: only a text of at least a
// part of it this large shares it, so that what the game keeps of a message
// (a server's, say) is never more than this many times what it chose to.
constexpr size_t kBlockPerSharedText = 4;

}  // namespace

bool BufferLongTextBeforeZero(int32_t buffer, std::span<const uint8_t> bytes, Value* text, size_t* zero) {
  IBuffer* b = Buffer_GetFromIndex(buffer);
  const size_t block = b != nullptr ? size_t(b->m_AllocatedSize) : 0;
  const size_t least = std::max(kBufferSharedTextLeast, block / kBlockPerSharedText);
  const uint8_t* start = bytes.data();
  const bool inBuffer = b != nullptr && b->GetData() != nullptr && start >= b->GetData() &&
                        start + bytes.size() <= b->GetData() + b->m_Size;
  if (!inBuffer || bytes.size() <= least) return Value::OfTextBeforeZero(bytes, text, zero);
  // Searched before it is taken: a text too short to share is copied next,
  // while the caches still hold it.
  const auto* chars = reinterpret_cast<const char*>(start);
  bool oneByte = true;
  const char* end = FindZeroNotingWideBytes(chars, bytes.size(), &oneByte);
  if (end == nullptr) return false;
  *zero = size_t(end - chars);
  SharedBytes* shared = *zero >= least ? b->ShareStorage() : nullptr;
  StringRef* record = shared == nullptr ? StringRef_CreateSearched(chars, *zero, oneByte)
                                        : StringRef_CreateOver(chars, *zero, shared, oneByte);
  ResultRecord(*text->Raw(), record);
  return true;
}

bool InstanceIdExists(const Value& id, bool* exists) {
  const RValue* raw = id.Raw();
  if (CallProfile_Sampling() || raw->Kind() != VALUE_REAL ||
      !(raw->real >= INSTANCE_ID_FIRST && raw->real < 2147483648.0)) {
    return false;
  }
  // The builtin cuts the id to a whole number and looks it up as a target.
  const CInstance* instance = Instance_Find(int32_t(raw->real));
  *exists = instance != nullptr && instance->IsActive();
  return true;
}

bool DeleteBufferQuietly(const Value& buffer) {
  const RValue* id = buffer.Raw();
  if (CallProfile_Sampling() || id->Kind() != VALUE_REAL || !(id->real >= 0 && id->real <= INT32_MAX) ||
      id->real != double(int32_t(id->real))) {
    return false;
  }
  const IBuffer* b = Buffer_GetFromIndex(int32_t(id->real));
  if (b == nullptr) return true;
  if (b->m_RefCount > 0) return false;  // the builtin's report
  Buffer_Free(int32_t(id->real));
  return true;
}

std::span<const uint8_t> BufferBytes(int32_t buffer) {
  IBuffer* b = Buffer_GetFromIndex(buffer);
  if (b == nullptr || b->GetData() == nullptr || b->m_Size <= 0) return {};
  return {b->GetData(), size_t(b->m_Size)};
}

}  // namespace game
