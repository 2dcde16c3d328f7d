// The game-structure packet: the code entries with their bytecode, the
// objects with their events, the scripts, the names of builtins, globals and
// scripts, the rooms' creation code and the time lines. Code is named by its
// identity (never an address); a breakpoint is that identity plus an offset.
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "link_state.h"
#include "vm/bytecode.h"
#include "vm/debugger.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

constexpr uint32_t kProtocolVersion = 9;
constexpr uint32_t kSystemLinux = 6;            // the os_type of Linux
constexpr uint32_t kTagVersion = 0x5645525F;    // VER_
constexpr uint32_t kTagCode = 0x434F4445;       // CODE
constexpr uint32_t kTagObjects = 0x4F424A5F;    // OBJ_
constexpr uint32_t kTagScripts = 0x53435254;    // SCRT
constexpr uint32_t kTagNames = 0x46554E43;      // FUNC
constexpr uint32_t kTagRoomCode = 0x43434F44;   // CCOD
constexpr uint32_t kTagTimeLines = 0x544D4C4E;  // TMLN
constexpr int32_t kScriptNameBase = 100000;

// The bytecode the debugger may set breakpoints in: the code as loaded (the
// breakpoints are out of it while the link is served).
void WriteCode(DebugWriter& out) {
  const size_t at = out.BeginCount();
  uint32_t n = 0;
  for (CCode* code : VM_CodeEntriesByIndex()) {
    out.U32(uint32_t(code->index));
    out.String(code->name);
    const uint32_t* first = VM_CodeWord(code, 0);
    const int32_t size = VM_CodeSize(code);
    if (first == nullptr || size <= 0) {
      out.U32(0);  // compiled code, or none
    } else {
      out.U32(uint32_t(size));
      out.Bytes(first, size_t(size));
      // Zero bytes up to a multiple of four of the code's own length.
      static constexpr uint8_t kZeros[3] = {};
      out.Bytes(kZeros, size_t((4 - size % 4) % 4));
    }
    ++n;
  }
  out.EndCount(at, n);
  DebugConsole()->Output("%d code buffers added (%d)\n", int(n), int(out.Size()));
}

void WriteCodeReference(DebugWriter& out, const CCode* code) {
  out.U32(code != nullptr ? uint32_t(code->index) : 0xFFFFFFFFu);
  out.U64(VM_CodeIdentity(code));
}

void WriteObjects(DebugWriter& out) {
  const size_t at = out.BeginCount();
  uint32_t n = 0;
  for (int32_t i = 0; i < Object_Count(); ++i) {
    const CObject* object = Object_Lookup(i);
    if (object == nullptr) continue;
    out.U32(uint32_t(i));
    out.U32(object->flags);
    out.U32(uint32_t(object->spriteIndex));
    out.U32(uint32_t(object->maskIndex));
    out.U32(uint32_t(object->depth));
    out.U32(uint32_t(object->parentIndex));
    out.String(object->name);
    for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type) {
      const size_t eventsAt = out.BeginCount();
      uint32_t events = 0;
      const std::vector<CEvent*>& list = object->events[type];
      for (size_t subtype = 0; subtype < list.size(); ++subtype) {
        const CEvent* event = list[subtype];
        if (event == nullptr || !event->HasCode()) continue;
        out.U32(uint32_t(subtype));
        WriteCodeReference(out, event->code);
        out.String(event->code != nullptr ? event->code->name : "");
        ++events;
      }
      out.EndCount(eventsAt, events);
    }
    ++n;
  }
  out.EndCount(at, n);
}

void WriteScripts(DebugWriter& out) {
  out.U32(uint32_t(Script_Count()));
  for (int32_t i = 0; i < Script_Count(); ++i) {
    const CScript* script = Script_Data(i);
    const CCode* code = script != nullptr ? script->GetCode() : nullptr;
    out.S32(code != nullptr ? code->index : -1);
    if (code != nullptr) {
      out.U64(VM_CodeIdentity(code));
      out.U64(VM_CodeIdentity(code));  // the entry is the code itself
    }
    out.String(Script_GetName(i));
  }
}

void WriteNames(DebugWriter& out) {
  out.U32(uint32_t(Builtin_Count()));
  for (int32_t i = 0; i < Builtin_Count(); ++i) {
    const char* name = nullptr;
    Builtin_GetEntry(i, &name, nullptr, nullptr, nullptr);
    out.String(name);
  }
  out.U32(0);  // builtin variables
  // Globals by slot; the state packets then name only globals added later.
  const size_t at = out.BeginCount();
  uint32_t globals = 0;
  for (int32_t slot = 0; slot < Code_Variable_GlobalCount(); ++slot) {
    const char* name = Code_Variable_GlobalName(slot);
    if (name == nullptr) continue;
    out.S32(slot);
    out.String(name);
    Debug_MarkGlobalNameSent(slot);
    ++globals;
  }
  out.EndCount(at, globals);
  out.U32(uint32_t(Script_Count()));
  for (int32_t i = 0; i < Script_Count(); ++i) {
    out.S32(kScriptNameBase + i);
    out.String(Script_GetName(i));
  }
  out.U32(0);  // extensions
  out.U64(0);  // instance-variable names
  out.U32(0);
}

void WriteRoomCode(DebugWriter& out) {
  out.U32(uint32_t(Room_Count()));
  for (int32_t r = 0; r < Room_Count(); ++r) {
    const CRoom* room = Room_Get(r);
    out.String(Room_Name(r));
    if (room != nullptr && room->creationCode != nullptr) {
      WriteCodeReference(out, room->creationCode);
    } else {
      out.U32(0xFFFFFFFFu);
    }
    const size_t at = out.BeginCount();
    uint32_t n = 0;
    if (room != nullptr) {
      for (const RoomInstanceData& instance : room->instances) {
        if (instance.creationCode < 0) continue;
        const uint64_t identity = uint64_t(uint32_t(instance.creationCode) + 1) << 32;
        int32_t offset = 0;
        const std::vector<CCode*> codes = VM_CodesFromIdentity(identity, &offset);
        out.U32(uint32_t(instance.creationCode));
        out.U64(identity);
        out.String(codes.empty() ? "" : codes.front()->name);
        out.U32(uint32_t(instance.id));
        ++n;
      }
    }
    out.EndCount(at, n);
  }
}

void WriteTimeLines(DebugWriter& out) {
  out.U32(uint32_t(TimeLine_Count()));
  for (int32_t t = 0; t < TimeLine_Count(); ++t) {
    const CTimeLine* timeline = TimeLine_Data(t);
    out.String(TimeLine_Name(t));
    const int32_t moments = timeline != nullptr ? timeline->GetCount() : 0;
    out.U32(uint32_t(moments));
    for (int32_t m = 0; m < moments; ++m) {
      const CTimeLine::Moment* moment = timeline->Get(m);
      out.U32(uint32_t(moment->time));
      const CCode* code = moment->event != nullptr ? moment->event->code : nullptr;
      WriteCodeReference(out, code);
    }
  }
}

}  // namespace

void View_WriteGameStructure(DebugWriter& out) {
  out.U32(kTagVersion);
  out.U32(kProtocolVersion);
  out.U32(kSystemLinux);
  out.U32(kTagCode);
  WriteCode(out);
  out.U32(kTagObjects);
  WriteObjects(out);
  out.U32(kTagScripts);
  WriteScripts(out);
  out.U32(kTagNames);
  WriteNames(out);
  out.U32(kTagRoomCode);
  WriteRoomCode(out);
  out.U32(kTagTimeLines);
  WriteTimeLines(out);
  DebugConsole()->Output("Debug_SendGameStructure: packet size %d\n", int(out.Size()));
}
