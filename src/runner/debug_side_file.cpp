#include "debug_side_file.h"

#include <cstring>

#include "core/diagnostics.h"

namespace {

// A non-empty chunk whose body is at least one word long: the offset and
// length of what follows that word.
bool AfterFirstWord(const Chunk& chunk, uint32_t* offset, uint32_t* length) {
  if (chunk.length < 4) return false;
  *offset = chunk.offset + 4;
  *length = chunk.length - 4;
  return true;
}

}  // namespace

std::string DebugSideFile_PathFor(const std::string& gamePath) {
  // Only a "." in the file name itself starts an extension, not one in a
  // folder's name.
  const size_t slash = gamePath.find_last_of('/');
  const size_t dot = gamePath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return gamePath.substr(0, dot) + ".zrdebug";
}

bool DebugSideFile_Read(std::vector<uint8_t> bytes, DebugSideFile* out) {
  *out = DebugSideFile{};
  DebugSideFile file;
  file.data = Container(std::move(bytes));
  const bool form = file.data.Size() >= 8 && std::memcmp(file.data.Base(), "FORM", 4) == 0;
  if (!form || !file.data.FramingValid()) {
    DebugConsole()->Output("Debug side file ignored: its FORM length does not match its size\n");
    return false;
  }
  std::vector<Chunk> chunks;
  try {
    chunks = file.data.Chunks();
  } catch (const ContainerError& error) {
    DebugConsole()->Output("Debug side file ignored: %s\n", error.message.c_str());
    return false;
  }
  for (const Chunk& chunk : chunks) {
    DebugConsole()->Output("Process Chunk: %s   %d\n", ChunkTagText(chunk.tag).c_str(), int(chunk.length));
    if (chunk.tag == ChunkTag("DBGI")) {
      AfterFirstWord(chunk, &file.debugInfoOffset, &file.debugInfoLength);
    } else if (chunk.tag == ChunkTag("SCPT")) {
      AfterFirstWord(chunk, &file.scriptInfoOffset, &file.scriptInfoLength);
    } else if (chunk.tag == ChunkTag("INST")) {
      if (AfterFirstWord(chunk, &file.instanceNamesOffset, &file.instanceNamesLength)) {
        file.instanceCount = file.data.U32(chunk.offset);
      }
    }
  }
  *out = std::move(file);
  return true;
}
