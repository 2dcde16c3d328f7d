#include "core/program/game.h"

#include <cstdio>
#include <fstream>

std::string ChunkTagText(uint32_t tag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const char c = char((tag >> (8 * i)) & 0xFF);
    text[i] = (c >= 32 && c < 127) ? c : '?';
  }
  return text;
}

Container::Container(std::vector<uint8_t> bytes)
    : file_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

bool Container::FramingValid() const {
  if (Length() < 8 || Length() > UINT32_MAX) return false;
  if (std::memcmp(Base(), "FORM", 4) != 0) return false;
  return U32(4) == Length() - 8;
}

std::vector<Chunk> Container::Chunks() const {
  std::vector<Chunk> chunks;
  uint64_t at = 8;
  while (at < Length()) {
    if (at + 8 > Length()) throw ContainerError{"truncated chunk header at " + std::to_string(at)};
    Chunk chunk{U32(at), uint32_t(at + 8), U32(at + 4)};
    if (uint64_t(chunk.offset) + chunk.length > Length()) {
      throw ContainerError{"chunk " + ChunkTagText(chunk.tag) + " runs past the end of the file"};
    }
    chunks.push_back(chunk);
    at = uint64_t(chunk.offset) + chunk.length;
  }
  return chunks;
}

void Container::Require(uint64_t offset, uint64_t length) const {
  if (offset > Length() || length > Length() - offset) {
    throw ContainerError{"offset " + std::to_string(offset) + " (+" + std::to_string(length) +
                         ") lies outside the file"};
  }
}

uint32_t Container::U32(uint64_t offset) const {
  Require(offset, 4);
  uint32_t v;
  std::memcpy(&v, Base() + offset, 4);
  return v;
}

uint64_t Container::U64(uint64_t offset) const {
  Require(offset, 8);
  uint64_t v;
  std::memcpy(&v, Base() + offset, 8);
  return v;
}

float Container::F32(uint64_t offset) const {
  Require(offset, 4);
  float v;
  std::memcpy(&v, Base() + offset, 4);
  return v;
}

const uint8_t* Container::Bytes(uint64_t offset, uint64_t length) const {
  Require(offset, length);
  return Base() + offset;
}

std::shared_ptr<const uint8_t> Container::Share(uint64_t offset, uint64_t length) const {
  return std::shared_ptr<const uint8_t>(file_, Bytes(offset, length));
}

const char* Container::String(uint32_t offset) const {
  if (offset == 0) return nullptr;
  Require(offset, 1);
  const void* end = std::memchr(Base() + offset, 0, Length() - offset);
  if (end == nullptr) throw ContainerError{"string at " + std::to_string(offset) + " is not terminated"};
  return reinterpret_cast<const char*>(Base() + offset);
}

const char* Container::RequiredString(uint32_t offset) const {
  if (offset == 0) throw ContainerError{"a name is missing"};
  return String(offset);
}

uint64_t ChunkView::Inside(uint64_t at, uint64_t length) const {
  if (at > chunk_.length || length > chunk_.length - at) {
    throw ContainerError{"read at " + std::to_string(at) + " past the end of the body (" +
                         std::to_string(chunk_.length) + " bytes)"};
  }
  return chunk_.offset + at;
}

uint32_t ChunkView::Count(uint64_t at, uint64_t elementSize) const {
  const uint32_t count = U32(at);
  const uint64_t room = chunk_.length - (at + 4);
  if (elementSize != 0 && uint64_t(count) > room / elementSize) {
    throw ContainerError{"count " + std::to_string(count) + " does not fit the body"};
  }
  return count;
}

// Read in blocks that double, not a character at a time: the game file is
// megabytes, and a pipe or a file still growing has no size to ask for.
// The doubling leaves up to half the storage unused, and the game file stays
// in memory for the whole run, so the result keeps only its own bytes.
std::optional<std::vector<uint8_t>> File_ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t block = size_t(1) << 16; in; block *= 2) {
    const size_t had = bytes.size();
    bytes.resize(had + block);
    in.read(reinterpret_cast<char*>(bytes.data() + had), std::streamsize(block));
    bytes.resize(had + size_t(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  bytes.shrink_to_fit();
  return bytes;
}
