// The chunk readers of the full pass that belong to the runner itself, and
// the loader's steps around them.
#pragma once

#include "core/program.h"
#include "vm/vm.h"

void Reader_GEN8(const ChunkView& body);
void Reader_OPTN(const ChunkView& body);
void Reader_LANG(const ChunkView& body);
void Reader_SOND(const ChunkView& body);
void Reader_AUDO(const ChunkView& body);
void Reader_AGRP(const ChunkView& body);
void Reader_SPRT(const ChunkView& body);
void Reader_BGND(const ChunkView& body);
void Reader_FONT(const ChunkView& body);
void Reader_TPAG(const ChunkView& body);
void Reader_TXTR(const ChunkView& body);
void Reader_EMBI(const ChunkView& body);
void Reader_SCPT(const ChunkView& body);
void Reader_GLOB(const ChunkView& body);
void Reader_OBJT(const ChunkView& body);
void Reader_ROOM(const ChunkView& body);
void Reader_TMLN(const ChunkView& body);
void Reader_CODE(const ChunkView& body);
void Reader_FUNC(const ChunkView& body);
// Read by the header pre-pass; returns how many locals the chunk declares
// (0 for the old format).
uint32_t VARI_Load(const ChunkView& body, const CodeRange& code);

// Full pass, before the chunks: resource tables reset in the runner's order.
void Loader_ResetResources();
// Full pass: the compiled code's variable names become the variable tables.
void Loader_BindCompiledVariables();
// Full pass: the global object, holding one slot per variable name.
void Loader_CreateGlobalObject();
// Full pass, after the chunks: the collision mode set from the header and
// options; names of the compiled code resolved.
void Loader_FinishChunks();
