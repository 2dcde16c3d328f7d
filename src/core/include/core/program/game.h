// The running game: the settings the loader fills from the game file's
// header and the command line, the game's clock, and the container the
// game file is held in, whose chunks the loaders read. One section each.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// The game's settings
//
// The running game's settings that many areas read: which generation of
// the runtime it was made for, its speed, version and feature flags, and
// whether the run is headless. The loader fills the record from the game
// file's header and the command line before any game code runs; every other
// area only reads it, so these facts need no hook of their own.

struct GameSettings {
  bool secondGeneration = false;  // layers and cameras; depth kept on a change of object
  bool objectScript = false;      // room creation code runs on the global object
  bool headless = false;          // exit after the first room's creation code
  int32_t majorVersion = 0;       // the version of the runtime the game was made with
  double gameSpeed = 0.0;         // frames a second the header asks for; 0: not given
  int64_t featureFlags = -1;      // the header's feature bits; -1: none given
  bool loaded = false;            // a game file's header has been read
  std::string gameName;           // the header's name of the game
  std::string configName;         // the game file's configuration name (os_get_config)
  int32_t versionMajor = 0;       // the game's own version, from its options' constants
  int32_t versionMinor = 0;
  int32_t steamAppId = 0;    // the store's app id; 0: the game has none
  bool usageReport = false;  // a second-generation header asking for the usage report
  // What the usage report says of the game: the header's usage value and
  // game identifier, and its version (major, minor, release, build).
  uint8_t usageValue[16] = {};
  uint8_t usageGameGuid[16] = {};
  int32_t gameVersion[4] = {};
  // Where the run is: the game file, its folder and the runner's folder
  // (folders end in "/").
  std::string gamePath;
  std::string gameFolder;
  std::string executableFolder;
  // The command line: what parameter_count and parameter_string read, the
  // text of a launch link after its scheme, "-nodirectinput".
  std::vector<std::string> parameters;
  std::string launchArguments;
  bool noDirectInput = false;
  bool noAudio = false;    // "-noaudio"
  bool restarted = false;  // an earlier game ran in this process (the restart loop)
};

// Filled by the runner's loader alone (core/game_loading.h, its wiring).
const GameSettings& Game_Settings();

// ---------------------------------------------------------------------------
// The game's clock

// The rate the game counts its time in, in frames a second: in
// second-generation games the main frame timer's (its target, which the
// header, game_set_speed and room_speed set; without one the last frame's),
// otherwise the current room's speed; 30 when no room is current. Sound
// fades, particle effects, skeleton animations, physics steps and room_speed
// all count by it.
double Game_FrameRate();
// The world points this at the speed of the room it makes current (null:
// none), so the clock follows every change of room and of room speed.
void Game_SetRoomSpeedSource(const int32_t* speed);
// Frames the loop ran in the last whole second (0 before the first second
// ends); the frame loop counts them.
int32_t Game_FramesLastSecond();
void Game_SetFramesLastSecond(int32_t frames);

// ---------------------------------------------------------------------------
// The container
//
// The asset container: one "FORM" file of tagged chunks, held in memory for
// the whole run. Readers use chunk bodies in place; every offset, count and
// length they take from the file is checked against the container before use,
// so a malformed container is refused with a message instead of read wildly.

constexpr uint32_t ChunkTag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}
std::string ChunkTagText(uint32_t tag);

struct Chunk {
  uint32_t tag;
  uint32_t offset;  // of the body, from the container start
  uint32_t length;  // of the body
};

// Raised by checked reads; the loader turns it into a refusal naming the chunk
// being read, or `chunk` when a check made elsewhere names its own.
struct ContainerError {
  std::string message;
  uint32_t chunk = 0;
};

class Container {
 public:
  Container() = default;
  explicit Container(std::vector<uint8_t> bytes);

  const uint8_t* Base() const { return file_ ? file_->data() : nullptr; }
  uint32_t Size() const { return uint32_t(Length()); }
  bool Empty() const { return Length() == 0; }
  // True when the "FORM" length equals the size less 8.
  bool FramingValid() const;
  // The chunks in file order. Framing must be valid; a chunk running past the
  // end of the container throws ContainerError.
  std::vector<Chunk> Chunks() const;
  bool Contains(const void* p) const { return p >= Base() && p <= Base() + Size(); }

  // Checked reads at absolute offsets.
  uint32_t U32(uint64_t offset) const;
  int32_t I32(uint64_t offset) const { return int32_t(U32(offset)); }
  uint64_t U64(uint64_t offset) const;
  float F32(uint64_t offset) const;
  const uint8_t* Bytes(uint64_t offset, uint64_t length) const;
  // As Bytes, for a holder that may outlive the container: the file's
  // memory stays alive as long as the pointer returned or a copy of it.
  std::shared_ptr<const uint8_t> Share(uint64_t offset, uint64_t length) const;
  // A NUL-terminated string at `offset` that ends inside the container; offset
  // 0 (none) gives null.
  const char* String(uint32_t offset) const;
  // As String, for a text that must be there: offset 0 throws.
  const char* RequiredString(uint32_t offset) const;
  void Require(uint64_t offset, uint64_t length) const;

 private:
  // Shared with those that keep parts of the file (texture pages' images);
  // copies of a container share it too. Never written after loading.
  size_t Length() const { return file_ ? file_->size() : 0; }
  std::shared_ptr<const std::vector<uint8_t>> file_;
};

// A view of one chunk body with reads relative to the body, bounded by it.
class ChunkView {
 public:
  ChunkView(const Container& container, const Chunk& chunk) : container_(container), chunk_(chunk) {}
  const Container& Data() const { return container_; }
  uint32_t Length() const { return chunk_.length; }
  uint32_t Offset() const { return chunk_.offset; }
  uint32_t U32(uint64_t at) const { return container_.U32(Inside(at, 4)); }
  int32_t I32(uint64_t at) const { return int32_t(U32(at)); }
  uint64_t U64(uint64_t at) const { return container_.U64(Inside(at, 8)); }
  float F32(uint64_t at) const { return container_.F32(Inside(at, 4)); }
  // A count read from the body whose `elementSize`-byte elements must fit
  // between `at + 4` and the end of the body.
  uint32_t Count(uint64_t at, uint64_t elementSize) const;

 private:
  uint64_t Inside(uint64_t at, uint64_t length) const;
  const Container& container_;
  Chunk chunk_;
};

std::optional<std::vector<uint8_t>> File_ReadAll(const std::string& path);
