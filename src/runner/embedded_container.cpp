#include "embedded_container.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/program.h"

namespace {

constexpr char kMagic[8] = {'V', 'E', 'S', 'K', 'G', 'A', 'M', 'E'};
constexpr long kTrailerSize = 16;

// Part of the executable's image, as the container it stands for: never freed.
std::vector<uint8_t>& Embedded() {
  static auto* bytes = new std::vector<uint8_t>;
  return *bytes;
}

}  // namespace

bool EmbeddedContainer_Attach(CompiledGameInfo* info, const std::string& path) {
  if (info == nullptr || path.empty()) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t trailer[kTrailerSize];
  long fileSize = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
  if (fileSize >= kTrailerSize && std::fseek(file, fileSize - kTrailerSize, SEEK_SET) == 0 &&
      std::fread(trailer, 1, sizeof trailer, file) == sizeof trailer &&
      std::memcmp(trailer + 8, kMagic, sizeof kMagic) == 0) {
    uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = size << 8 | trailer[i];
    // A container starts with its 8-byte FORM header and lies before the trailer.
    if (size >= 8 && size <= uint64_t(fileSize - kTrailerSize) && size <= 0xFFFFFFFFu) {
      bytes.resize(size_t(size));
      if (std::fseek(file, long(fileSize - kTrailerSize - long(size)), SEEK_SET) != 0 ||
          std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        bytes.clear();
    }
  }
  std::fclose(file);
  if (bytes.empty()) return false;
  Embedded() = std::move(bytes);
  info->container = Embedded().data();
  info->containerSize = uint32_t(Embedded().size());
  return true;
}
