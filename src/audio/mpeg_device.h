// An "mpegvideo" device of the media control interface: one MP3 file decoded
// by libmpg123 and streamed through a mixer source of its own. A worker
// thread of the device keeps four buffers queued on the source, decoding a
// buffer each time the mixer has played one. The main thread only leaves
// requests, which the worker takes at the start of its next 16 ms cycle
// (stepped with the capture device, as the Ogg streams are).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MpegDevice {
 public:
  // Opens `path` and reads its format; null with an MCI error code in
  // `error` when the file is missing, is no MP3, or no mixer runs.
  static std::unique_ptr<MpegDevice> Open(const std::string& path, uint32_t* error);
  // Stops the worker and frees the decoder, the source and its buffers.
  ~MpegDevice();
  MpegDevice(const MpegDevice&) = delete;
  MpegDevice& operator=(const MpegDevice&) = delete;

  // Plays from the current position (from `fromMs` when it is 0 or more);
  // with `repeat` the file starts again at its end.
  void Play(bool repeat, int64_t fromMs);
  void Pause();
  void Resume();
  // Stops where it is.
  void Stop();
  // Stops and moves to `ms` (clamped to the length).
  void Seek(int64_t ms);
  // 0 to 1000, as MCI's audio volume.
  void SetVolume(int32_t level);

  // "playing", "paused" or "stopped" (also once the file has played out).
  const char* Mode() const;
  int64_t LengthMs() const;
  int64_t PositionMs() const;
  int32_t Rate() const;
  int32_t Channels() const;
  // What the worker logged since the last call.
  std::string TakeLog();

  struct State;

 private:
  explicit MpegDevice(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};
