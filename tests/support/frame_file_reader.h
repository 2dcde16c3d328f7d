// A frame file (graphics/frame_file.h) read back: its header, its textures
// with their pixels and its commands in order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/frame_file.h"

namespace testing_support {

struct FrameCommand {
  uint32_t kind;
  std::vector<uint8_t> payload;
  template <typename T>
  T As() const {
    T out;
    std::memcpy(&out, payload.data(), sizeof out);
    return out;
  }
  GR_FrameVertex Vertex(size_t i) const {
    GR_FrameVertex v;
    std::memcpy(&v, payload.data() + sizeof(GR_FrameDraw) + i * sizeof v, sizeof v);
    return v;
  }
};

struct FrameTexture {
  GR_FrameFileTexture head;
  std::vector<uint32_t> pixels;
};

struct FrameFile {
  GR_FrameFileHeader header{};
  std::vector<FrameTexture> textures;
  std::vector<FrameCommand> commands;
};

inline FrameFile ReadFrameFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FrameFile f;
  size_t at = 0;
  auto take = [&](void* out, size_t n) {
    EXPECT_LE(at + n, bytes.size());
    if (at + n > bytes.size()) return;
    std::memcpy(out, bytes.data() + at, n);
    at += n;
  };
  take(&f.header, sizeof f.header);
  for (uint32_t i = 0; i < f.header.textureCount && at < bytes.size(); ++i) {
    FrameTexture t;
    take(&t.head, sizeof t.head);
    t.pixels.resize(size_t(t.head.width) * size_t(t.head.height));
    take(t.pixels.data(), t.pixels.size() * 4);
    f.textures.push_back(t);
  }
  for (uint32_t i = 0; i < f.header.commandCount && at < bytes.size(); ++i) {
    GR_FrameFileCommand c;
    take(&c, sizeof c);
    FrameCommand command{c.kind, std::vector<uint8_t>(c.bytes)};
    take(command.payload.data(), c.bytes);
    f.commands.push_back(command);
  }
  EXPECT_EQ(at, bytes.size()) << "bytes after the last command";
  return f;
}

}  // namespace testing_support
