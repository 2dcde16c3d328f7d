// The requests of the debugger: the dispatcher, and what each request reads
// after its 16-byte header and writes after the reply's 12-byte header.
#include <algorithm>
#include <cstring>

#include "core/value.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "debugger/debugger.h"
#include "graphics_views.h"
#include "platform/window.h"
#include "link_state.h"
#include "ds/ds_debug.h"
#include "net/debug_server.h"
#include "services/profiler.h"
#include "vm/debugger.h"
#include "vm/vm.h"
#include "world/instance.h"

namespace {

enum Command : uint32_t {
  CMD_FRAME_STATUS = 1,
  CMD_GAME_STRUCTURE = 2,
  CMD_PAUSE = 3,
  CMD_RESUME = 4,
  CMD_STEP = 6,
  CMD_INSTANCES = 7,
  CMD_OBJECTS = 8,
  CMD_BREAKPOINTS = 9,
  CMD_WATCHES = 10,
  CMD_CALL_STACK = 11,
  CMD_ARRAYS = 12,
  CMD_DATA_STRUCTURES = 13,
  CMD_RESTART = 14,
  CMD_PICKED_INSTANCE = 15,
  CMD_BUFFERS = 16,
  CMD_SET_VALUE = 17,
  CMD_IMAGES = 18,
  CMD_BATCH = 19,
  CMD_QUIT = 20,
  CMD_DEBUG_INFO = 21,
};

constexpr uint32_t kNotFound = 0xFFFFFFFFu;
constexpr int32_t kBufferPage = 1024;
constexpr int32_t kArrayRows = 10;

// --- Request 1: frame status ------------------------------------------------

uint32_t MemoryInUse() {
  // What the game holds: the link's own buffers are left out.
  const LinkState& link = Link();
  uint64_t inUse = MemoryManager_BytesInUse();
  const uint64_t own = link.reply.Data().capacity() + link.output.capacity();
  inUse = inUse > own ? inUse - own : 0;
  return uint32_t(std::min<uint64_t>(inUse, 0xFFFFFFFFu));
}

void FrameStatus(RequestReader& in, DebugWriter& out) {
  LinkState& link = Link();
  const uint32_t echo = in.U32();
  const int32_t flags = in.S32();
  out.U32(link.paused ? 1 : 0);
  out.U32(echo);
  const bool detailed = Debug_DetailedMode();
  if (detailed) {
    out.U32(uint32_t(link.frameTimes.size()));
    for (float t : link.frameTimes) out.F32(t);
    out.S32(int32_t(Game_FrameRate()));
    link.frameTimes.clear();
  } else {
    out.S32(link.frameTimeCount > 0 ? int32_t(link.frameTimeSum / link.frameTimeCount) : 0);
  }
  link.frameTimeSum = 0;
  link.frameTimeCount = 0;
  out.U32(MemoryInUse());
  out.U64(0);
  if (detailed) {
    out.U16(uint16_t(link.tags.size()));
    for (const LinkState::Tag& tag : link.tags) {
      out.U16(uint16_t(tag.kind));
      out.String(tag.text.c_str());
    }
  }
  link.tags.clear();
  link.tagOverflowLogged = false;
  out.String(link.output.c_str());
  link.output.clear();
  // Bit 0 switches the profiler on, bit 1 clears the display flag; then the
  // profile since the last answer.
  Profiler_Enable((flags & 1) != 0);
  link.displayFlag = (flags & 2) == 0;
  const std::vector<uint8_t> capture = Profiler_WriteCapture();
  out.Bytes(capture.data(), capture.size());
}

// --- Request 7: instances -----------------------------------------------------

void Instances(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(4);
  out.U32(n);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t id = in.S32();
    out.U32(uint32_t(id));
    CInstance* instance = Instance_Find(id);
    out.U32(instance != nullptr ? 1 : 0);
    if (instance != nullptr) View_WriteInstanceBlock(out, instance);
  }
}

// --- Request 8: objects -------------------------------------------------------

void Objects(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(8);
  out.U32(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t reference = in.U64();
    out.U64(reference);
    ZRObjectBase* object = Identity_Object(reference);
    out.U32(object != nullptr ? 1 : 0);
    if (object == nullptr) continue;
    // Members by slot number (the names are the game's variable names).
    View_WriteVariables(out, object, true, 0);
  }
}

// --- Request 10: watches ------------------------------------------------------

void Watches(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(4);
  out.U32(n);
  for (uint32_t i = 0; i < n && !in.Failed(); ++i) {
    out.U32(in.U32());
    CodeChunk chunk;
    if (!CodeChunk_Read(in, &chunk)) return;
    RValue value = RValue_MakeUndefined();
    // Paused in code, the watch sees what that code sees.
    VMExecFrame* frame = Link().paused ? VM_RunningFrame() : nullptr;
    const bool evaluated = !Debug_OnPollThread() && CodeChunk_Evaluate(chunk, frame, &value);
    if (!evaluated) RValue_InitString(&value, "Unable to evaluate");
    RValue_WriteDebug(out, &value);
    RValue_Destruct(&value);
  }
}

// --- Request 11: call stack ---------------------------------------------------

void CallStack(RequestReader& in, DebugWriter& out) {
  const int32_t flags = in.S32();
  LinkState& link = Link();
  out.U32(link.paused ? 1 : 0);
  if (!link.paused || VM_RunningFrame() == nullptr) {
    View_WriteState(out, flags);
    return;
  }
  out.U32(uint32_t(std::min<uint64_t>(MemoryManager_BytesInUse(), 0xFFFFFFFFu)));
  out.U64(0);
  View_WriteState(out, flags);
}

// --- Request 12: arrays -------------------------------------------------------

void Arrays(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(12);
  out.U32(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint64_t reference = in.U64();
    int32_t first = in.S32();
    out.U64(reference);
    const ArrayRef* array = Identity_Array(reference);
    const int32_t rows = array != nullptr ? array->rowCount : 0;
    int32_t sent = 0;
    if (first < 0) {
      first = 0;
      sent = rows <= kArrayRows ? rows : 0;
    } else {
      sent = std::clamp(rows - first, 0, kArrayRows);
    }
    out.U32(uint32_t(rows));
    out.U32(uint32_t(array != nullptr ? first : 0));
    out.U32(uint32_t(sent));
    for (int32_t r = first; r < first + sent; ++r) {
      const ArrayRow& row = array->rows[r];
      out.U32(uint32_t(row.length));
      for (int32_t c = 0; c < row.length; ++c) RValue_WriteDebug(out, &row.items[c]);
    }
  }
}

// --- Request 13: data structures ------------------------------------------

void DataStructures(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(12);
  out.U32(n);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t kind = in.S32();
    const int32_t id = in.S32();
    const int32_t start = in.S32();
    out.U32(uint32_t(kind));
    out.U32(uint32_t(id));
    out.U32(uint32_t(std::max(start, 0)));
    DS_WriteDebugWindow(out, kind, id, start);
  }
}

// --- Request 16: buffers ------------------------------------------------------

void Buffers(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(8);
  out.U32(n);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t id = in.S32();
    const int32_t block = in.S32();
    out.U32(uint32_t(id));
    IBuffer* buffer = Buffer_GetFromIndex(id);
    if (buffer == nullptr) {
      out.U32(kNotFound);
      continue;
    }
    const int32_t size = buffer->m_Size;
    out.U32(uint32_t(size));
    out.U32(uint32_t(buffer->m_Type));
    out.U32(uint32_t(buffer->m_Alignment));
    out.U32(uint32_t(buffer->m_Position));
    int64_t offset = int64_t(block) * kBufferPage;
    if (offset >= size || offset < 0) offset = size > 0 ? (int64_t(size) - 1) / kBufferPage * kBufferPage : 0;
    const int32_t length = std::clamp(int32_t(size - offset), 0, kBufferPage);
    out.U32(uint32_t(offset));
    out.U32(uint32_t(length));
    if (length > 0) out.Bytes(buffer->GetData() + offset, size_t(length));
  }
}

// --- Request 17: set value ----------------------------------------------------

void SetValue(RequestReader& in, DebugWriter& out) {
  const int32_t kind = in.S32();
  const int32_t id = in.S32();
  const int32_t index = in.S32();
  const int32_t second = in.S32();
  const uint32_t type = in.U32();
  RValue value{};
  if (type == 1) {
    const std::string text = in.String();
    RValue_InitString(&value, text.c_str());
  } else {
    value = RValue_MakeReal(in.F64());
  }
  const bool changed = !in.Failed() && DS_DebugSetEntry(kind, id, index, second, &value);
  RValue_Destruct(&value);
  out.U32(changed ? 1 : 0);
}

// --- Request 18: images -------------------------------------------------------

void Images(RequestReader& in, DebugWriter& out) {
  const uint32_t n = in.Count(8);
  out.U32(n);
  std::vector<uint8_t> rgba;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t id = in.S32();
    const bool isTexture = in.U32() != 0;
    int32_t texture = -1, width = 0, height = 0;
    if (Debug_OnPollThread() || !Debug_ReadImage(id, isTexture, &texture, &width, &height, &rgba)) {
      out.S32(-1);
      continue;
    }
    out.S32(texture);
    out.S32(isTexture ? -1 : id);
    out.U32(uint32_t(width));
    out.U32(uint32_t(height));
    out.U32(uint32_t(rgba.size()));
    out.Bytes(rgba.data(), rgba.size());
  }
}

void ReadCommand(uint32_t command, RequestReader& in, DebugWriter& out) {
  switch (command) {
    case CMD_FRAME_STATUS: FrameStatus(in, out); break;
    case CMD_INSTANCES: Instances(in, out); break;
    case CMD_OBJECTS: Objects(in, out); break;
    case CMD_WATCHES: Watches(in, out); break;
    case CMD_CALL_STACK: CallStack(in, out); break;
    case CMD_ARRAYS: Arrays(in, out); break;
    case CMD_DATA_STRUCTURES: DataStructures(in, out); break;
    case CMD_PICKED_INSTANCE: out.U32(uint32_t(Link().pickedInstance)); break;
    case CMD_BUFFERS: Buffers(in, out); break;
    case CMD_SET_VALUE: SetValue(in, out); break;
    case CMD_IMAGES: Images(in, out); break;
    default: DebugConsole()->Output("Debug_ReadCommand: unknown command %d\n", int(command)); break;
  }
}

void ReplyToRequest(uint32_t command, RequestReader& in) {
  DebugWriter& out = Link().reply;
  Debug_BeginReply(command);
  if (command == CMD_BATCH) {
    const uint32_t n = in.Count(4);
    out.U32(n);
    for (uint32_t i = 0; i < n && !in.Failed(); ++i) {
      const uint32_t sub = in.U32();
      out.U32(sub);
      // A batch inside a batch would let a request nest without end.
      if (sub == CMD_BATCH) {
        DebugServer_Drop("malformed request: a batch inside a batch");
        return;
      }
      ReadCommand(sub, in, out);
    }
  } else {
    ReadCommand(command, in, out);
  }
  if (in.Failed()) {
    DebugServer_Drop("malformed request: it ends before its fields");
    return;
  }
  Debug_SendReply();
}

// --- Command 9: breakpoints ---------------------------------------------------

void SetBreakpoints(RequestReader& in) {
  LinkState& link = Link();
  const bool detailed = Debug_DetailedMode();
  const uint32_t n = in.Count(12);
  for (uint32_t i = 0; i < n && !in.Failed(); ++i) {
    const uint64_t address = in.U64();
    const bool on = in.U32() != 0;
    std::vector<uint8_t> condition;
    if (detailed) {
      condition.resize(in.Count(1));
      in.Bytes(condition.data(), condition.size());
    }
    if (in.Failed()) return;
    int32_t offset = 0;
    for (CCode* code : VM_CodesFromIdentity(address, &offset)) {
      // Only the start of an instruction of loaded bytecode is ever patched.
      if (!VM_IsInstructionStart(code, offset)) continue;
      uint32_t* word = VM_CodeWord(code, offset);
      // A breakpoint set again takes its new condition.
      Breakpoint_Remove(word);
      link.conditions.erase(word);
      if (!on) continue;
      const uint8_t* bytes = nullptr;
      if (!condition.empty()) {
        std::vector<uint8_t>& kept = link.conditions[word];
        kept = condition;
        bytes = kept.data();
      }
      if (!Breakpoint_Add(word, int32_t(condition.size()), bytes)) link.conditions.erase(word);
    }
  }
}

void Pause() {
  Profiler_Suspend(true);
  VM_StepState() = StepState{};
  Link().paused = true;
}

void Resume() {
  Profiler_Suspend(false);
  Link().paused = false;
  Link().holdAtStart = false;
  VM_StepState() = StepState{};
  Window_BringToFront();
}

void Step(uint32_t mode) {
  VM_StartStep(VM_RunningFrame(), int32_t(mode));
  Link().paused = false;
}

}  // namespace

// --- The request reader -------------------------------------------------------

bool RequestReader::Take(size_t n) {
  if (failed_ || n > size_ - at_) {
    failed_ = true;
    return false;
  }
  return true;
}

template <typename T>
T RequestReader::Read() {
  T v{};
  if (!Take(sizeof v)) return v;
  std::memcpy(&v, bytes_ + at_, sizeof v);
  at_ += sizeof v;
  return v;
}

uint32_t RequestReader::U32() { return Read<uint32_t>(); }
uint64_t RequestReader::U64() { return Read<uint64_t>(); }
double RequestReader::F64() { return Read<double>(); }

void RequestReader::Bytes(uint8_t* out, size_t n) {
  if (!Take(n)) return;
  if (n > 0) std::memcpy(out, bytes_ + at_, n);
  at_ += n;
}

std::string RequestReader::String() {
  const uint32_t n = U32();
  if (!Take(n)) return {};
  std::string text(reinterpret_cast<const char*>(bytes_ + at_), n);
  at_ += n;
  // The debugger counts the terminating zero in the length.
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

void RequestReader::Skip(uint64_t n) {
  if (n > size_ - at_ || failed_) {
    failed_ = true;
    return;
  }
  at_ += size_t(n);
}

uint32_t RequestReader::Count(uint32_t entrySize) {
  const uint32_t n = U32();
  if (failed_ || uint64_t(n) * entrySize > size_ - at_) {
    failed_ = true;
    return 0;
  }
  return n;
}

// --- Replies ------------------------------------------------------------------

void Debug_BeginReply(uint32_t command) {
  DebugWriter& out = Link().reply;
  out.Clear();
  out.U32(kDebugMagic);
  out.U32(0);
  out.U32(command);
}

void Debug_SendReply() {
  DebugWriter& out = Link().reply;
  out.PatchU32(4, uint32_t(out.Size()));
  DebugServer_Send(out.Data().data(), int32_t(out.Size()));
}

void Debug_HandleRequest(const uint8_t* packet, int32_t n) {
  if (n < kRequestHeaderSize) {
    DebugServer_Drop("malformed request: shorter than its header");
    return;
  }
  RequestReader header(packet, size_t(n), 0);
  const uint32_t magic = header.U32();
  const uint32_t headerSize = header.U32();
  const uint32_t length = header.U32();
  const uint32_t command = header.U32();
  if (magic != kDebugMagic || headerSize != 44 || length != uint32_t(n)) {
    DebugServer_Drop("malformed request: not a debugger packet");
    return;
  }
  RequestReader in(packet, size_t(n), kRequestHeaderSize);
  switch (command) {
    case CMD_FRAME_STATUS:
    case CMD_INSTANCES:
    case CMD_OBJECTS:
    case CMD_WATCHES:
    case CMD_CALL_STACK:
    case CMD_ARRAYS:
    case CMD_DATA_STRUCTURES:
    case CMD_PICKED_INSTANCE:
    case CMD_BUFFERS:
    case CMD_SET_VALUE:
    case CMD_IMAGES:
    case CMD_BATCH: ReplyToRequest(command, in); break;
    case CMD_GAME_STRUCTURE:
      Debug_BeginReply(CMD_GAME_STRUCTURE);
      View_WriteGameStructure(Link().reply);
      Debug_SendReply();
      break;
    case CMD_PAUSE: Pause(); break;
    case CMD_RESUME: Resume(); break;
    case CMD_STEP: Step(in.U32()); break;
    case CMD_BREAKPOINTS: SetBreakpoints(in); break;
    case CMD_RESTART: Command_GameRestart(); break;
    case CMD_QUIT:
      DebugConsole()->Output("Got Debugger quit command\n");
      Link().quitRequested = true;
      break;
    case CMD_DEBUG_INFO: {
      // The side file as it was read, or a 0 word without one; the packet
      // has no command word.
      DebugWriter& out = Link().reply;
      out.Clear();
      out.U32(kDebugMagic);
      out.U32(0);
      const Container* side = Bytecode_DebugRecords().file;
      if (side != nullptr && side->Size() > 0) out.Bytes(side->Base(), side->Size());
      else out.U32(0);
      Debug_SendReply();
      DebugConsole()->Output("Debug_SendZRDebug: packet size %d\n", int(out.Size()));
      break;
    }
    default: DebugConsole()->Output("ProcessDebugPacket called with unknown command %d\n", int(command)); break;
  }
  if (in.Failed()) DebugServer_Drop("malformed request: it ends before its fields");
}
