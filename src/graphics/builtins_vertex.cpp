// Vertex format and vertex buffer builtins: building formats, writing
// vertices element by element (checked, or unchecked in release mode),
// submitting and freezing, and moving vertices to and from binary buffers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "data/buffer_table.h"
#include "graphics/pipeline.h"
#include "builtins_internal.h"
#include "graphics/draw.h"
#include "vertex_buffer.h"

CVertexFormat* VertexFormat_Insert(std::unique_ptr<CVertexFormat> format);
bool VertexFormat_Delete(int32_t id);

namespace {

// ---------------------------------------------------------------------------
// Formats
// ---------------------------------------------------------------------------

struct FormatBuilder {
  std::unique_ptr<CVertexFormat> open;  // the format under construction
  uint32_t nextBit = 1;
  int32_t finished = 0;
};
FormatBuilder g_formatBuilder;

void AddElement(uint8_t type, uint8_t usage) {
  CVertexFormat& f = *g_formatBuilder.open;
  CVertexElement e;
  e.offset = f.stride;
  e.type = type;
  e.usage = usage;
  e.bit = g_formatBuilder.nextBit;
  f.elements.push_back(e);
  f.fullMask |= e.bit;
  f.stride = e.offset + GR_VertexElementSize(type);
  f.usageMask |= 1u << usage;
  g_formatBuilder.nextBit <<= 1;  // 0 after the 32nd element
}

// The adders of fixed elements report their own name.
void AddNamed(const char* name, uint8_t type, uint8_t usage) {
  char message[160];
  if (g_formatBuilder.open == nullptr) {
    std::snprintf(message, sizeof message, "%s(): haven't started a new format.", name);
    return Error_Report(message, false);
  }
  if (g_formatBuilder.nextBit == 0) {
    std::snprintf(message, sizeof message, "%s(): Too many elements", name);
    return Error_Report(message, false);
  }
  AddElement(type, usage);
}

GRAPHICS_BUILTIN(F_VertexFormatBegin) {
  (void)self, (void)args;
  ResultReal(result, -1);
  if (argc != 0) return Error_Report("vertex_format_begin(): Illegal argument count", false);
  if (g_formatBuilder.open != nullptr)
    return Error_Report("vertex_format_begin(): Can't start a new format, still creating another one.", false);
  g_formatBuilder.open = std::make_unique<CVertexFormat>();
  g_formatBuilder.nextBit = 1;
}

GRAPHICS_BUILTIN(F_VertexFormatAddPosition) {
  (void)result, (void)self, (void)argc, (void)args;
  AddNamed("vertex_format_add_position", GR_VERTEX_FLOAT2, GR_USAGE_POSITION);
}
GRAPHICS_BUILTIN(F_VertexFormatAddPosition3D) {
  (void)result, (void)self, (void)argc, (void)args;
  AddNamed("vertex_format_add_position_3d", GR_VERTEX_FLOAT3, GR_USAGE_POSITION);
}
GRAPHICS_BUILTIN(F_VertexFormatAddNormal) {
  (void)result, (void)self, (void)argc, (void)args;
  AddNamed("vertex_format_add_normal", GR_VERTEX_FLOAT3, GR_USAGE_NORMAL);
}
GRAPHICS_BUILTIN(F_VertexFormatAddColour) {
  (void)result, (void)self, (void)argc, (void)args;
  AddNamed("vertex_format_add_colour", GR_VERTEX_COLOUR_ARGB, GR_USAGE_COLOUR);
}
GRAPHICS_BUILTIN(F_VertexFormatAddTexcoord) {
  (void)result, (void)self, (void)argc, (void)args;
  AddNamed("vertex_format_add_textcoord", GR_VERTEX_FLOAT2, GR_USAGE_TEXCOORD);
}

GRAPHICS_BUILTIN(F_VertexFormatAddCustom) {
  GRAPHICS_NEED(2);
  const int32_t type = Arg_Int32(args, 0), usage = Arg_Int32(args, 1);
  if (type < 1 || type > 6) return Error_Report("vertex_format_add_custom(): illegal types", false);
  if (usage < 1 || usage > 14) return Error_Report("vertex_format_add_custom(): illegal usage", false);
  if (g_formatBuilder.open != nullptr) AddElement(uint8_t(type), uint8_t(usage));
}

GRAPHICS_BUILTIN(F_VertexFormatEnd) {
  (void)self, (void)argc, (void)args;
  ResultReal(result, 0);
  if (g_formatBuilder.open == nullptr)
    return Error_Report("vertex_format_end(): Can't end format, you haven't started one yet.", false);
  std::unique_ptr<CVertexFormat> format = std::move(g_formatBuilder.open);
  format->id = GR_VERTEX_FORMAT_ID_BASE | g_formatBuilder.finished++;
  std::vector<GR_VertexElement> declaration;
  for (size_t i = 0; i < format->elements.size(); ++i) {
    const CVertexElement& e = format->elements[i];
    GR_VertexElement d;
    d.offset = e.offset;
    d.type = e.type;
    d.usage = e.usage;
    for (size_t k = 0; k < i; ++k) d.usageIndex += format->elements[k].usage == e.usage ? 1 : 0;
    declaration.push_back(d);
  }
  if (GraphicsDevice* device = GR_D3D_Device())
    format->declaration = device->CreateVertexDeclaration(declaration.data(), uint32_t(declaration.size()));
  if (format->declaration == 0) DebugConsole()->Output("Could not create native vertex format\n");
  ResultReal(result, VertexFormat_Insert(std::move(format))->id);
}

GRAPHICS_BUILTIN(F_VertexFormatDelete) {
  GRAPHICS_NEED(1);
  VertexFormat_Delete(int32_t(Arg_UInt32(args, 0)));
}

// ---------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------

GRAPHICS_BUILTIN(F_VertexCreateBuffer) {
  (void)self, (void)args;
  ResultReal(result, -1);
  if (argc != 0) return RuntimeError("vertex_create_buffer: Illegal argument count");
  ResultReal(result, VertexBuffer_Create(32768));
}

GRAPHICS_BUILTIN(F_VertexCreateBufferExt) {
  GRAPHICS_NEED(1);
  ResultReal(result, VertexBuffer_Create(int32_t(std::min<uint32_t>(Arg_UInt32(args, 0), 0x7FFFFFFF))));
}

GRAPHICS_BUILTIN(F_VertexDeleteBuffer) {
  (void)self;
  ResultReal(result, -1);
  if (argc != 1) return RuntimeError("vertex_delete_buffer: Illegal argument count");
  const int32_t index = int32_t(Arg_UInt32(args, 0));
  if (VertexBuffer_Get(index) == nullptr) return RuntimeError("vertex_delete_buffer: Invalid vertex buffer specified");
  VertexBuffer_Delete(index);
}

// A filled slot that is not frozen, or null.
CVertexBuffer* Writable(int32_t index) {
  CVertexBuffer* b = VertexBuffer_Get(index);
  return b != nullptr && !b->frozen ? b : nullptr;
}

GRAPHICS_BUILTIN(F_VertexBegin) {
  GRAPHICS_NEED(2);
  CVertexBuffer* b = Writable(Arg_Int32(args, 0));
  if (b == nullptr) return RuntimeError("Illegal vertex buffer specified");
  const CVertexFormat* format = VertexFormat_Find(Arg_Int32(args, 1));
  if (format == nullptr) return RuntimeError("Illegal vertex format specified");
  b->mask = 0;
  b->bytesWritten = 0;
  b->elementsWritten = 0;
  b->vertexCount = 0;
  b->writingFormat = format->id;
  b->elementsPerVertex = int32_t(format->elements.size());
}

GRAPHICS_BUILTIN(F_VertexEnd) {
  GRAPHICS_NEED(1);
  CVertexBuffer* b = Writable(Arg_Int32(args, 0));
  if (b == nullptr) return RuntimeError("Illegal vertex buffer specified.");
  if (b->mask != 0) return RuntimeError("Must finish writing vertex before end.");
  b->contentsFormat = b->writingFormat;
  b->writingFormat = -1;
  b->mask = 0;
}

// Room for one more vertex (capacity grows by half plus one stride).
void Reserve(CVertexBuffer& b, uint32_t stride) {
  if (int64_t(b.capacity) >= int64_t(b.bytesWritten) + stride) return;
  b.capacity += b.capacity / 2 + int32_t(stride);
  b.data.resize(size_t(b.capacity), 0);
}

// The element kinds the writers look for.
enum class Pick { Usage, Type };

// The checked path: counts, ids and state are verified, the element is found
// by usage and type (or by type alone) and written at its offset; a vertex
// is complete when every element bit is set. Null after the fatal message.
uint8_t* CheckedElement(int argc, int need, RValue* args, Pick pick, uint8_t type, uint8_t usage) {
  if (argc != need) {
    RuntimeError("VERTEX BUILDER: Illegal argument count");
    return nullptr;
  }
  CVertexBuffer* b = Writable(Arg_Int32(args, 0));
  if (b == nullptr) {
    RuntimeError("VERTEX BUILDER: Illegal vertex buffer specified.");
    return nullptr;
  }
  if (b->writingFormat == -1) {
    RuntimeError("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return nullptr;
  }
  const CVertexFormat* format = VertexFormat_Find(b->writingFormat);
  if (format == nullptr) {
    RuntimeError("VERTEX BUILDER: vertex format invalid\n\n");
    return nullptr;
  }
  if (b->mask == 0) Reserve(*b, format->stride);
  bool exists = false;
  for (const CVertexElement& e : format->elements) {
    if (e.type != type || (pick == Pick::Usage && e.usage != usage)) continue;
    exists = true;
    if (e.bit == 0 || (b->mask & e.bit) != 0) continue;
    b->mask |= e.bit;
    uint8_t* at = b->data.data() + b->bytesWritten + e.offset;
    if (b->mask == format->fullMask) {
      b->mask = 0;
      ++b->vertexCount;
      b->bytesWritten += int32_t(format->stride);
    }
    return at;
  }
  RuntimeError(exists ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                      : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
  return nullptr;
}

// The unchecked path: the element lands at the end of what was written,
// whatever the format says. Null for a buffer that is not being written.
uint8_t* UncheckedElement(RValue* args, uint8_t type) {
  CVertexBuffer* b = Writable(Arg_Int32(args, 0));
  const CVertexFormat* format = b != nullptr ? VertexFormat_Find(b->writingFormat) : nullptr;
  if (format == nullptr) return nullptr;
  Reserve(*b, format->stride);
  const uint32_t size = GR_VertexElementSize(type);
  if (int64_t(b->bytesWritten) + size > b->capacity) return nullptr;
  uint8_t* at = b->data.data() + b->bytesWritten;
  b->bytesWritten += int32_t(size);
  if (++b->elementsWritten >= b->elementsPerVertex) {
    b->elementsWritten = 0;
    ++b->vertexCount;
  }
  return at;
}

void PutFloats(uint8_t* at, RValue* args, int count) {
  if (at == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const float v = Arg_Float(args, i + 1);
    std::memcpy(at + 4 * i, &v, 4);
  }
}

void PutWord(uint8_t* at, uint32_t word) {
  if (at != nullptr) std::memcpy(at, &word, 4);
}

// Engine colour 0xBBGGRR and alpha 0..1 as an ARGB word.
uint32_t ColourToARGB(uint32_t colour, float alpha) {
  const float scaled = alpha * 255.0f;
  const uint32_t a = scaled >= 255.0f ? 255u : scaled <= 0.0f || std::isnan(scaled) ? 0u : uint32_t(scaled);
  return a << 24 | (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

uint32_t UByte4(RValue* args) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= (Arg_UInt32(args, i + 1) & 0xFF) << (8 * i);
  return word;
}

#define CHECKED(name, need, pick, type, usage) CheckedElement(argc, need, args, Pick::pick, type, usage)

// clang-format off
GRAPHICS_BUILTIN(F_VertexPosition) { (void)result, (void)self; PutFloats(CHECKED(x, 3, Usage, GR_VERTEX_FLOAT2, GR_USAGE_POSITION), args, 2); }
GRAPHICS_BUILTIN(F_VertexPosition3D) { (void)result, (void)self; PutFloats(CHECKED(x, 4, Usage, GR_VERTEX_FLOAT3, GR_USAGE_POSITION), args, 3); }
GRAPHICS_BUILTIN(F_VertexNormal) { (void)result, (void)self; PutFloats(CHECKED(x, 4, Usage, GR_VERTEX_FLOAT3, GR_USAGE_NORMAL), args, 3); }
GRAPHICS_BUILTIN(F_VertexTexcoord) { (void)result, (void)self; PutFloats(CHECKED(x, 3, Usage, GR_VERTEX_FLOAT2, GR_USAGE_TEXCOORD), args, 2); }
// clang-format on
GRAPHICS_BUILTIN(F_VertexColour) {
  (void)result, (void)self;
  uint8_t* at = CHECKED(x, 3, Usage, GR_VERTEX_COLOUR_ARGB, GR_USAGE_COLOUR);
  if (at != nullptr) PutWord(at, ColourToARGB(Arg_UInt32(args, 1), Arg_Float(args, 2)));
}
GRAPHICS_BUILTIN(F_VertexARGB) {
  (void)result, (void)self;
  uint8_t* at = CHECKED(x, 2, Usage, GR_VERTEX_COLOUR_ARGB, GR_USAGE_COLOUR);
  if (at != nullptr) PutWord(at, Arg_UInt32(args, 1));
}
// clang-format off
GRAPHICS_BUILTIN(F_VertexFloat1) { (void)result, (void)self; PutFloats(CHECKED(x, 2, Type, GR_VERTEX_FLOAT1, 0), args, 1); }
GRAPHICS_BUILTIN(F_VertexFloat2) { (void)result, (void)self; PutFloats(CHECKED(x, 3, Type, GR_VERTEX_FLOAT2, 0), args, 2); }
GRAPHICS_BUILTIN(F_VertexFloat3) { (void)result, (void)self; PutFloats(CHECKED(x, 4, Type, GR_VERTEX_FLOAT3, 0), args, 3); }
GRAPHICS_BUILTIN(F_VertexFloat4) { (void)result, (void)self; PutFloats(CHECKED(x, 5, Type, GR_VERTEX_FLOAT4, 0), args, 4); }
// clang-format on
GRAPHICS_BUILTIN(F_VertexUByte4) {
  (void)result, (void)self;
  uint8_t* at = CHECKED(x, 5, Type, GR_VERTEX_UBYTE4, 0);
  if (at != nullptr) PutWord(at, UByte4(args));
}

#undef CHECKED

// clang-format off
GRAPHICS_BUILTIN(F_VertexPositionFast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT2), args, 2); }
GRAPHICS_BUILTIN(F_VertexPosition3DFast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT3), args, 3); }
GRAPHICS_BUILTIN(F_VertexNormalFast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT3), args, 3); }
GRAPHICS_BUILTIN(F_VertexTexcoordFast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT2), args, 2); }
// clang-format on
GRAPHICS_BUILTIN(F_VertexColourFast) {
  (void)result, (void)self, (void)argc;
  PutWord(UncheckedElement(args, GR_VERTEX_COLOUR_ARGB), ColourToARGB(Arg_UInt32(args, 1), Arg_Float(args, 2)));
}
// clang-format off
GRAPHICS_BUILTIN(F_VertexARGBFast) { (void)result, (void)self, (void)argc; PutWord(UncheckedElement(args, GR_VERTEX_COLOUR_ARGB), Arg_UInt32(args, 1)); }
GRAPHICS_BUILTIN(F_VertexFloat1Fast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT1), args, 1); }
GRAPHICS_BUILTIN(F_VertexFloat2Fast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT2), args, 2); }
GRAPHICS_BUILTIN(F_VertexFloat3Fast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT3), args, 3); }
GRAPHICS_BUILTIN(F_VertexFloat4Fast) { (void)result, (void)self, (void)argc; PutFloats(UncheckedElement(args, GR_VERTEX_FLOAT4), args, 4); }
GRAPHICS_BUILTIN(F_VertexUByte4Fast) { (void)result, (void)self, (void)argc; PutWord(UncheckedElement(args, GR_VERTEX_UBYTE4), UByte4(args)); }
// clang-format on

GRAPHICS_BUILTIN(F_VertexSubmit) {
  (void)self;
  ResultReal(result, -1);
  if (argc != 3) return RuntimeError("vertex_submit: Illegal argument count");
  CVertexBuffer* b = VertexBuffer_Get(Arg_Int32(args, 0));
  if (b == nullptr) return RuntimeError("vertex_submit: Illegal vertex buffer specified.");
  if (b->contentsFormat == -1) return RuntimeError("vertex_submit: Must finish with vertex_end() before submitting.");
  const int32_t type = Arg_Int32(args, 1);
  if (type < 1 || type > (b->frozen ? 5 : 6)) return RuntimeError("vertex_submit: Primitive type error.");
  if (!b->frozen && VertexFormat_Find(b->contentsFormat) == nullptr)
    return RuntimeError("vertex_submit: vertex format invalid");
  VertexBuffer_Submit(*b, uint32_t(type), Arg_PtrOrInt(args, 2));
}

// Release mode: no messages; ids that name nothing, and types a buffer
// cannot draw, draw nothing.
GRAPHICS_BUILTIN(F_VertexSubmitFast) {
  (void)self, (void)argc;
  ResultReal(result, -1);
  CVertexBuffer* b = VertexBuffer_Get(Arg_Int32(args, 0));
  const int32_t type = Arg_Int32(args, 1);
  if (b == nullptr || b->contentsFormat == -1 || type < 1 || type > (b->frozen ? 5 : 6)) return;
  VertexBuffer_Submit(*b, uint32_t(type), Arg_PtrOrInt(args, 2));
}

GRAPHICS_BUILTIN(F_VertexFreeze) {
  (void)self;
  ResultReal(result, -1);
  if (argc != 1) return RuntimeError("vertex_freeze: Illegal argument count");
  CVertexBuffer* b = Writable(Arg_Int32(args, 0));
  if (b == nullptr) return RuntimeError("vertex_freeze: Illegal vertex buffer specified.");
  if (b->writingFormat != -1) return RuntimeError("vertex_freeze: must end the vertex builder first");
  VertexBuffer_Freeze(*b);
}

GRAPHICS_BUILTIN(F_VertexFreezeFast) {
  (void)self, (void)argc;
  ResultReal(result, -1);
  CVertexBuffer* b = Writable(Arg_Int32(args, 0));
  if (b != nullptr && b->writingFormat == -1) VertexBuffer_Freeze(*b);
}

GRAPHICS_BUILTIN(F_VertexGetNumber) {
  (void)self;
  ResultReal(result, 0);
  if (argc != 1) return RuntimeError("vertex_get_number: Illegal argument count");
  const CVertexBuffer* b = VertexBuffer_Get(Arg_Int32(args, 0));
  if (b == nullptr) return RuntimeError("vertex_get_number: specified vertex buffer doesn't exists");
  ResultReal(result, b->vertexCount);
}

GRAPHICS_BUILTIN(F_VertexGetBufferSize) {
  GRAPHICS_NEED(1);
  ResultReal(result, -1);
  const CVertexBuffer* b = VertexBuffer_Get(Arg_Int32(args, 0));
  if (b == nullptr) return RuntimeError("Vertex Buffer index is out of range");
  ResultReal(result, b->capacity);
}

// A new vertex buffer holding a binary buffer's bytes; the two builtins
// differ in which bytes and how many vertices.
void FromBuffer(RValue& result, int argc, RValue* args, bool ext) {
  const char* name = ext ? "vertex_create_buffer_from_buffer_ext" : "vertex_create_buffer_from_buffer";
  ResultReal(result, -1);
  if (argc != (ext ? 4 : 2)) return RuntimeError("%s: Illegal argument count", name);
  IBuffer* source = Buffer_GetFromIndex(Arg_Int32(args, 0));
  if (source == nullptr) return RuntimeError("%s: specified buffer doesn't exists", name);
  const CVertexFormat* format = VertexFormat_Find(Arg_Int32(args, 1));
  if (format == nullptr) return RuntimeError("%s: specified vertex format doesn't exist", name);
  int32_t index = -1;
  if (!ext) {
    const int32_t used = source->m_UsedSize;
    index = VertexBuffer_Create(std::max(used, 256));
    CVertexBuffer& v = *VertexBuffer_Get(index);
    if (used > 0) std::memcpy(v.data.data(), source->m_Data, size_t(used));
    v.bytesWritten = used;
    v.vertexCount = format->stride > 0 ? used / int32_t(format->stride) : 0;
  } else {
    const int32_t count = Arg_Int32(args, 3);
    const int64_t length = int64_t(format->stride) * std::max(count, 0);
    if (length > 0x7FFFFFFF) return RuntimeError("%s: could not create vertex buffer", name);
    index = VertexBuffer_Create(int32_t(length));
    CVertexBuffer& v = *VertexBuffer_Get(index);
    if (source->m_Size > 0 && length > 0) {
      int32_t offset = Arg_Int32(args, 2);
      if (source->m_Type == buffer_wrap) {
        offset %= source->m_Size;
        if (offset < 0) offset += source->m_Size;
        for (int64_t i = 0; i < length; ++i) v.data[size_t(i)] = source->m_Data[(offset + i) % source->m_Size];
      } else {
        offset = std::clamp(offset, 0, source->m_Size);
        const int64_t n = std::min<int64_t>(length, source->m_Size - offset);
        if (n > 0) std::memcpy(v.data.data(), source->m_Data + offset, size_t(n));
      }
    }
    v.bytesWritten = int32_t(length);
    v.vertexCount = std::max(count, 0);
  }
  CVertexBuffer& v = *VertexBuffer_Get(index);
  v.contentsFormat = format->id;
  v.writingFormat = -1;
  ResultReal(result, index);
}

GRAPHICS_BUILTIN(F_VertexCreateBufferFromBuffer) {
  (void)self;
  FromBuffer(result, argc, args, false);
}
GRAPHICS_BUILTIN(F_VertexCreateBufferFromBufferExt) {
  (void)self;
  FromBuffer(result, argc, args, true);
}

// ---------------------------------------------------------------------------
// Binary buffers from vertex buffers
// ---------------------------------------------------------------------------

// The vertex buffer and its format, after the first checks; null after the
// report (not fatal).
const CVertexBuffer* SourceVertices(int32_t index, const char* prefix, const char* missing, const char* frozen,
                                    const char* empty) {
  char message[256];
  const CVertexBuffer* b = VertexBuffer_Get(index);
  const char* problem = b == nullptr                                                             ? missing
                        : b->frozen                                                              ? frozen
                        : b->vertexCount == 0 || VertexFormat_Find(b->contentsFormat) == nullptr ? empty
                                                                                                 : nullptr;
  if (problem == nullptr) return b;
  std::snprintf(message, sizeof message, "%s%s", prefix, problem);
  Error_Report(message, false);
  return nullptr;
}

void BufferFromVertices(RValue& result, RValue* args, bool ext) {
  const char* prefix = ext ? "buffer_create_from_vertex_buffer_ext: " : "buffer_create_from_vertex_buffer: ";
  ResultReal(result, -1);
  const CVertexBuffer* b = SourceVertices(Arg_Int32(args, 0), prefix, "Specified vertex buffer doesn't exist.",
                                          "Can't create buffer from frozen vertex buffer.",
                                          "Can't create buffer from empty vertex buffer.");
  if (b == nullptr) return;
  char message[256];
  const int32_t kind = Arg_Int32(args, 1), alignment = Arg_Int32(args, 2);
  if (alignment <= 0 || alignment > 1024) {
    std::snprintf(message, sizeof message, "%sIllegal alignment size", prefix);
    return Error_Report(message, false);
  }
  const uint32_t stride = VertexFormat_Find(b->contentsFormat)->stride;
  int32_t start = 0, count = b->vertexCount;
  if (ext) {
    start = Arg_Int32(args, 3);
    count = Arg_Int32(args, 4);
    if (count <= 0) {
      std::snprintf(message, sizeof message, "%sSpecified number of verts invalid.", prefix);
      return Error_Report(message, false);
    }
    if (start < 0 || start >= b->vertexCount) {
      std::snprintf(message, sizeof message, "%sSpecified start vertex out of range.", prefix);
      return Error_Report(message, false);
    }
    count = std::min(count, b->vertexCount - start);
  }
  const int64_t size = int64_t(stride) * count;
  const int32_t id = size <= 0x7FFFFFFF ? Buffer_Create(int32_t(size), kind, alignment) : -1;
  IBuffer* made = Buffer_GetFromIndex(id);
  if (made == nullptr) return Error_Report("buffer_create_from_vertex_buffer: Error occurred created buffer", false);
  const int64_t available =
      std::max<int64_t>(0, std::min<int64_t>(b->bytesWritten, int64_t(b->data.size())) - int64_t(start) * stride);
  Buffer_CopyMemoryToBuffer(made, b->data.data() + int64_t(start) * stride, int32_t(std::min(size, available)), 0,
                            int32_t(std::min(size, available)), 0, false, false, false);
  ResultReal(result, id);
}

GRAPHICS_BUILTIN(F_BufferCreateFromVertexBuffer) {
  GRAPHICS_NEED(3);
  BufferFromVertices(result, args, false);
}
GRAPHICS_BUILTIN(F_BufferCreateFromVertexBufferExt) {
  GRAPHICS_NEED(5);
  BufferFromVertices(result, args, true);
}

GRAPHICS_BUILTIN(F_BufferCopyFromVertexBuffer) {
  GRAPHICS_NEED(5);
  const char* prefix = "buffer_copy_from_vertex_buffer: ";
  const CVertexBuffer* b = SourceVertices(Arg_Int32(args, 0), prefix, "Illegal Vertex Buffer Index",
                                          "Can't copy from frozen vertex buffer.",
                                          "Can't copy from empty vertex buffer.");
  if (b == nullptr) return;
  int32_t start = Arg_Int32(args, 1), count = Arg_Int32(args, 2);
  if (count <= 0) return Error_Report("buffer_copy_from_vertex_buffer: Specified number of verts invalid.", false);
  if (start < 0 || start >= b->vertexCount)
    return Error_Report("buffer_copy_from_vertex_buffer: Specified start vertex out of range.", false);
  count = std::min(count, b->vertexCount - start);
  IBuffer* destination = Buffer_GetFromIndex(Arg_Int32(args, 3));
  if (destination == nullptr)
    return Error_Report("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index", false);
  const int64_t stride = VertexFormat_Find(b->contentsFormat)->stride;
  const int64_t whole = std::min<int64_t>(int64_t(b->vertexCount) * stride, int64_t(b->data.size()));
  const bool grow = destination->m_Type == buffer_grow || destination->m_Size == 0;
  Buffer_CopyMemoryToBuffer(destination, b->data.data(), int32_t(whole), int32_t(start * stride),
                            int32_t(count * stride), Arg_Int32(args, 4), grow, destination->m_Type == buffer_wrap,
                            false);
}

const BuiltinSpec kVertexFormats[] = {
    {"vertex_format_begin", F_VertexFormatBegin, -1, true},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0, true},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0, true},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0, true},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0, true},
    {"vertex_format_add_color", F_VertexFormatAddColour, 0, true},
    {"vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0, true},
    {"vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0, true},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2, true},
    {"vertex_format_end", F_VertexFormatEnd, 0, true},
    {"vertex_format_delete", F_VertexFormatDelete, 1, true},
};

const BuiltinSpec kVertexBuffers[] = {
    {"vertex_create_buffer", F_VertexCreateBuffer, -1, true},
    {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1, true},
    {"vertex_delete_buffer", F_VertexDeleteBuffer, -1, true},
    {"vertex_begin", F_VertexBegin, 2, true},
    {"vertex_end", F_VertexEnd, 1, true},
    {"vertex_position", F_VertexPosition, -1, true},
    {"vertex_position_3d", F_VertexPosition3D, -1, true},
    {"vertex_normal", F_VertexNormal, -1, true},
    {"vertex_texcoord", F_VertexTexcoord, -1, true},
    {"vertex_colour", F_VertexColour, -1, true},
    {"vertex_color", F_VertexColour, -1, true},
    {"vertex_argb", F_VertexARGB, -1, true},
    {"vertex_float1", F_VertexFloat1, -1, true},
    {"vertex_float2", F_VertexFloat2, -1, true},
    {"vertex_float3", F_VertexFloat3, -1, true},
    {"vertex_float4", F_VertexFloat4, -1, true},
    {"vertex_ubyte4", F_VertexUByte4, -1, true},
    {"vertex_submit", F_VertexSubmit, -1, true},
    {"vertex_freeze", F_VertexFreeze, -1, true},
    {"vertex_get_number", F_VertexGetNumber, -1, true},
    {"vertex_get_buffer_size", F_VertexGetBufferSize, 1, true},
    {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, -1, true},
    {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, -1, true},
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3, true},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5, true},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5, true},
};

// The names release mode rebinds, with their two entry points.
const struct {
  const char* name;
  BuiltinFunction checked, unchecked;
} kFlavours[] = {
    {"vertex_position", F_VertexPosition, F_VertexPositionFast},
    {"vertex_position_3d", F_VertexPosition3D, F_VertexPosition3DFast},
    {"vertex_colour", F_VertexColour, F_VertexColourFast},
    {"vertex_color", F_VertexColour, F_VertexColourFast},
    {"vertex_argb", F_VertexARGB, F_VertexARGBFast},
    {"vertex_texcoord", F_VertexTexcoord, F_VertexTexcoordFast},
    {"vertex_normal", F_VertexNormal, F_VertexNormalFast},
    {"vertex_float1", F_VertexFloat1, F_VertexFloat1Fast},
    {"vertex_float2", F_VertexFloat2, F_VertexFloat2Fast},
    {"vertex_float3", F_VertexFloat3, F_VertexFloat3Fast},
    {"vertex_float4", F_VertexFloat4, F_VertexFloat4Fast},
    {"vertex_ubyte4", F_VertexUByte4, F_VertexUByte4Fast},
    {"vertex_submit", F_VertexSubmit, F_VertexSubmitFast},
    {"vertex_freeze", F_VertexFreeze, F_VertexFreezeFast},
};

}  // namespace

void VertexFormat_StartNumbering() { g_formatBuilder = FormatBuilder{}; }

void Function_VertexFormat_Init() {
  VertexFormat_StartNumbering();
  Builtin_RegisterTable(kVertexFormats);
}

void Function_VertexBuffer_Init() { Builtin_RegisterTable(kVertexBuffers); }

void Function_Vertex_BindChecked(bool checked) {
  for (const auto& f : kFlavours) Builtin_Rebind(f.name, checked ? f.checked : f.unchecked);
}
