// Inside the debugger area: the link's state, the request reader, and the
// writers of the packets' parts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_writer.h"

struct CInstance;
struct ZRObjectBase;

inline constexpr uint32_t kDebugMagic = 0xBE11C0DEu;
inline constexpr int32_t kRequestHeaderSize = 16;

struct LinkState {
  bool connected = false;
  bool paused = false;
  bool quitRequested = false;
  int32_t pickedInstance = -1;
  bool mouseWasDown = false;
  // Frame-time samples: a running sum with its count.
  int64_t frameTimeSum = 0;
  int32_t frameTimeCount = 0;
  struct Tag {
    int32_t kind;
    std::string text;
  };
  std::vector<Tag> tags;
  bool tagOverflowLogged = false;
  std::string output;     // console output for the debugger
  std::string lastError;  // held until the next call-stack answer
  DebugWriter reply;      // the reply being written
};
LinkState& Link();

// Reads a request's fields; any read past its end marks it malformed (and
// reads as 0) so that nothing beyond the bytes received is ever touched.
class RequestReader {
 public:
  RequestReader(const uint8_t* bytes, size_t size, size_t at) : bytes_(bytes), size_(size), at_(at) {}
  uint32_t U32();
  int32_t S32() { return int32_t(U32()); }
  uint64_t U64();
  double F64();
  std::string String();  // u32 length, then that many bytes
  // Skips `n` bytes.
  void Skip(uint64_t n);
  bool Failed() const { return failed_; }
  // A count of entries of at least `entrySize` bytes each that fit in what
  // is left; a larger count marks the request malformed.
  uint32_t Count(uint32_t entrySize);

 private:
  bool Take(size_t n);
  template <typename T>
  T Read();
  const uint8_t* bytes_;
  size_t size_;
  size_t at_;
  bool failed_ = false;
};

// Handles one request packet (its header included).
void Debug_HandleRequest(const uint8_t* packet, int32_t n);
// Sends the reply being written, its length put in at offset 4.
void Debug_SendReply();
// Starts a reply packet: magic, length placeholder, command.
void Debug_BeginReply(uint32_t command);

// Views of the game's state.
void View_WriteInstanceBlock(DebugWriter& out, CInstance* instance);
// A counted list of (s32 key + base, value) for every property that is set.
void View_WriteVariables(DebugWriter& out, ZRObjectBase* object, bool send, int32_t base);
void View_WriteLocals(DebugWriter& out, ZRObjectBase* locals, bool send);
void View_WriteGlobals(DebugWriter& out, bool send);
void View_WriteInstanceList(DebugWriter& out, bool send);
// The state packet's body (request 11 while the game runs).
void View_WriteState(DebugWriter& out, int32_t flags);
// The game-structure packet (command 2).
void View_WriteGameStructure(DebugWriter& out);

// Identities of arrays and objects handed to the debugger, and their look-up.
uint64_t Identity_Of(const RValue* value);
struct ArrayRef;
ArrayRef* Identity_Array(uint64_t identity);
ZRObjectBase* Identity_Object(uint64_t identity);
void Identity_Reset();
