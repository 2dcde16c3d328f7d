// The debug side file: a file beside the game file, named like it with the
// extension ".zrdebug", framed as the game file is (a FORM of chunks). It
// carries what a source-level debugger needs: per-code-entry debug
// information ("DBGI"), script-to-code information ("SCPT") and instance
// names ("INST"). The loader locates the three chunks and keeps the file for
// the run; the interpreter reads the line tables and source texts of the
// code entries (vm/vm.h), and the debugger is sent the file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/program.h"

struct DebugSideFile {
  Container data;
  // Offsets into `data` of the DBGI and SCPT bodies after their first word
  // (0: the chunk is absent or empty), with the bytes that follow.
  uint32_t debugInfoOffset = 0, debugInfoLength = 0;
  uint32_t scriptInfoOffset = 0, scriptInfoLength = 0;
  // INST: the count in its first word, and the offset of what follows it.
  uint32_t instanceCount = 0;
  uint32_t instanceNamesOffset = 0, instanceNamesLength = 0;
};

// The side file's path for a game file: the file name's extension (from its
// last ".") replaced by ".zrdebug"; "" when the file name has no ".".
std::string DebugSideFile_PathFor(const std::string& gamePath);

// Reads a side file's bytes into `out`, writing "Process Chunk: %s   %d" for
// each chunk to the debug console. False, with `out` emptied, when the
// framing does not match the size or a chunk runs past the end (the file is
// then ignored).
bool DebugSideFile_Read(std::vector<uint8_t> bytes, DebugSideFile* out);
