#include "load_save_file.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/value.h"
#include "data/buffer.h"
#include "data/save_path.h"

namespace {

LoadSaveFile* NewHandle(const uint8_t* bytes, size_t length) {
  auto* file = new LoadSaveFile;
  if (bytes != nullptr && length > 0 && length <= size_t(BUFFER_MAX_SIZE)) {
    file->buffer = new Buffer_Standard(int32_t(length), buffer_grow, 1);
    memcpy(file->buffer->m_Data, bytes, length);
    file->buffer->m_UsedSize = int32_t(length);
  } else {
    file->buffer = new Buffer_Standard();
  }
  return file;
}

bool IsCSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

LoadSaveFile* LoadSave_FOpen(const char* name, const char* mode) {
  if (name == nullptr || *name == 0 || mode == nullptr) return nullptr;
  bool text = false, read = false, writable = false, append = false;
  for (const char* m = mode; *m; ++m) {
    switch (*m) {
      case 't': text = true; break;
      case 'r': read = true; break;
      case 'w': writable = true; break;
      case 'a': read = writable = append = true; break;
      case '+': writable = true; break;
      default: break;
    }
  }
  LoadSaveFile* file = nullptr;
  if (read) {
    size_t length = 0;
    uint8_t* bytes = LoadSave_ReadBundleFile(name, &length);
    if (bytes == nullptr) bytes = LoadSave_ReadSaveFile(name, &length);
    if (bytes != nullptr) {
      if (length <= size_t(BUFFER_MAX_SIZE)) {
        file = NewHandle(bytes, length);
        if (text && length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
          file->buffer->m_Position = 3;
      }
      MEM_FREE(bytes);
    }
  }
  if (writable) {
    if (file == nullptr) file = NewHandle(nullptr, 0);
    else if (append) file->buffer->Seek(buffer_seek_end, 0);
    file->name = VM_StringCopy(name);
    file->writable = true;
  }
  if (file != nullptr) file->text = text;
  return file;
}

LoadSaveFile* LoadSave_FOpenMemory(const void* data, size_t length) {
  return NewHandle(static_cast<const uint8_t*>(data), length);
}

void LoadSave_FClose(LoadSaveFile* file) {
  if (file == nullptr) return;
  if (file->writable && file->name != nullptr) {
    IBuffer* b = file->buffer;
    LoadSave_WriteSaveFile(file->name, b->m_Data, size_t(b->m_UsedSize));
  }
  if (file->name != nullptr) MEM_FREE(file->name);
  delete file->buffer;
  delete file;
}

int32_t LoadSave_FTell(LoadSaveFile* file) { return file->buffer->m_Position; }

int32_t LoadSave_FSeek(LoadSaveFile* file, int32_t offset, int32_t origin) {
  if (origin < 0 || origin > 2) return file->buffer->m_Position;
  return file->buffer->Seek(origin, offset);
}

int32_t LoadSave_FSize(LoadSaveFile* file) { return file->buffer->m_UsedSize; }

bool LoadSave_FEof(LoadSaveFile* file) { return file->buffer->m_Position >= file->buffer->m_UsedSize; }

bool LoadSave_FAtLineEnd(LoadSaveFile* file) {
  const IBuffer* b = file->buffer;
  if (b->m_Position < 0 || b->m_Position >= b->m_UsedSize) return true;
  const uint8_t c = b->m_Data[b->m_Position];
  return c == '\r' || c == '\n';
}

int32_t LoadSave_FGetC(LoadSaveFile* file) {
  IBuffer* b = file->buffer;
  const int32_t p = b->m_Position;
  b->m_Position = p + 1;
  if (p < 0 || p >= b->m_UsedSize) return 0xFF;
  return b->m_Data[p];
}

int32_t LoadSave_FReadReal(LoadSaveFile* file, double* out) {
  IBuffer* b = file->buffer;
  *out = 0.0;
  int32_t p = b->m_Position < 0 ? 0 : b->m_Position;
  const int32_t end = b->m_UsedSize;
  while (p < end && IsCSpace(b->m_Data[p])) ++p;
  b->m_Position = std::max(b->m_Position, p);
  if (p >= end) return 0;
  const char* first = reinterpret_cast<const char*>(b->m_Data) + p;
  const char* last = reinterpret_cast<const char*>(b->m_Data) + end;
  // from_chars takes no "+"; a "-" it reads itself.
  const char* digits = first;
  if (*digits == '+') ++digits;
  if (digits < last && *digits == '+') return 0;
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(digits, last, value);
  if (r.ec == std::errc::invalid_argument || r.ptr == digits) return 0;
  // Out of range: the C library's rules give +-HUGE_VAL or 0 (from_chars
  // leaves the value alone); the span is known to be a number, so ask strtod.
  if (r.ec == std::errc::result_out_of_range) value = std::strtod(std::string(digits, r.ptr).c_str(), nullptr);
  *out = value;
  const int32_t length = int32_t(r.ptr - first);
  b->m_Position = p + length;
  return length;
}

int32_t LoadSave_FRead(void* destination, int32_t elementSize, int32_t count, LoadSaveFile* file) {
  IBuffer* b = file->buffer;
  // Reads stop at the data written or loaded, not at the storage behind it.
  const int64_t room = int64_t(b->m_UsedSize) - b->m_Position;
  if (room <= 0) return 0;
  int64_t want = int64_t(elementSize) * count;
  if (want > room) want = room;
  return b->ReadRaw(destination, 1, int32_t(want));
}

int32_t LoadSave_FWrite(const void* data, int32_t elementSize, int32_t count, LoadSaveFile* file) {
  return file->buffer->WriteRaw(data, elementSize, count);
}

int32_t LoadSave_FPutS(LoadSaveFile* file, const char* text) {
  if (text == nullptr || *text == 0) return 0;
  std::string converted;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' && (p == text || p[-1] != '\r')) converted += '\r';
    converted += *p;
  }
  return file->buffer->WriteRaw(converted.data(), 1, int32_t(converted.size()));
}
