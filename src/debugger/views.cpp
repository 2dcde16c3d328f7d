// The views of the running game that the debugger's packets carry: one
// instance's built-in variables, variable lists, the instance list and the
// state packet; and the identities of objects handed to the debugger.
#include <cstring>

#include "core/program.h"
#include "core/diagnostics.h"
#include "debugger/debugger.h"
#include "graphics_views.h"
#include "link_state.h"
#include "ds/ds_debug.h"
#include "vm/debugger.h"
#include "world/instance.h"

namespace {

// Bits of the state request's flags.
constexpr int32_t kFlagInstanceList = 1 << 0;
constexpr int32_t kFlagGraphics = 1 << 1;
constexpr int32_t kFlagSurfaces = 1 << 2;
constexpr int32_t kFlagGlobals = 1 << 3;
constexpr int32_t kFlagLocals = 1 << 4;
constexpr int32_t kFlagSelfBlock = 1 << 5;
constexpr int32_t kFlagCallStack = 1 << 6;

void WriteSpriteSize(DebugWriter& out, const CInstance* instance) {
  int32_t width = 0, height = 0, xorigin = 0, yorigin = 0;
  Instance_SpriteSize(instance->sprite_index, &width, &height, &xorigin, &yorigin);
  out.F32(float(width) * instance->image_xscale);
  out.F32(float(height) * instance->image_yscale);
  out.F32(float(xorigin) * instance->image_xscale);
  out.F32(float(yorigin) * instance->image_yscale);
}

// Every property of an object that holds a value, by slot number.
template <typename F>
void ForEachSetProperty(ZRObjectBase* object, F&& fn) {
  if (object->slots != nullptr) {
    for (int32_t i = 0; i < object->slotCapacity; ++i) {
      if (object->slots[i].Kind() != VALUE_UNSET) fn(i, &object->slots[i]);
    }
  }
  if (object->propertyHash != nullptr) {
    PropertyHash& hash = *object->propertyHash;
    for (int32_t i = 0; i < hash.Capacity(); ++i) {
      const auto& entry = hash.EntryAt(i);
      if (entry.hash != 0 && entry.value != nullptr && entry.value->Kind() != VALUE_UNSET) fn(entry.key, entry.value);
    }
  }
}

// The physics group of the instance block, read through the physics
// variables: (name, written as a float). An instance without a body reads
// undefined everywhere, which goes out as zero bits.
struct PhysicsField {
  const char* name;
  bool isFloat;
};
// clang-format off
constexpr PhysicsField kPhysicsFields[] = {
    {"phy_active", false},         {"phy_fixed_rotation", false}, {"phy_angular_velocity", true},
    {"phy_linear_velocity_x", true}, {"phy_linear_velocity_y", true}, {"phy_speed_x", true},
    {"phy_speed_y", true},         {"phy_position_x", true},      {"phy_position_y", true},
    {"phy_rotation", true},        {"phy_bullet", false},         {"phy_com_x", true},
    {"phy_com_y", true},           {"phy_dynamic", false},        {"phy_kinematic", false},
    {"phy_inertia", true},         {"phy_mass", true},            {"phy_sleeping", false},
};
// clang-format on

void WritePhysicsGroup(DebugWriter& out, CInstance* instance) {
  for (const PhysicsField& field : kPhysicsFields) {
    const int32_t id = BuiltinVariable_Find(field.name);
    RValue value = RValue_MakeUndefined();
    const BuiltinVariableGetter getter = id >= 0 ? BuiltinVariable_Get(id).getter : nullptr;
    if (getter != nullptr) getter(instance, int32_t(0x80000000u), &value);
    const uint32_t kind = value.Kind();
    const bool set = kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64;
    const double number = set ? RValue_ToReal(&value) : 0.0;
    RValue_Destruct(&value);
    if (field.isFloat) out.F32(float(number));
    else out.U32(uint32_t(int64_t(number)));
  }
}

// The global's name for the debugger, once: the structure packet sends the
// names known then; a global that appears later is named in the state.
const char* GlobalNameToSend(int32_t slot) {
  std::vector<bool>& sent = Link().globalNameSent;
  const char* name = Code_Variable_GlobalName(slot);
  if (name == nullptr || slot < 0) return nullptr;
  if (size_t(slot) < sent.size() && sent[size_t(slot)]) return nullptr;
  Debug_MarkGlobalNameSent(slot);
  return name;
}

}  // namespace

void Debug_MarkGlobalNameSent(int32_t slot) {
  std::vector<bool>& sent = Link().globalNameSent;
  if (slot < 0) return;
  if (size_t(slot) >= sent.size()) sent.resize(size_t(slot) + 1, false);
  sent[size_t(slot)] = true;
}

void View_WriteInstanceBlock(DebugWriter& out, CInstance* i) {
  out.U32(uint32_t(i->id));
  out.U32(uint32_t(i->object_index));
  for (float v : {i->x, i->y, i->direction, i->Friction(), i->Gravity(), i->gravity_direction, i->hspeed, i->vspeed,
                  i->speed, i->xprevious, i->yprevious}) {
    out.F32(v);
  }
  out.U32(uint32_t(i->sprite_index));
  out.F32(i->image_alpha);
  out.F32(i->image_angle);
  out.U32(i->image_blend);
  out.F32(i->image_index);
  out.U32(uint32_t(i->GetImageNumber()));
  out.F32(i->image_speed);
  out.F32(i->image_xscale);
  out.F32(i->image_yscale);
  for (int32_t a = 0; a < 12; ++a) out.U32(uint32_t(i->alarms[a]));
  out.U32(uint32_t(i->path_index));
  out.F32(i->path_position);
  out.F32(i->path_positionprevious);
  out.U32(uint32_t(i->path_endaction));
  out.F32(i->path_scale);
  out.F32(i->path_speed);
  out.F32(i->path_orientation);
  out.F32(i->xstart);
  out.F32(i->ystart);
  out.U32(i->persistent);
  out.F32(i->depth);
  out.U32(i->visible);
  out.S32(i->mask_index);
  out.U32(i->solid);
  i->UpdateBoundingBox();
  out.S32(i->bboxTop);
  out.S32(i->bboxBottom);
  out.S32(i->bboxLeft);
  out.S32(i->bboxRight);
  WriteSpriteSize(out, i);
  WritePhysicsGroup(out, i);
  out.U32(uint32_t(i->timeline_index));
  out.U32(i->timeline_running);
  out.F32(i->timeline_speed);
  out.F32(i->timeline_position);
  out.U32(i->timeline_loop);
  if (GameCode_Mode().newFormat) out.F32(float(i->layerId));
  View_WriteVariables(out, i, true, 100000);
}

void View_WriteVariables(DebugWriter& out, ZRObjectBase* object, bool send, int32_t base) {
  const size_t at = out.BeginCount();
  if (!send || object == nullptr) return;
  uint32_t n = 0;
  ForEachSetProperty(object, [&](int32_t key, const RValue* value) {
    out.S32(base + key);
    RValue_WriteDebug(out, value);
    ++n;
  });
  out.EndCount(at, n);
}

void View_WriteLocals(DebugWriter& out, ZRObjectBase* locals, bool send) { View_WriteVariables(out, locals, send, 0); }

void View_WriteGlobals(DebugWriter& out, bool send) {
  const size_t at = out.BeginCount();
  ZRObjectBase* globals = Variable_GlobalObject();
  if (!send || globals == nullptr) return;
  uint32_t n = 0;
  ForEachSetProperty(globals, [&](int32_t key, const RValue* value) {
    out.S32(key);
    if (GameCode_Mode().newFormat) {
      if (const char* name = GlobalNameToSend(key)) {
        DebugConsole()->Output("Sending global name: varind:%d name:%s\n", int(key), name);
        out.String(name);
      } else {
        out.U32(0);
      }
    }
    RValue_WriteDebug(out, value);
    ++n;
  });
  out.EndCount(at, n);
}

void View_WriteInstanceList(DebugWriter& out, bool send) {
  const size_t at = out.BeginCount();
  if (!send) return;
  uint32_t n = 0;
  for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) {
    out.U32(uint32_t(i->id));
    out.U32(uint32_t(i->object_index));
    ++n;
  }
  out.EndCount(at, n);
}

void View_WriteState(DebugWriter& out, int32_t flags) {
  if (VMExecFrame* frame = VM_RunningFrame()) {
    out.U64(VM_CodeIdentity(VM_FrameCode(frame)));
    out.U32(uint32_t(VM_FrameOffset(frame)));
    CInstance* self = VM_FrameSelf(frame);
    CInstance* other = VM_FrameOther(frame);
    out.U32(self != nullptr ? uint32_t(self->id) : 0);
    out.U32(other != nullptr ? uint32_t(other->id) : 0);
    View_WriteLocals(out, VM_FrameLocals(frame), (flags & kFlagLocals) != 0);
    if ((flags & kFlagSelfBlock) != 0 && self != nullptr) {
      out.U32(1);
      View_WriteInstanceBlock(out, self);
    } else {
      out.U32(0);
    }
    VM_WriteCallStack(out, frame, (flags & kFlagCallStack) != 0, View_WriteLocals);
  } else {
    out.U64(0xFFFFFFFFFFFFFFFFull);
  }
  View_WriteGlobals(out, (flags & kFlagGlobals) != 0);
  // The debugger's own section: the runtime error it has not been told of.
  LinkState& link = Link();
  out.String(link.lastError.c_str());
  link.lastError.clear();
  DS_WriteDebugCounts(out);
  View_WriteInstanceList(out, (flags & kFlagInstanceList) != 0);
  if ((flags & kFlagGraphics) != 0) {
    out.U32(38);
    Debug_WriteGraphicsState(out);
  } else {
    out.U32(0);
  }
  if ((flags & kFlagSurfaces) != 0) {
    Debug_WriteSurfaceList(out);
  } else {
    out.U32(0);
  }
  out.String(link.output.c_str());
  link.output.clear();
}

// ---------------------------------------------------------------------------
// Identities

namespace {
constexpr uint64_t kObjectTag = 2ull << 60;
}  // namespace

uint64_t Identity_Of(const RValue* value) {
  if (value->Kind() != VALUE_OBJECT || value->obj == nullptr) return 0;
  const ZRObjectBase* object = value->obj;
  return kObjectTag | uint64_t(object->creationStamp & 0x0FFFFFFFu) << 32 | uint32_t(object->objectTableIndex + 1);
}

ArrayRef* Identity_Array(uint64_t) {
  // Arrays have no table to check an identity against: none is handed out.
  return nullptr;
}

ZRObjectBase* Identity_Object(uint64_t identity) {
  if ((identity >> 60) != (kObjectTag >> 60)) return nullptr;
  const int64_t index = int64_t(identity & 0xFFFFFFFFu) - 1;
  const ObjectTable& table = ObjectTable_Get();
  if (index < 0 || index >= table.capacity || table.entries == nullptr) return nullptr;
  ZRObjectBase* object = table.entries[index];
  if (object == nullptr || (object->creationStamp & 0x0FFFFFFFu) != ((identity >> 32) & 0x0FFFFFFFu)) return nullptr;
  return object;
}

void Identity_Reset() {}
