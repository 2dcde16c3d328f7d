#include "stdlib/ini_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/diagnostics.h"
#include "core/value.h"
#include "builtin_util.h"
#include "stdlib/stdlib.h"

// ---------------------------------------------------------------------------
// File access

namespace {

bool DefaultRead(const char* name, std::string* out) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool DefaultWrite(const char* name, const std::string& text) {
  std::error_code ec;
  const std::filesystem::path path(name);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), std::streamsize(text.size()));
  return bool(out);
}

IniFileAccess g_access{DefaultRead, DefaultWrite};

bool IsSkippable(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';'; }

// The parser's cursor over one text.
struct Cursor {
  const char* text;
  size_t length;
  size_t pos = 0;
  int32_t line = 0;

  bool AtEnd() const { return pos >= length; }
  char Peek() const { return text[pos]; }

  // Steps over blanks, line ends and comments ("#" or ";" to the end of the
  // line); each line end and each comment advances the line counter.
  void SkipSpace() {
    while (!AtEnd()) {
      const char c = text[pos];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos;
      } else if (c == '\n') {
        ++pos;
        ++line;
      } else if (c == '#' || c == ';') {
        while (!AtEnd() && text[pos] != '\n') ++pos;
        if (!AtEnd()) ++pos;
        ++line;
      } else {
        break;
      }
    }
  }
};

enum class KeyRead { Read, Dropped, None };

// Reads "name = value" at the cursor.
KeyRead ReadKey(Cursor& c, std::string* name, std::string* value) {
  c.SkipSpace();
  if (c.AtEnd() || c.Peek() == '[') return KeyRead::None;
  const size_t start = c.pos;
  // The name runs to the next "=", across line ends.
  const void* eq = std::memchr(c.text + start, '=', c.length - start);
  if (eq == nullptr) return KeyRead::None;
  size_t nameEnd = size_t(static_cast<const char*>(eq) - c.text);
  c.pos = nameEnd + 1;
  while (nameEnd > start && IsSkippable(c.text[nameEnd - 1])) --nameEnd;
  name->assign(c.text + start, nameEnd - start);

  const int32_t line = c.line;
  c.SkipSpace();
  // A key needs its value on its own line.
  if (c.line != line) return KeyRead::Dropped;

  value->clear();
  if (!c.AtEnd() && (c.Peek() == '"' || c.Peek() == '\'')) {
    const char quote = c.Peek();
    const size_t from = ++c.pos;
    while (!c.AtEnd() && c.Peek() != quote && c.Peek() != '\r' && c.Peek() != '\n') ++c.pos;
    value->assign(c.text + from, c.pos - from);
    while (!c.AtEnd() && c.Peek() != '\r' && c.Peek() != '\n') ++c.pos;
    return KeyRead::Read;
  }
  const size_t from = c.pos;
  while (!c.AtEnd()) {
    const char ch = c.Peek();
    if (ch == '\r' || ch == '\n' || ch == '#' || ch == ';') break;
    ++c.pos;
  }
  size_t end = c.pos;
  while (end > from && (c.text[end - 1] == ' ' || c.text[end - 1] == '\t')) --end;
  value->assign(c.text + from, end - from);
  return KeyRead::Read;
}

// Reads "[name]" at the cursor (which holds "["); false when no "]" follows.
bool ReadSectionName(Cursor& c, std::string* name) {
  const size_t from = c.pos + 1;
  const void* close = std::memchr(c.text + from, ']', c.length - from);
  if (close == nullptr) return false;
  const size_t end = size_t(static_cast<const char*>(close) - c.text);
  name->assign(c.text + from, end - from);
  c.pos = end + 1;
  return true;
}

bool ValueRoundTrips(const char* value) {
  if (std::strpbrk(value, "\r\n") != nullptr) return false;
  return std::strchr(value, '"') == nullptr || std::strchr(value, '\'') == nullptr;
}

bool SectionNameRoundTrips(const char* name) { return std::strpbrk(name, "]\r\n") == nullptr; }

bool KeyNameRoundTrips(const char* name) {
  const size_t length = std::strlen(name);
  if (length == 0) return true;
  if (std::strpbrk(name, "=\r\n") != nullptr || name[0] == '[') return false;
  return !IsSkippable(name[0]) && !IsSkippable(name[length - 1]);
}

}  // namespace

void IniFile_SetFileAccess(const IniFileAccess& access) {
  g_access.read = access.read != nullptr ? access.read : DefaultRead;
  g_access.write = access.write != nullptr ? access.write : DefaultWrite;
}

// ---------------------------------------------------------------------------
// IniFile

IniFile::IniFile(const char* fileName, bool load) {
  if (fileName != nullptr) {
    fileName_ = fileName;
    hasFileName_ = true;
  }
  if (load && hasFileName_) {
    std::string text;
    if (g_access.read(fileName_.c_str(), &text)) Parse(text.data(), text.size());
  }
}

IniFile::~IniFile() { Clear(); }

void IniFile::Clear() {
  for (IniSection* s = firstSection_; s != nullptr;) {
    for (IniKey* k = s->firstKey; k != nullptr;) {
      IniKey* next = k->next;
      delete k;
      k = next;
    }
    IniSection* next = s->next;
    delete s;
    s = next;
  }
  firstSection_ = nullptr;
  fileName_.clear();
  hasFileName_ = false;
  changed_ = false;
}

void IniFile::OpenText(const char* text) {
  const std::string copy = text != nullptr ? text : "";
  Parse(copy.data(), copy.size());
}

IniSection* IniFile::AddSection(std::string name) {
  auto* section = new IniSection;
  section->name = std::move(name);
  section->next = firstSection_;
  firstSection_ = section;
  return section;
}

void IniFile::Parse(const char* text, size_t length) {
  Cursor c{text, length};
  if (length > 2 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) c.pos = 3;
  // Everything before the first section header is ignored.
  const void* open = std::memchr(text + c.pos, '[', length - c.pos);
  if (open == nullptr) return;
  c.pos = size_t(static_cast<const char*>(open) - text);
  std::string name;
  if (!ReadSectionName(c, &name)) return;
  IniSection* section = AddSection(std::move(name));

  std::string keyName;
  std::string value;
  while (!c.AtEnd()) {
    const KeyRead r = ReadKey(c, &keyName, &value);
    if (r == KeyRead::Read) {
      auto* key = new IniKey;
      key->name = std::move(keyName);
      key->value = std::move(value);
      key->next = section->firstKey;
      section->firstKey = key;
      continue;
    }
    if (r == KeyRead::Dropped) continue;
    if (c.AtEnd() || c.Peek() != '[' || !ReadSectionName(c, &name)) break;
    section = AddSection(std::move(name));
  }
}

IniSection* IniFile::FindSection(const char* name) const {
  if (name == nullptr) return nullptr;
  for (IniSection* s = firstSection_; s != nullptr; s = s->next) {
    if (s->name == name) return s;
  }
  return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const {
  const IniSection* s = FindSection(section);
  if (s == nullptr || key == nullptr) return nullptr;
  for (IniKey* k = s->firstKey; k != nullptr; k = k->next) {
    if (k->name == key) return k;
  }
  return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* defaultText) const {
  const IniKey* k = FindKey(section, key);
  return k != nullptr ? k->value.c_str() : defaultText;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t defaultValue) const {
  const IniKey* k = FindKey(section, key);
  return k != nullptr ? Text_ToInt32(k->value.c_str(), 10) : defaultValue;
}

bool IniFile::SetValue(const char* section, const char* key, const char* value) {
  changed_ = true;
  if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
    if (key != nullptr && value != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 &&
        std::strcmp(value, "NOW") == 0) {
      Write();
    }
    return true;
  }
  if (section == nullptr || key == nullptr) return false;
  if (value == nullptr) value = "";
  if (!ValueRoundTrips(value) || !SectionNameRoundTrips(section) || !KeyNameRoundTrips(key)) return false;

  if (IniKey* existing = FindKey(section, key)) {
    existing->value = value;
    return true;
  }
  IniSection* s = FindSection(section);
  if (s == nullptr) s = AddSection(section);
  auto* k = new IniKey;
  k->name = key;
  k->value = value;
  k->next = s->firstKey;
  s->firstKey = k;
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  IniSection* s = FindSection(section);
  if (s == nullptr || key == nullptr) return false;
  for (IniKey** link = &s->firstKey; *link != nullptr; link = &(*link)->next) {
    if ((*link)->name == key) {
      IniKey* dead = *link;
      *link = dead->next;
      delete dead;
      changed_ = true;
      return true;
    }
  }
  return false;
}

bool IniFile::DeleteSection(const char* section) {
  if (section == nullptr) return false;
  for (IniSection** link = &firstSection_; *link != nullptr; link = &(*link)->next) {
    if ((*link)->name == section) {
      IniSection* dead = *link;
      *link = dead->next;
      for (IniKey* k = dead->firstKey; k != nullptr;) {
        IniKey* next = k->next;
        delete k;
        k = next;
      }
      delete dead;
      changed_ = true;
      return true;
    }
  }
  return false;
}

std::string IniFile::Write() {
  size_t length = 0;
  for (const IniSection* s = firstSection_; s != nullptr; s = s->next) {
    length += s->name.size() + 4;
    for (const IniKey* k = s->firstKey; k != nullptr; k = k->next) length += k->name.size() + k->value.size() + 5;
  }
  std::string text;
  text.reserve(length);
  for (const IniSection* s = firstSection_; s != nullptr; s = s->next) {
    text += '[';
    text += s->name;
    text += "]\r\n";
    for (const IniKey* k = s->firstKey; k != nullptr; k = k->next) {
      // Values go between double quotes; one holding a double quote between
      // single quotes. One holding both kinds was read bare (SetValue refuses
      // them), so it has no comment mark, line end or outer blank or quote:
      // written bare it reads back exactly as it was.
      const bool hasDouble = k->value.find('"') != std::string::npos;
      const bool hasSingle = k->value.find('\'') != std::string::npos;
      const std::string quote = hasDouble && hasSingle ? "" : hasDouble ? "'" : "\"";
      text += k->name;
      text += '=';
      text += quote;
      text += k->value;
      text += quote;
      text += "\r\n";
    }
  }
  if (changed_ && hasFileName_) {
    g_access.write(fileName_.c_str(), text);
    changed_ = false;
  }
  return text;
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

using namespace stdlib_detail;

IniFile* g_ini = nullptr;

// Writes out (saving when changed and named) and frees the open INI.
std::string CloseCurrent() {
  if (g_ini == nullptr) return {};
  std::string text = g_ini->Write();
  delete g_ini;
  g_ini = nullptr;
  return text;
}

bool RequireOpen(const char* message) {
  if (g_ini != nullptr) return true;
  Error_Report(message, false);
  return false;
}

constexpr const char* kReadUndefined = "Trying to read from undefined INI file";
constexpr const char* kChangeUndefined = "Trying to change undefined INI file";

void F_IniOpen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  const char* name = Arg_String(args, 0);
  if (name == nullptr) return;
  const std::string keep = name;  // the argument text may belong to a value the close frees
  CloseCurrent();
  g_ini = new IniFile(keep.c_str(), true);
}

void F_IniOpenFromString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  const std::string text = ArgText(args, 0);
  CloseCurrent();
  g_ini = new IniFile();
  g_ini->OpenText(text.c_str());
}

void F_IniClose(RValue& result, CInstance*, CInstance*, int, RValue*) {
  const std::string text = CloseCurrent();
  ResultText(result, std::string_view(text));
}

void F_IniReadString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kReadUndefined)) return;
  if (const IniKey* key = g_ini->FindKey(Arg_String(args, 0), Arg_String(args, 1))) {
    ResultText(result, std::string_view(key->value));
    return;
  }
  char* text = Value_ToString(&args[2]);
  ResultText(result, text);
  MEM_FREE(text);
}

void F_IniReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (g_ini == nullptr) {
    Error_Report(kReadUndefined, false);
    ResultReal(result, Arg_Real(args, 2));
    return;
  }
  const IniKey* key = g_ini->FindKey(Arg_String(args, 0), Arg_String(args, 1));
  ResultReal(result, key != nullptr ? Text_ToReal(key->value.c_str()) : Arg_Real(args, 2));
}

void F_IniWriteString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kReadUndefined)) return;
  g_ini->SetValue(Arg_String(args, 0), Arg_String(args, 1), Arg_String(args, 2));
}

void F_IniWriteReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kReadUndefined)) return;
  const std::string text = Text_FromRealFixed(Arg_Real(args, 2), 6);
  g_ini->SetValue(Arg_String(args, 0), Arg_String(args, 1), text.c_str());
}

void F_IniKeyExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kReadUndefined)) return;
  ResultReal(result, g_ini->FindKey(Arg_String(args, 0), Arg_String(args, 1)) != nullptr ? 1.0 : 0.0);
}

void F_IniSectionExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kReadUndefined)) return;
  ResultReal(result, g_ini->FindSection(Arg_String(args, 0)) != nullptr ? 1.0 : 0.0);
}

void F_IniKeyDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kChangeUndefined)) return;
  g_ini->DeleteKey(Arg_String(args, 0), Arg_String(args, 1));
}

void F_IniSectionDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(result);
  if (!RequireOpen(kChangeUndefined)) return;
  g_ini->DeleteSection(Arg_String(args, 0));
}

}  // namespace

IniFile* Ini_Current() { return g_ini; }

void Ini_RegisterFunctions() {
  static const BuiltinSpec kIniBuiltins[] = {
      {"ini_open", F_IniOpen, 1, false},
      {"ini_open_from_string", F_IniOpenFromString, 1, false},
      {"ini_close", F_IniClose, 0, false},
      {"ini_read_string", F_IniReadString, 3, false},
      {"ini_read_real", F_IniReadReal, 3, false},
      {"ini_write_string", F_IniWriteString, 3, false},
      {"ini_write_real", F_IniWriteReal, 3, false},
      {"ini_key_exists", F_IniKeyExists, 2, false},
      {"ini_section_exists", F_IniSectionExists, 1, false},
      {"ini_key_delete", F_IniKeyDelete, 2, false},
      {"ini_section_delete", F_IniSectionDelete, 1, false},
  };
  Builtin_RegisterTable(kIniBuiltins);
}
