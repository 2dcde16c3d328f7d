// The buffer id table and the buffer builtins.
#include "data/buffer_table.h"

#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "buffer_internal.h"
#include "platform/mutex.h"

// ===========================================================================
// The table

namespace {

// Held by a slot between its reservation and the store of its buffer.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(uintptr_t(1));

// Lookups take no lock: every builtin call resolves its buffer id here.
// Changes happen under the lock; a grown array replaces the old one, which is
// kept (never freed, linked from its successor) for readers that loaded it
// just before. The lock is held for a slot's store or search (or the last
// clearing of the table), nearly always by the main thread (a buffer made
// and freed for every message), so it spins rather than taking a mutex.
struct SlotArray {
  SlotArray(int32_t n, SlotArray* replaced)
      : count(n), slots(new std::atomic<IBuffer*>[size_t(n)]), previous(replaced) {
    for (int32_t i = 0; i < n; ++i) slots[i].store(nullptr, std::memory_order_relaxed);
  }
  const int32_t count;
  std::atomic<IBuffer*>* const slots;
  SlotArray* const previous;
};
struct BufferTable {
  RecursiveSpinLock lock;
  std::atomic<SlotArray*> current{nullptr};
};
BufferTable& Table() {
  static BufferTable table;
  return table;
}

char g_lastMessage[1024];

// Every report of the builtins goes through here; `fatal` picks RuntimeError
// (fatal unless errors continue) over a report that lets the game go on.
enum class Report { Error, Warning, NonFatal };
__attribute__((format(printf, 2, 3))) void Say(Report how, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(g_lastMessage, sizeof g_lastMessage, format, ap);
  va_end(ap);
  switch (how) {
    case Report::Error: RuntimeError("%s", g_lastMessage); break;
    case Report::Warning: RuntimeWarning("%s", g_lastMessage); break;
    case Report::NonFatal: Error_Report(g_lastMessage, false); break;
  }
}

void StoreSlot(int32_t id, IBuffer* buffer) {
  BufferTable& t = Table();
  std::lock_guard<RecursiveSpinLock> hold(t.lock);
  t.current.load(std::memory_order_relaxed)->slots[id].store(buffer, std::memory_order_release);
}

}  // namespace

const char* Buffer_LastMessage() { return g_lastMessage; }
void Buffer_ClearLastMessage() { g_lastMessage[0] = 0; }

namespace {

// Puts `held` (a buffer, or kReserved) in the lowest empty slot, growing the
// table when none is: one taking of the lock for a buffer made beforehand.
int32_t PlaceInSlot(IBuffer* held) {
  BufferTable& t = Table();
  std::lock_guard<RecursiveSpinLock> hold(t.lock);
  SlotArray* a = t.current.load(std::memory_order_relaxed);
  const int32_t old = a != nullptr ? a->count : 0;
  for (int32_t i = 0; i < old; ++i) {
    if (a->slots[i].load(std::memory_order_relaxed) == nullptr) {
      a->slots[i].store(held, std::memory_order_release);
      return i;
    }
  }
  auto* grown = new SlotArray(old == 0 ? 32 : old * 2, a);
  for (int32_t i = 0; i < old; ++i)
    grown->slots[i].store(a->slots[i].load(std::memory_order_relaxed), std::memory_order_relaxed);
  grown->slots[old].store(held, std::memory_order_relaxed);
  t.current.store(grown, std::memory_order_release);
  return old;
}

}  // namespace

int32_t Buffer_AllocSlot() { return PlaceInSlot(kReserved); }

int32_t Buffer_TableCount() {
  BufferTable& t = Table();
  std::lock_guard<RecursiveSpinLock> hold(t.lock);
  const SlotArray* a = t.current.load(std::memory_order_relaxed);
  return a != nullptr ? a->count : 0;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment) {
  if (uint32_t(kind) > uint32_t(buffer_vbuffer)) {
    Say(Report::Error,
        "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer");
    return -1;
  }
  return PlaceInSlot(kind == buffer_fast ? static_cast<IBuffer*>(new Buffer_Fast(size, kind, alignment))
                                         : static_cast<IBuffer*>(new Buffer_Standard(size, kind, alignment)));
}

int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns) {
  return PlaceInSlot(new Buffer_Standard(data, size, buffer_fixed, 1, owns));
}

int32_t Buffer_AdoptBlock(uint8_t* block, int32_t offset, int32_t size) {
  auto* b = new Buffer_Standard(block, offset + size, buffer_fixed, 1, true);
  b->m_Data = block + offset;
  b->m_Size = b->m_UsedSize = size;
  return PlaceInSlot(b);
}

namespace {

// The buffer of the last message, kept when it was freed for the next one
// to be made in: every message the network delivers becomes a buffer that
// is gone again by the end of its event. Only a buffer nothing else can
// reach is kept (its own block, not shared, no sound playing it), with a
// small block, and never more than one.
constexpr int32_t kSpareBlockMost = 64 << 10;
IBuffer* g_spare = nullptr;  // under the table's lock

bool KeepsAsSpare(const IBuffer* b) {
  return typeid(*b) == typeid(Buffer_Standard) && b->m_OwnsStorage && b->m_Shared == nullptr && b->m_RefCount == 0 &&
         b->m_RawStorage != nullptr && b->m_AllocatedSize <= kSpareBlockMost;
}

}  // namespace

int32_t Buffer_CreateCopy(const uint8_t* bytes, int32_t size) {
  if (size < 0) size = 0;
  // A message that fits the spare's block is copied into it, and the buffer
  // placed, under one taking of the lock (a copy of a small block).
  std::unique_lock<RecursiveSpinLock> hold(Table().lock);
  IBuffer* spare = std::exchange(g_spare, nullptr);
  if (spare == nullptr || size > spare->m_AllocatedSize) {
    hold.unlock();
    delete spare;
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(size_t(size) + 1));
    if (size > 0) std::memcpy(block, bytes, size_t(size));
    return Buffer_AdoptBlock(block, 0, size);
  }
  // The same buffer as a new one would be (a block's size is never less
  // than the buffer records).
  if (size > 0) std::memcpy(spare->m_RawStorage, bytes, size_t(size));
  spare->Reopen(spare->m_RawStorage, spare->m_AllocatedSize, size);
  return PlaceInSlot(spare);
}

// The one place where a buffer id becomes a buffer.
IBuffer* Buffer_GetFromIndex(int32_t id) {
  const SlotArray* a = Table().current.load(std::memory_order_acquire);
  if (a == nullptr || id < 0 || id >= a->count) return nullptr;
  IBuffer* b = a->slots[id].load(std::memory_order_acquire);
  return b == kReserved ? nullptr : b;
}

void Buffer_Free(int32_t id) {
  IBuffer* b = Buffer_GetFromIndex(id);
  if (!b) return;
  // A sound made over the buffer plays its memory in place: the buffer stays
  // (a message's, say, made into a sound during its event), and the game
  // deletes it once its sounds are freed, as `buffer_delete` asks of its own.
  if (b->m_RefCount > 0) return;
  {
    std::lock_guard<RecursiveSpinLock> hold(Table().lock);
    StoreSlot(id, nullptr);
    if (g_spare == nullptr && KeepsAsSpare(b)) {
      g_spare = b;
      return;
    }
  }
  delete b;
}

void Buffer_FreeAll() {
  BufferTable& t = Table();
  std::lock_guard<RecursiveSpinLock> hold(t.lock);
  SlotArray* a = t.current.load(std::memory_order_relaxed);
  for (int32_t i = 0; a != nullptr && i < a->count; ++i) {
    IBuffer* b = a->slots[i].exchange(nullptr, std::memory_order_acq_rel);
    if (b != nullptr && b != kReserved) delete b;
  }
  delete std::exchange(g_spare, nullptr);
}

int Buffer_Write(int32_t id, int32_t type, RValue* value) {
  IBuffer* b = Buffer_GetFromIndex(id);
  if (!b) {
    Say(Report::Error, "Illegal Buffer Index %d", id);
    return -1;
  }
  return b->Write(type, value);
}

// ===========================================================================
// Builtins

namespace {

// The buffer named by argument `index`, or null after "Illegal Buffer Index %d".
[[gnu::always_inline]] inline IBuffer* ArgBuffer(RValue* args, int index) {
  const int32_t id = Arg_Int32(args, index);
  IBuffer* b = Buffer_GetFromIndex(id);
  if (!b) Say(Report::Error, "Illegal Buffer Index %d", id);
  return b;
}

// Id lookups that stay silent for wrong argument kinds.
IBuffer* QuietBuffer(RValue* args) {
  const uint32_t k = args[0].Kind();
  if (k != VALUE_REAL && k != VALUE_STRING && k != VALUE_INT32 && k != VALUE_INT64 && k != VALUE_BOOL) return nullptr;
  return Buffer_GetFromIndex(Arg_Int32(args, 0));
}

// Stores a new managed block as a new fixed buffer; -1 (and the block freed)
// for an empty block.
int32_t AdoptBlock(uint8_t* block, int32_t length) {
  if (!block || length <= 0) {
    MEM_FREE(block);
    return -1;
  }
  return Buffer_CreateFromMemory(block, length, true);
}

}  // namespace

void F_buffer_create(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const int32_t size = Arg_Int32(args, 0);
  const int32_t kind = Arg_Int32(args, 1);
  const int32_t alignment = Arg_Int32(args, 2);
  if (size <= 0 || size > BUFFER_MAX_SIZE) {
    Say(Report::Error, "buffer_create: Illegal size %d", size);
    return;
  }
  if (alignment <= 0 || alignment > 1024) {
    Say(Report::Error, "buffer_create: Illegal alignment size %d", alignment);
    return;
  }
  ResultReal(result, Buffer_Create(size, kind, alignment));
}

void F_buffer_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t id = Arg_Int32(args, 0);
  IBuffer* b = Buffer_GetFromIndex(id);
  if (!b) return;
  if (b->m_RefCount > 0) {
    Say(Report::Error, "Cannot delete buffer, it's in use by %d others", b->m_RefCount);
    return;
  }
  Buffer_Free(id);
}

void F_buffer_write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = ArgBuffer(args, 0);
  ResultReal(result, b ? b->Write(Arg_Int32(args, 1), &args[2]) : -1);
}

void F_buffer_read(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  IBuffer* b = ArgBuffer(args, 0);
  if (!b) return;
  if (b->Read(Arg_Int32(args, 1), &result) != 0 && result.Kind() == VALUE_REAL && result.real == -3.0) {
    // Not fatal: a short message must not end the game.
    Say(Report::Warning, "Attempting to read from outside the buffer, returning 0");
    result.real = 0;
  }
}

void F_buffer_poke(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->Poke(Arg_Int32(args, 1), Arg_Int32(args, 2), &args[3]);
}

void F_buffer_peek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = ArgBuffer(args, 0);
  if (!b) return;
  RValue_Destruct(&result);
  result = RValue_MakeUndefined();
  b->Peek(Arg_Int32(args, 1), Arg_Int32(args, 2), &result);
}

void F_buffer_seek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = ArgBuffer(args, 0);
  ResultReal(result, b ? b->Seek(Arg_Int32(args, 1), Arg_Int32(args, 2)) : -1);
}

void F_buffer_save(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  if (IBuffer* b = ArgBuffer(args, 0)) b->Save(Arg_String(args, 1), 0, -1);
}

void F_buffer_save_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->Save(Arg_String(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3));
}

void F_buffer_load(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* name = Arg_String(args, 0);
  auto* b = new Buffer_Standard();
  if (!b->Load(name, 0, -1, 0)) {
    delete b;
    Say(Report::Error, "Cannot load buffer file %s", name ? name : "");
    return;
  }
  b->m_Position = 0;
  const int32_t id = Buffer_AllocSlot();
  StoreSlot(id, b);
  ResultReal(result, id);
}

void F_buffer_load_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->Load(Arg_String(args, 1), 0, -1, Arg_Int32(args, 2));
}

void F_buffer_load_partial(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0))
    b->Load(Arg_String(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4));
}

void F_buffer_copy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  const int32_t srcId = Arg_Int32(args, 0);
  const int32_t dstId = Arg_Int32(args, 3);
  IBuffer* src = Buffer_GetFromIndex(srcId);
  if (!src) return Say(Report::Error, "Illegal Source Buffer Index %d", srcId);
  IBuffer* dst = Buffer_GetFromIndex(dstId);
  if (!dst) return Say(Report::Error, "Illegal Destination Buffer Index %d", dstId);
  if (src == dst) return Say(Report::Error, "Source and Destination buffers can't be the same");
  src->Copy(Arg_Int32(args, 1), Arg_Int32(args, 2), dst, Arg_Int32(args, 4));
}

void F_buffer_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_Destruct(&result);
  result = RValue_MakeBool(QuietBuffer(args) != nullptr);
}

void F_buffer_get_type(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = QuietBuffer(args);
  ResultReal(result, b ? b->m_Type : -1);
}

void F_buffer_get_alignment(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = QuietBuffer(args);
  ResultReal(result, b ? b->m_Alignment : -1);
}

void F_buffer_fill(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->Fill(Arg_Int32(args, 1), Arg_Int32(args, 4), Arg_Int32(args, 2), &args[3]);
}

void F_buffer_get_size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = ArgBuffer(args, 0);
  ResultReal(result, b ? b->m_Size : -1);
}

void F_buffer_tell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = ArgBuffer(args, 0);
  ResultReal(result, b ? b->m_Position : -1);
}

void F_buffer_resize(RValue&, CInstance*, CInstance*, int, RValue* args) {
  IBuffer* b = ArgBuffer(args, 0);
  if (!b) return;
  const int32_t size = Arg_Int32(args, 1);
  if (b->m_RefCount > 0) return Say(Report::Error, "Cannot resize buffer, it's in use by %d others", b->m_RefCount);
  if (!b->Resize(size)) Say(Report::Error, "buffer_resize: Illegal size %d", size);
}

void F_buffer_md5(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->MD5(&result, Arg_Int32(args, 1), Arg_Int32(args, 2));
}

void F_buffer_sha1(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->SHA1(&result, Arg_Int32(args, 1), Arg_Int32(args, 2));
}

void F_buffer_base64_encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->Base64Encode(&result, Arg_Int32(args, 1), Arg_Int32(args, 2));
}

void F_buffer_base64_decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* text = Arg_String(args, 0);
  auto* b = new Buffer_Standard();
  if (!b->Base64Decode(text, 0, -1)) {
    delete b;
    Say(Report::Error, "Cannot load buffer file %s", text ? text : "");
    return;
  }
  const int32_t id = Buffer_AllocSlot();
  StoreSlot(id, b);
  ResultReal(result, id);
}

void F_buffer_base64_decode_ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (IBuffer* b = ArgBuffer(args, 0)) b->Base64Decode(Arg_String(args, 1), Arg_Int32(args, 2), -1);
}

void F_buffer_sizeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Buffer_SizeOfType(Arg_Int32(args, 0)));
}

void F_buffer_get_address(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_Destruct(&result);
  result.flags = 0;
  result.kind = VALUE_PTR;
  // Whoever has the address may write through it.
  if (IBuffer* b = ArgBuffer(args, 0)) {
    b->OwnStorage();
    result.ptr = b->GetData();
  }
}

void F_buffer_compress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  IBuffer* b = Buffer_GetFromIndex(Arg_Int32(args, 0));
  if (!b) return Say(Report::NonFatal, "Error in buffer_compress(): Illegal Buffer Index");
  int32_t length = 0;
  uint8_t* block = b->Compress(Arg_Int32(args, 1), Arg_Int32(args, 2), &length);
  ResultReal(result, AdoptBlock(block, length));
}

void F_buffer_decompress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  IBuffer* b = Buffer_GetFromIndex(Arg_Int32(args, 0));
  if (!b) return Say(Report::NonFatal, "Error in buffer_decompress(): Illegal Buffer Index");
  int32_t length = 0;
  uint8_t* block = b->Decompress(&length);
  ResultReal(result, AdoptBlock(block, length));
}

void InitBufferFunctions() {
  Table();  // the table, before any other thread asks for it
  static const BuiltinSpec kBufferBuiltins[] = {
#define BUFFER_BUILTIN_SPEC(name, argc) {#name, F_##name, argc, false},
      BUFFER_BUILTINS(BUFFER_BUILTIN_SPEC)
#undef BUFFER_BUILTIN_SPEC
  };
  Builtin_RegisterTable(kBufferBuiltins);
}
