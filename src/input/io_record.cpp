// Recording a run's input and playing it back: one fixed-size frame of the
// step state per step, little-endian, with no header.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/save_path.h"
#include "files/files.h"
#include "input/input.h"
#include "io_state.h"

namespace {

constexpr size_t kFrameSize = 3034;

std::string g_recordFile, g_playbackFile;
FILE* g_file = nullptr;
bool g_playing = false;

// The frame's fields in file order: where each lives in the step state and
// how many little-endian values of which width it holds.
struct Field {
  void* data;
  size_t width;  // bytes per value
  size_t count;
};

template <typename F>
void ForEachField(IO_KeyState& s, F visit) {
  const Field fields[] = {
      {&s.lastChar, 2, 1},
      {s.text, 2, IO_TEXT_UNITS},
      {&s.lastKey, 4, 1},
      {&s.currentKey, 4, 1},
      {s.down, 1, IO_KEYS},
      {s.released, 1, IO_KEYS},
      {s.pressed, 1, IO_KEYS},
      {s.mouseLastButton, 4, IO_DEVICES},
      {s.mouseButton, 4, IO_DEVICES},
      {s.mouseDown, 1, IO_DEVICES * IO_BUTTONS},
      {s.mouseReleased, 1, IO_DEVICES * IO_BUTTONS},
      {s.mousePressed, 1, IO_DEVICES * IO_BUTTONS},
      {s.wheelUp, 1, IO_DEVICES},
      {s.wheelDown, 1, IO_DEVICES},
      {&s.cursorX, 4, 1},
      {&s.cursorY, 4, 1},
      {&s.windowMouseX, 4, 1},
      {&s.windowMouseY, 4, 1},
  };
  for (const Field& f : fields) visit(f);
}

void StoreLittleEndian(uint8_t* out, const Field& f) {
  const auto* in = static_cast<const uint8_t*>(f.data);
  for (size_t i = 0; i < f.count; ++i, in += f.width) {
    uint32_t v = 0;
    std::memcpy(&v, in, f.width);
    for (size_t b = 0; b < f.width; ++b) *out++ = static_cast<uint8_t>(v >> (8 * b));
  }
}

void LoadLittleEndian(const uint8_t* in, const Field& f) {
  auto* out = static_cast<uint8_t*>(f.data);
  for (size_t i = 0; i < f.count; ++i, out += f.width) {
    uint32_t v = 0;
    for (size_t b = 0; b < f.width; ++b) v |= static_cast<uint32_t>(*in++) << (8 * b);
    std::memcpy(out, &v, f.width);
  }
}

}  // namespace

void IO_SetRecordingFiles(const char* recordFile, const char* playbackFile) {
  g_recordFile = recordFile != nullptr ? recordFile : "";
  g_playbackFile = playbackFile != nullptr ? playbackFile : "";
}

bool IO_Playing() { return g_playing; }

void IO_OpenRecording() {
  IO_CloseRecording();
  const bool play = !g_playbackFile.empty();
  if (!play && g_recordFile.empty()) return;
  // Playback ignores the real devices even when its file cannot be opened.
  g_playing = play;
  char path[4096];
  // Read where a recording was written (the save area), else from the
  // game's folder; written into the save area.
  const bool mapped = play ? File_MapReadSide(path, sizeof path, g_playbackFile.c_str(), false)
                           : LoadSave_MapSavePath(path, sizeof path, g_recordFile.c_str());
  if (!mapped) return;
  if (!play) {
    // The save area may not exist yet.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }
  g_file = LoadSave_OpenFile(path, play ? "rb" : "w+b");
  if (g_file != nullptr) std::setvbuf(g_file, nullptr, _IONBF, 0);
}

void IO_CloseRecording() {
  if (g_file != nullptr) std::fclose(g_file);
  g_file = nullptr;
  g_playing = false;
}

void IO_RecordWriteFrame() {
  if (g_file == nullptr || g_playing) return;
  uint8_t frame[kFrameSize];
  uint8_t* at = frame;
  ForEachField(IO_Step(), [&at](const Field& f) {
    StoreLittleEndian(at, f);
    at += f.width * f.count;
  });
  std::fwrite(frame, 1, kFrameSize, g_file);
  std::fflush(g_file);
}

void IO_PlaybackReadFrame() {
  if (g_file == nullptr || !g_playing) return;
  uint8_t frame[kFrameSize];
  const size_t got = std::fread(frame, 1, kFrameSize, g_file);
  // A short last frame fills only the fields it covers.
  size_t at = 0;
  ForEachField(IO_Step(), [&](const Field& f) {
    const size_t size = f.width * f.count;
    if (at + size <= got) LoadLittleEndian(frame + at, f);
    at += size;
  });
  // Device 0's raw position is the window mouse position; the mouse events
  // read it, so a played-back run sees the mouse where the recorded one did.
  IO_KeyState& step = IO_Step();
  step.rawX[0] = step.windowMouseX;
  step.rawY[0] = step.windowMouseY;
}
