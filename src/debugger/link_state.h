// Inside the debugger area: the link's state, the request reader, and the
// writers of the packets' parts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/debug_writer.h"

struct CInstance;
struct VMExecFrame;
struct ZRObjectBase;

inline constexpr uint32_t kDebugMagic = 0xBE11C0DEu;
inline constexpr int32_t kRequestHeaderSize = 16;

struct LinkState {
  bool connected = false;
  bool paused = false;
  bool quitRequested = false;
  bool holdAtStart = false;  // the game waits at its start until released
  bool displayFlag = true;   // cleared: the frame loop runs unpaced
  int32_t pickedInstance = -1;
  bool mouseWasDown = false;
  // Watch code runs now (it must not stop at breakpoints or steps).
  bool evaluating = false;
  // Frame-time samples: in detailed mode up to 128 frame times, else a
  // running sum with its count.
  std::vector<float> frameTimes;
  int64_t frameTimeSum = 0;
  int32_t frameTimeCount = 0;
  // The condition chunks of breakpoints, by the word they stand on.
  std::map<const uint32_t*, std::vector<uint8_t>> conditions;
  // Names of globals the debugger has been sent, by slot.
  std::vector<bool> globalNameSent;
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
// Tells the interpreter whether code runs with the debugger's support: while
// a debugger is connected, except the debugger's own watch code, which never
// stops.
void Link_TellInterpreter();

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
  void Bytes(uint8_t* out, size_t n);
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

// Detailed mode: the game's header asks for frame-time samples, tags and
// breakpoint conditions.
bool Debug_DetailedMode();

// The link is being served by the poll thread of a modal dialog: nothing
// that runs game code or reaches the graphics device may be done.
bool Debug_OnPollThread();

// A code chunk: watch code or a breakpoint condition as the debugger sends
// it, read and resolved.
struct CodeChunk {
  std::string name;
  std::vector<uint8_t> code;
  std::vector<std::string> strings;
  bool resolved = true;  // every variable, function and string place was patched
};
// Reads a chunk; false when the request ends inside it.
bool CodeChunk_Read(RequestReader& in, CodeChunk* chunk);
// Runs a chunk with the self and other of `frame` (a stand-in instance
// without one); false when it cannot be evaluated.
bool CodeChunk_Evaluate(const CodeChunk& chunk, VMExecFrame* frame, RValue* result);
// The interpreter's breakpoint condition: true when it holds or fails.
bool Debug_EvaluateCondition(const uint8_t* condition, int32_t length, VMExecFrame* frame);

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
// The debugger now knows the name of global `slot`.
void Debug_MarkGlobalNameSent(int32_t slot);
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
