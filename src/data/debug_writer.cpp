#include "data/debug_writer.h"

#include <cstring>

#include "core/value.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "debugger packets are written as memory holds them");

void DebugWriter::Raw(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + n);
}

void DebugWriter::String(const char* text) {
  if (text == nullptr) text = "<null>";
  const size_t n = std::strlen(text) + 1;
  U32(uint32_t(n));
  Raw(text, n);
}


size_t DebugWriter::BeginCount() {
  const size_t at = bytes_.size();
  U32(0);
  return at;
}

void DebugWriter::PatchU32(size_t at, uint32_t v) {
  if (at + 4 <= bytes_.size()) std::memcpy(bytes_.data() + at, &v, 4);
}

DebugIdentitySource& Debug_IdentitySource() {
  static DebugIdentitySource source = nullptr;
  return source;
}

void RValue_WriteDebug(DebugWriter& out, const RValue* value) {
  out.U32(value->kind);
  switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: out.F64(value->real); break;
    case VALUE_STRING: out.String(value->str != nullptr ? value->str->text : nullptr); break;
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT: out.U64(Debug_IdentitySource() != nullptr ? Debug_IdentitySource()(value) : 0); break;
    case VALUE_INT32: out.S32(value->i32); break;
    case VALUE_INT64: out.U64(uint64_t(value->i64)); break;
    default: break;
  }
}
