#include "save_io.h"

#include "core/value.h"

void SaveWriter::Put(int32_t type, double value) {
  RValue v = RValue_MakeReal(value);
  NoteResult(buffer_->Write(type, &v));
}

void SaveWriter::Text(const std::string& text) { NoteResult(buffer_->WriteString(text.c_str())); }

double SaveReader::Get(int32_t type) {
  if (!Ok()) return 0;
  RValue v = RValue_MakeReal(0);
  if (buffer_->Read(type, &v) != 0) {
    RValue_Destruct(&v);
    Fail("the saved game ends early");
    return 0;
  }
  const double value = RValue_AsReal(&v);
  RValue_Destruct(&v);
  return value;
}

std::string SaveReader::Text() {
  if (!Ok()) return {};
  if (Remaining() <= 0) {
    Fail("the saved game ends early");
    return {};
  }
  char* text = buffer_->ReadString();
  if (text == nullptr) {
    Fail("the saved game ends early");
    return {};
  }
  std::string out = text;
  MEM_FREE(text);
  // A text without its terminator ran into the end of the buffer.
  if (buffer_->m_Position > buffer_->m_Size) Fail("the saved game ends early");
  return out;
}

int64_t SaveReader::Remaining() const { return int64_t(buffer_->m_Size) - buffer_->m_Position; }

int32_t SaveReader::Count(const char* what, int32_t minBytes) {
  const int32_t n = S32();
  if (!Ok()) return 0;
  if (n < 0 || (minBytes > 0 && n > Remaining() / minBytes)) {
    Fail(std::string("the saved game's ") + what + " count " + std::to_string(n) + " does not fit the data");
    return 0;
  }
  return n;
}
