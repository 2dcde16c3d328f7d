// The frame file's writer: the commands of the frame kept in one block of
// bytes as they come, its textures' pixels added at the present. Waiting for
// the scene to settle, each frame's commands are kept so until one ends a
// run of frames with the same draw list.
#include "frame_capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/env.h"

std::unique_ptr<GR_FrameCapture> GR_FrameCapture::FromEnvironment() {
  const auto path = Platform_GetEnv("VESK_RECORDING_FRAME_FILE");
  if (!path || path->empty()) return nullptr;
  uint64_t frame = 60;
  if (const auto n = Platform_GetEnv("VESK_RECORDING_FRAME")) {
    const long long asked = std::atoll(n->c_str());
    if (asked > 0) frame = uint64_t(asked);
  }
  uint32_t settledFor = 1;
  if (const auto n = Platform_GetEnv("VESK_RECORDING_FRAME_SETTLED")) {
    const long long asked = std::atoll(n->c_str());
    if (asked > 0) settledFor = uint32_t(std::min<long long>(asked, 1 << 20));
  }
  return std::make_unique<GR_FrameCapture>(*path, frame, settledFor);
}

void GR_FrameCapture::Command(uint32_t kind, const void* payload, size_t bytes, const void* more, size_t moreBytes) {
  const GR_FrameFileCommand head{kind, uint32_t(bytes + moreBytes)};
  const auto* h = reinterpret_cast<const uint8_t*>(&head);
  commands_.insert(commands_.end(), h, h + sizeof head);
  const auto* p = static_cast<const uint8_t*>(payload);
  commands_.insert(commands_.end(), p, p + bytes);
  if (moreBytes > 0) {
    const auto* m = static_cast<const uint8_t*>(more);
    commands_.insert(commands_.end(), m, m + moreBytes);
  }
  ++commandCount_;
}

void GR_FrameCapture::Uses(GR_Texture texture) {
  if (texture != 0 && std::find(textures_.begin(), textures_.end(), texture) == textures_.end())
    textures_.push_back(texture);
}

void GR_FrameCapture::Target(GR_Texture target) {
  target_ = target;
  if (!Recording()) return;
  Uses(target);
  const GR_FrameTarget t{target};
  Command(GR_FRAME_TARGET, &t, sizeof t);
}

void GR_FrameCapture::Viewport(const GR_Viewport& v) {
  viewport_ = v;
  if (!Recording()) return;
  const GR_FrameViewport out{v.x, v.y, v.width, v.height, v.minZ, v.maxZ};
  Command(GR_FRAME_VIEWPORT, &out, sizeof out);
}

// A clear of the back buffer waits for the window's next use, as the OpenGL
// device holds it: one that clears at least the same buffers over at least
// the same box takes its place.
void GR_FrameCapture::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  if (!Recording()) return;
  const GR_FrameClear c{flags, colour, z, stencil};
  if (target_ != 0) {
    Command(GR_FRAME_CLEAR, &c, sizeof c);
    return;
  }
  const GR_Viewport& v = viewport_;
  const int32_t box[4] = {v.x, v.y, v.x + v.width, v.y + v.height};
  WindowClear& w = windowClear_;
  if (w.waiting && (flags & w.flags) == w.flags && box[0] <= w.box[0] && box[1] <= w.box[1] && box[2] >= w.box[2] &&
      box[3] >= w.box[3])
    DropWindowClear();
  w = WindowClear{true, commands_.size(), flags, {box[0], box[1], box[2], box[3]}};
  Command(GR_FRAME_CLEAR, &c, sizeof c);
}

// The waiting clear's colour is never made: the clear keeps its other
// buffers, or goes when it has none left.
void GR_FrameCapture::DiscardWindowColour() {
  WindowClear& w = windowClear_;
  if (!Recording() || target_ != 0 || !w.waiting) return;
  w.flags &= ~uint32_t{D3DCLEAR_TARGET};
  if (w.flags == 0) {
    DropWindowClear();
    return;
  }
  GR_FrameClear c;
  uint8_t* payload = commands_.data() + w.at + sizeof(GR_FrameFileCommand);
  std::memcpy(&c, payload, sizeof c);
  c.flags = w.flags;
  std::memcpy(payload, &c, sizeof c);
}

void GR_FrameCapture::DropWindowClear() {
  WindowClear& w = windowClear_;
  const auto first = commands_.begin() + std::ptrdiff_t(w.at);
  commands_.erase(first, first + std::ptrdiff_t(sizeof(GR_FrameFileCommand) + sizeof(GR_FrameClear)));
  --commandCount_;
  w.waiting = false;
}

namespace {

// Where a vertex keeps what the file keeps of it (-1: it has none).
struct Offsets {
  int32_t position = 0, positionFloats = 3, colour = -1, texcoord = -1;
};

Offsets OffsetsOf(const GR_FrameCapture::VertexLayout& layout) {
  Offsets o;
  if (layout.elements != nullptr && !layout.elements->empty()) {
    o.position = -1;
    for (const GR_VertexElement& e : *layout.elements) {
      if (e.usageIndex != 0) continue;
      const int32_t at = int32_t(e.offset);
      if ((e.usage == GR_USAGE_POSITION || e.usage == GR_USAGE_POSITIONT) && o.position < 0) {
        o.position = at;
        o.positionFloats = std::min<int32_t>(3, int32_t(GR_VertexElementSize(e.type) / 4));
      } else if (e.usage == GR_USAGE_COLOUR && e.type == GR_VERTEX_COLOUR_ARGB && o.colour < 0) {
        o.colour = at;
      } else if (e.usage == GR_USAGE_TEXCOORD && GR_VertexElementSize(e.type) >= 8 && o.texcoord < 0) {
        o.texcoord = at;
      }
    }
    return o;
  }
  int32_t at = 0;
  if (layout.fvf & D3DFVF_XYZ) at += 12;
  if (layout.fvf & D3DFVF_XYZRHW) at += 16;
  if ((layout.fvf & 0x4000) && (layout.fvf & D3DFVF_XYZ)) at += 4;
  if (layout.fvf & D3DFVF_NORMAL) at += 12;
  if (layout.fvf & D3DFVF_DIFFUSE) o.colour = at, at += 4;
  if (layout.fvf & D3DFVF_TEX1) o.texcoord = at;
  return o;
}

}  // namespace

void GR_FrameCapture::Draw(GR_FrameDraw state, const uint8_t* vertices, uint32_t vertexCount,
                           const VertexLayout& layout) {
  if (!Recording() || vertices == nullptr || layout.stride == 0) return;
  if (target_ == 0) windowClear_.waiting = false;
  const Offsets o = OffsetsOf(layout);
  const auto fits = [&](int32_t at, uint32_t bytes) { return at >= 0 && uint32_t(at) + bytes <= layout.stride; };
  vertices_.assign(vertexCount, GR_FrameVertex{0, 0, 0, 0xFFFFFFFFu, 0, 0});
  for (uint32_t i = 0; i < vertexCount; ++i) {
    const uint8_t* v = vertices + size_t(i) * layout.stride;
    GR_FrameVertex& out = vertices_[i];
    if (fits(o.position, uint32_t(o.positionFloats) * 4))
      std::memcpy(&out.x, v + o.position, size_t(o.positionFloats) * 4);
    if (fits(o.colour, 4)) std::memcpy(&out.colour, v + o.colour, 4);
    if (fits(o.texcoord, 8)) std::memcpy(&out.u, v + o.texcoord, 8);
  }
  state.vertexCount = vertexCount;
  Uses(state.texture);
  Command(GR_FRAME_DRAW, &state, sizeof state, vertices_.data(), vertices_.size() * sizeof(GR_FrameVertex));
}

void GR_FrameCapture::Copy(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination,
                           const GR_DeviceRect& to, uint32_t filter) {
  if (!Recording()) return;
  if (source == 0 || destination == 0) windowClear_.waiting = false;
  Uses(source);
  Uses(destination);
  const GR_FrameCopy c{source,
                       destination,
                       {from.left, from.top, from.right, from.bottom},
                       {to.left, to.top, to.right, to.bottom},
                       filter};
  Command(GR_FRAME_COPY, &c, sizeof c);
}

void GR_FrameCapture::DrawScissor(const int32_t* box) {
  if (!Recording()) return;
  GR_FrameScissor s{box != nullptr ? 1u : 0u, {0, 0, 0, 0}};
  if (box != nullptr) std::copy(box, box + 4, s.box);
  Command(GR_FRAME_SCISSOR, &s, sizeof s);
}

void GR_FrameCapture::Start(Device& device) {
  Target(device.CurrentTarget());
  Viewport(device.CurrentViewport());
  if (const int32_t* box = device.CurrentDrawScissor()) DrawScissor(box);
}

bool GR_FrameCapture::Present(Device& device) {
  bool written = true;
  if (Recording()) {
    if (Settled()) {
      kept_ = presents_ + 1;
      written = Write(device);
      if (settledFor_ > 1)
        std::fprintf(stderr, "frame file %s: present %llu kept, the last of %u with the same draw list\n",
                     path_.c_str(), static_cast<unsigned long long>(kept_), settledFor_);
      commands_ = {};
      textures_ = {};
      vertices_ = {};
      lastList_ = {};
    } else {
      // The next frame may be the one: its commands start afresh.
      commands_.clear();
      commandCount_ = 0;
      textures_.clear();
    }
  }
  windowClear_.waiting = false;
  ++presents_;
  Start(device);
  return written;
}

// ---------------------------------------------------------------------------
// Settling

namespace {

void Append(std::vector<uint8_t>& list, uint32_t kind, const void* payload, size_t bytes) {
  const GR_FrameFileCommand head{kind, uint32_t(bytes)};
  const auto* h = reinterpret_cast<const uint8_t*>(&head);
  list.insert(list.end(), h, h + sizeof head);
  const auto* p = static_cast<const uint8_t*>(payload);
  list.insert(list.end(), p, p + bytes);
}

template <typename Payload>
Payload Read(const uint8_t* payload) {
  Payload p;
  std::memcpy(&p, payload, sizeof p);
  return p;
}

// A frame's draw list: its targets, scissors, copies and draws with their
// state, the render targets it draws into named by the order it first does
// (a surface made again under another handle draws alike). What moves over a
// still view changes none of it: the draws' vertices and counts (a sprite
// that walks or fades, a cloud that drifts) and the viewports and clears (a
// target's clear follows the tiles drawn into) are left out.
std::vector<uint8_t> DrawList(const std::vector<uint8_t>& commands) {
  GR_FrameFileCommand head;
  std::vector<GR_Texture> targets;
  for (size_t at = 0; at + sizeof head <= commands.size(); at += sizeof head + head.bytes) {
    std::memcpy(&head, commands.data() + at, sizeof head);
    if (head.kind != GR_FRAME_TARGET) continue;
    const GR_Texture t = Read<GR_FrameTarget>(commands.data() + at + sizeof head).texture;
    if (t != 0 && std::find(targets.begin(), targets.end(), t) == targets.end()) targets.push_back(t);
  }
  // A target is named by its order, other textures by their handles; a
  // byte after the payload tells which were targets.
  uint8_t marks = 0;
  const auto named = [&](uint32_t& texture, int field) {
    const auto found = std::find(targets.begin(), targets.end(), texture);
    if (found == targets.end()) return;
    texture = uint32_t(found - targets.begin());
    marks |= uint8_t(1u << field);
  };
  std::vector<uint8_t> list;
  for (size_t at = 0; at + sizeof head <= commands.size(); at += sizeof head + head.bytes) {
    std::memcpy(&head, commands.data() + at, sizeof head);
    const uint8_t* payload = commands.data() + at + sizeof head;
    if (head.kind == GR_FRAME_CLEAR || head.kind == GR_FRAME_VIEWPORT) continue;
    marks = 0;
    if (head.kind == GR_FRAME_TARGET) {
      auto t = Read<GR_FrameTarget>(payload);
      named(t.texture, 0);
      Append(list, head.kind, &t, sizeof t);
    } else if (head.kind == GR_FRAME_DRAW) {
      auto d = Read<GR_FrameDraw>(payload);
      named(d.texture, 0);
      d.primitives = d.vertexCount = 0;
      Append(list, head.kind, &d, sizeof d);
    } else if (head.kind == GR_FRAME_COPY) {
      auto c = Read<GR_FrameCopy>(payload);
      named(c.source, 0);
      named(c.destination, 1);
      Append(list, head.kind, &c, sizeof c);
    } else {
      Append(list, head.kind, payload, head.bytes);
    }
    list.push_back(marks);
  }
  return list;
}

}  // namespace

bool GR_FrameCapture::Settled() {
  if (settledFor_ == 1) return true;
  std::vector<uint8_t> list = DrawList(commands_);
  alike_ = list == lastList_ ? alike_ + 1 : 1;
  lastList_ = std::move(list);
  return alike_ >= settledFor_;
}

// ---------------------------------------------------------------------------
// Writing

bool GR_FrameCapture::Write(Device& device) const {
  std::vector<std::pair<GR_FrameFileTexture, const std::vector<uint32_t>*>> textures;
  for (GR_Texture t : textures_) {
    TextureContents c;
    if (!device.Contents(t, &c) || c.pixels == nullptr || c.pixels->size() != size_t(c.width) * size_t(c.height))
      continue;
    textures.push_back(
        {GR_FrameFileTexture{t, c.width, c.height, c.renderTarget ? uint32_t{GR_FRAME_TEXTURE_RENDER_TARGET} : 0u},
         c.pixels});
  }
  GR_FrameFileHeader header{};
  std::memcpy(header.magic, GR_FRAME_FILE_MAGIC, sizeof header.magic);
  header.version = GR_FRAME_FILE_VERSION;
  device.BackBufferSize(&header.width, &header.height);
  header.textureCount = uint32_t(textures.size());
  header.commandCount = commandCount_;

  std::FILE* f = std::fopen(path_.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "frame file %s: cannot be written\n", path_.c_str());
    return false;
  }
  bool ok = std::fwrite(&header, sizeof header, 1, f) == 1;
  for (const auto& [texture, pixels] : textures) {
    ok = ok && std::fwrite(&texture, sizeof texture, 1, f) == 1;
    ok = ok && std::fwrite(pixels->data(), 4, pixels->size(), f) == pixels->size();
  }
  ok = ok && std::fwrite(commands_.data(), 1, commands_.size(), f) == commands_.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "frame file %s: writing failed\n", path_.c_str());
  return ok;
}
