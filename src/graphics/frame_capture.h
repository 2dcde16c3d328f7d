// One frame of the recording device kept as a frame file (frame_file.h): the
// device hands the capture its targets, viewports, clears, draws and copies
// as it takes them, and at each present the capture keeps the frame asked
// for and writes it with the textures it used. A capture that waits for the
// scene to settle keeps, from the frame asked for on, the first frame whose
// draw list the frames before it drew too: not one of a loading, a
// transition or a view still moving.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame_file.h"
#include "graphics/device.h"

class GR_FrameCapture {
 public:
  // The capture the environment asks for: $VESK_RECORDING_FRAME_FILE names
  // the file, $VESK_RECORDING_FRAME the present that ends the frame kept (1
  // the first; 60 when unset), or with $VESK_RECORDING_FRAME_SETTLED=N the
  // first present watched. Null when no file is named.
  static std::unique_ptr<GR_FrameCapture> FromEnvironment();
  // `settledFor` N: the frame kept is the first, from `frame` on, that ends
  // a run of N frames with the same draw list (1: `frame` itself).
  GR_FrameCapture(std::string path, uint64_t frame, uint32_t settledFor = 1)
      : path_(std::move(path)), frame_(frame), settledFor_(settledFor < 1 ? 1 : settledFor) {}

  // Whether the frame being drawn may be the one kept: the calls below note
  // nothing otherwise.
  bool Recording() const { return kept_ == 0 && presents_ + 1 >= frame_; }
  // The present that ended the frame kept (1 the first), 0 before it.
  uint64_t Kept() const { return kept_; }

  // How a draw's vertices are laid out: the flexible vertex format, or the
  // elements of a declaration when there are any.
  struct VertexLayout {
    uint32_t fvf = 0;
    const std::vector<GR_VertexElement>* elements = nullptr;
    uint32_t stride = 0;
  };
  void Target(GR_Texture target);
  void Viewport(const GR_Viewport& viewport);
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil);
  // `state` without its vertex count, which the vertices give.
  void Draw(GR_FrameDraw state, const uint8_t* vertices, uint32_t vertexCount, const VertexLayout& layout);
  void Copy(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination, const GR_DeviceRect& to,
            uint32_t filter);
  // The draw scissor set (four: left, top, right, bottom) or taken away (null).
  void DrawScissor(const int32_t* box);
  // The back buffer's colour is about to be covered whole (the device's
  // DiscardBackBufferColour), and its pixels read back (WindowRead).
  void DiscardWindowColour();
  void WindowRead() { windowClear_.waiting = false; }

  // What the file keeps of a texture the frame used.
  struct TextureContents {
    int32_t width = 0, height = 0;
    bool renderTarget = false;
    const std::vector<uint32_t>* pixels = nullptr;  // width x height, rows top first
  };
  struct Device {
    virtual ~Device() = default;
    virtual bool Contents(GR_Texture texture, TextureContents* out) = 0;
    virtual GR_Texture CurrentTarget() = 0;
    virtual GR_Viewport CurrentViewport() = 0;
    // The draw scissor standing now, if any.
    virtual const int32_t* CurrentDrawScissor() = 0;
    virtual void BackBufferSize(int32_t* width, int32_t* height) = 0;
  };
  // The device as the capture starts: a frame kept that starts now starts
  // with its target, viewport and draw scissor.
  void Start(Device& device);
  // A present: the frame kept is written (false when the file could not
  // be); the frame kept starts with the target, viewport and draw scissor
  // the one before it left.
  bool Present(Device& device);

 private:
  void Command(uint32_t kind, const void* payload, size_t bytes, const void* more = nullptr, size_t moreBytes = 0);
  void DropWindowClear();
  void Uses(GR_Texture texture);
  bool Write(Device& device) const;
  // Whether the frame just drawn ends a run of settledFor_ alike.
  bool Settled();

  std::string path_;
  uint64_t frame_;
  uint32_t settledFor_;
  uint64_t presents_ = 0;
  uint64_t kept_ = 0;
  // The last frame's draw list (GR_FrameDrawList) and how many frames in a
  // row drew it.
  std::vector<uint8_t> lastList_;
  uint32_t alike_ = 0;
  std::vector<uint8_t> commands_;
  uint32_t commandCount_ = 0;
  std::vector<GR_Texture> textures_;      // in order of first use
  std::vector<GR_FrameVertex> vertices_;  // a draw's, converted
  GR_Texture target_ = 0;
  GR_Viewport viewport_{};
  // The last clear of the back buffer, while the window has not been drawn
  // into, copied into or read since: the OpenGL device holds it until then,
  // and leaves it out where a later clear covers it or the present covers
  // its colour; the frame kept leaves out what that device does. (That
  // device holds depth and stencil on until a draw tests them; the frame
  // keeps their clears where they were asked.)
  struct WindowClear {
    bool waiting = false;
    size_t at = 0;  // its command's first byte in commands_
    uint32_t flags = 0;
    int32_t box[4] = {};  // left, top, right, bottom
  } windowClear_;
};
