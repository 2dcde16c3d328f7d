// A container holding one shader chunk, built in memory for shader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "graphics/pipeline.h"

// A container holding one SHDR chunk; texts follow the chunk body.
struct ShaderChunkBuilder {
  struct Entry {
    std::string name, vertex, fragment;
    uint32_t type = 0x80000001u;
  };
  std::vector<Entry> entries;  // an empty name makes a hole

  Container Build() const {
    std::vector<uint8_t> bytes(16, 0);  // FORM header and SHDR header, patched below
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto patch = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::vector<std::pair<size_t, std::string>> texts;  // where a text position goes
    u32(uint32_t(entries.size()));
    const size_t table = bytes.size();
    for (size_t i = 0; i < entries.size(); ++i) u32(0);
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (e.name.empty()) continue;
      patch(table + 4 * i, uint32_t(bytes.size()));
      texts.push_back({bytes.size(), e.name});
      u32(0);
      u32(e.type);
      for (int s = 0; s < 8; ++s) {
        const std::string* text = s == 2 ? &e.vertex : s == 3 ? &e.fragment : nullptr;
        if (text != nullptr && !text->empty()) texts.push_back({bytes.size(), *text});
        u32(0);
      }
      u32(1);
      texts.push_back({bytes.size(), "in_Position"});
      u32(0);
      u32(2);  // version 2, six empty blob pairs
      for (int k = 0; k < 12; ++k) u32(0);
    }
    const size_t bodyEnd = bytes.size();
    for (const auto& [at, text] : texts) {
      patch(at, uint32_t(bytes.size()));
      bytes.insert(bytes.end(), text.begin(), text.end());
      bytes.push_back(0);
    }
    std::memcpy(bytes.data(), "FORM", 4);
    patch(4, uint32_t(bytes.size() - 8));
    std::memcpy(bytes.data() + 8, "SHDR", 4);
    patch(12, uint32_t(bodyEnd - 16));
    return Container(std::move(bytes));
  }
};

// Reads the builder's chunk into the shader table; the container must outlive
// the records (their sources are its texts).
inline void LoadShaderChunk(const Container& container) {
  Shader_Load(ChunkView(container, Chunk{ChunkTag("SHDR"), 16, container.U32(12)}));
}

// Game shaders read from a chunk built in memory, freed with the holder.
class LoadedShaders {
 public:
  explicit LoadedShaders(std::vector<ShaderChunkBuilder::Entry> entries)
      : container_(ShaderChunkBuilder{std::move(entries)}.Build()) {
    LoadShaderChunk(container_);
  }
  ~LoadedShaders() { Shader_FreeAll(); }
  LoadedShaders(const LoadedShaders&) = delete;
  LoadedShaders& operator=(const LoadedShaders&) = delete;

 private:
  Container container_;
};
