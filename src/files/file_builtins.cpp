// Numbered files: binary and text files held whole by the file layer, and the
// one legacy file of the file_open_* builtins.
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/atomic_file.h"
#include "data/buffer.h"
#include "data/save_path.h"
#include "files/files.h"
#include "files_internal.h"
#include "load_save_file.h"

namespace files_detail {

void ReportError(const char* message) { Error_Report(message, false); }

std::string FormatGeneral(double x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

std::string FormatFixed(double x, int decimals, int width) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (int(s.size()) < width) s.insert(0, size_t(width - int(s.size())), ' ');
  return s;
}

}  // namespace files_detail

using namespace files_detail;

namespace {

constexpr int kSlots = 32;

struct BinSlot {
  std::string path;
  int32_t mode = 0;  // 0 read, 1 write, 2 read-write
  LoadSaveFile* file = nullptr;
  bool open = false;
};

enum TextState { kClosed = 0, kReading = 1, kWriting = 2 };
struct TextSlot {
  std::string path;
  LoadSaveFile* file = nullptr;  // slots 1..31
  FILE* stream = nullptr;        // slot 0, the legacy file
  // The legacy file open for writing: its text goes to a temporary file that
  // replaces the named one when the file is closed.
  std::unique_ptr<AtomicFileWriter> replacement;
  int32_t state = kClosed;
};

BinSlot g_bin[kSlots];
TextSlot g_text[kSlots];

void FileBin_ResetTable() {
  for (BinSlot& s : g_bin) s = BinSlot{};
}
void FileText_ResetTable() {
  for (TextSlot& s : g_text) s = TextSlot{};
}

// ===========================================================================
// Binary files

BinSlot* OpenBin(RValue* args, const char* message) {
  const int32_t id = Arg_Int32(args, 0);
  if (id < 1 || id >= kSlots || !g_bin[id].open) {
    ReportError(message);
    return nullptr;
  }
  return &g_bin[id];
}

void F_FileBinOpen(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* name = ArgText(args, 0);
  const int32_t mode = Arg_Int32(args, 1);
  int id = 1;
  while (id < kSlots && g_bin[id].open) ++id;
  if (id >= kSlots) {
    ReportError("Cannot open another file (maximum exceeded).");
    return;
  }
  BinSlot& slot = g_bin[id];
  if (slot.file != nullptr) LoadSave_FClose(slot.file);
  slot = BinSlot{};
  char path[kPathSize];
  File_MapReadSide(path, sizeof path, name, true);
  slot.path = path;
  if (mode == 0) {
    slot.file = LoadSave_FOpen(path, "rb");
  } else {
    File_CreateParentDirectory(path);
    slot.file = LoadSave_FOpen(path, mode == 1 ? "wb" : "rw");
  }
  if (slot.file == nullptr) {
    DebugConsole()->Output("Error opening binary file %s\n", name);
    return;
  }
  slot.mode = mode;
  slot.open = true;
  ResultReal(result, id);
}

void F_FileBinRewrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  BinSlot* slot = OpenBin(args, "Trying to rewrite unopened file.");
  if (slot == nullptr) return;
  LoadSave_FClose(slot->file);
  slot->file = LoadSave_FOpen(slot->path.c_str(), "wb+");
  if (slot->file != nullptr) LoadSave_FSeek(slot->file, 0, 0);
  else slot->open = false;
  slot->mode = 1;
}

void F_FileBinClose(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  BinSlot* slot = OpenBin(args, "Trying to close unopened file.");
  if (slot == nullptr) return;
  LoadSave_FClose(slot->file);
  *slot = BinSlot{};
}

void F_FileBinPosition(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BinSlot* slot = OpenBin(args, "File is not opened.");
  if (slot != nullptr) ResultReal(result, LoadSave_FTell(slot->file));
}

void F_FileBinSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BinSlot* slot = OpenBin(args, "File is not opened.");
  if (slot == nullptr) return;
  const int32_t at = LoadSave_FTell(slot->file);
  const int32_t size = LoadSave_FSeek(slot->file, 0, 2);
  LoadSave_FSeek(slot->file, at, 0);
  ResultReal(result, size);
}

void F_FileBinSeek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  BinSlot* slot = OpenBin(args, "File is not opened.");
  if (slot != nullptr) LoadSave_FSeek(slot->file, Arg_Int32(args, 1), 0);
}

void F_FileBinReadByte(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BinSlot* slot = OpenBin(args, "File is not opened.");
  if (slot == nullptr) return;
  uint8_t byte = 0;
  if ((slot->mode == 0 || slot->mode == 2) && LoadSave_FRead(&byte, 1, 1, slot->file) == 1) {
    ResultReal(result, byte);
    return;
  }
  ReportError("Error reading byte.");
  ResultReal(result, 0);
}

void F_FileBinWriteByte(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  BinSlot* slot = OpenBin(args, "File is not opened.");
  if (slot == nullptr) return;
  const uint8_t byte = uint8_t(Arg_Int32(args, 1) & 0xFF);
  if (slot->mode == 1 || slot->mode == 2) LoadSave_FWrite(&byte, 1, 1, slot->file);
}

// ===========================================================================
// Text files

int TakeTextSlot() {
  for (int id = 1; id < kSlots; ++id)
    if (g_text[id].state == kClosed) {
      if (g_text[id].file != nullptr) LoadSave_FClose(g_text[id].file);
      g_text[id] = TextSlot{};
      return id;
    }
  ReportError("Cannot open another file (maximum exceeded).");
  return -1;
}

void F_FileTextOpenFromString(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  if (argc < 1 || args[0].Kind() != VALUE_STRING) {
    DebugConsole()->Output("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const char* text = RValue_StringText(&args[0]);
  if (text == nullptr) text = "";
  const int id = TakeTextSlot();
  if (id < 0) return;
  g_text[id].file = LoadSave_FOpenMemory(text, strlen(text));
  g_text[id].path = "FileFromString";
  g_text[id].state = kReading;
  ResultReal(result, id);
}

void F_FileTextOpenRead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* name = ArgText(args, 0);
  char path[kPathSize];
  if (!File_MapReadSide(path, sizeof path, name, false)) {
    DebugConsole()->Output("ERROR!!! :: Failed to open file: %s\n", name);
    return;
  }
  const int id = TakeTextSlot();
  if (id < 0) return;
  LoadSaveFile* file = LoadSave_FOpen(path, "rt");
  if (file == nullptr) {
    DebugConsole()->Output("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  g_text[id].path = path;
  g_text[id].file = file;
  g_text[id].state = kReading;
  ResultReal(result, id);
}

void OpenTextForWriting(RValue& result, RValue* args, bool append) {
  ResultReal(result, -1);
  const char* name = ArgText(args, 0);
  const int id = TakeTextSlot();
  if (id < 0) return;
  char path[kPathSize];
  LoadSave_MapSavePath(path, sizeof path, name);
  if (append && !LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name)) {
    // The game's copy becomes the save area's before text is added to it.
    LoadSaveFile* from = LoadSave_FOpen(name, "rb");
    LoadSaveFile* to = path[0] != 0 ? LoadSave_FOpen(path, "wb") : nullptr;
    if (from != nullptr && to != nullptr) {
      const int32_t size = LoadSave_FSize(from);
      LoadSave_FWrite(from->buffer->GetData(), 1, size, to);
    }
    LoadSave_FClose(from);
    LoadSave_FClose(to);
  }
  LoadSaveFile* file = nullptr;
  if (path[0] != 0) {
    File_CreateParentDirectory(path);
    file = LoadSave_FOpen(path, append ? "a+" : "w");
  }
  if (file == nullptr) {
    DebugConsole()->Output("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  g_text[id].path = path;
  g_text[id].file = file;
  g_text[id].state = kWriting;
  ResultReal(result, id);
}

void F_FileTextOpenWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  OpenTextForWriting(result, args, false);
}
void F_FileTextOpenAppend(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  OpenTextForWriting(result, args, true);
}

void F_FileTextClose(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  const int32_t id = Arg_Int32(args, 0);
  if (id < 1 || id >= kSlots) {
    ReportError("Trying to close text file that has not been opened.");
    return;
  }
  TextSlot& slot = g_text[id];
  if (slot.state != kClosed) {
    LoadSave_FClose(slot.file);
    slot.file = nullptr;
    slot.path.clear();
  }
  slot.state = kClosed;
}

LoadSaveFile* TextFile(RValue* args, int32_t state) {
  const int32_t id = Arg_Int32(args, 0);
  if (id < 1 || id >= kSlots || g_text[id].state != state) {
    ReportError(state == kReading ? "File is not opened for reading." : "File not opened for writing.");
    return nullptr;
  }
  return g_text[id].file;
}

void F_FileTextEof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (LoadSaveFile* f = TextFile(args, kReading)) ResultReal(result, LoadSave_FEof(f) ? 1 : 0);
}

void F_FileTextEoln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (LoadSaveFile* f = TextFile(args, kReading)) ResultReal(result, LoadSave_FAtLineEnd(f) ? 1 : 0);
}

void F_FileTextReadString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  LoadSaveFile* f = TextFile(args, kReading);
  if (f == nullptr) return;
  std::string text;
  while (!LoadSave_FEof(f)) {
    const int32_t c = LoadSave_FGetC(f);
    if (c == '\r' || c == '\n') {
      LoadSave_FSeek(f, -1, 1);  // the line end stays for file_text_readln
      break;
    }
    if ((c & 0xFF) == 0xFF) continue;
    text += char(c);
  }
  ResultText(result, text);
}

void F_FileTextReadReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  LoadSaveFile* f = TextFile(args, kReading);
  if (f == nullptr) return;
  double x = 0;
  LoadSave_FReadReal(f, &x);
  ResultReal(result, x);
}

void F_FileTextReadln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  LoadSaveFile* f = TextFile(args, kReading);
  if (f == nullptr) return;
  std::string text;
  while (!LoadSave_FEof(f)) {
    const int32_t c = LoadSave_FGetC(f);
    text += char(c);
    if (c == '\n') break;
  }
  ResultText(result, text);
}

void F_FileTextWriteString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  if (LoadSaveFile* f = TextFile(args, kWriting)) LoadSave_FPutS(f, ArgText(args, 1));
}

void F_FileTextWriteReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  if (LoadSaveFile* f = TextFile(args, kWriting)) LoadSave_FPutS(f, (FormatGeneral(Arg_Real(args, 1)) + " ").c_str());
}

void F_FileTextWriteln(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  if (LoadSaveFile* f = TextFile(args, kWriting)) LoadSave_FPutS(f, "\n");
}

// ===========================================================================
// The legacy file (text slot 0). Its names pass through the save-path rules
// like every other name: reads by the read side, writes into the save area.

TextSlot& Legacy() { return g_text[0]; }

void LegacyClose() {
  TextSlot& s = Legacy();
  if (s.replacement != nullptr) {
    if (!s.replacement->Commit()) LoadSave_ReportWriteFailure(s.path.c_str(), s.replacement->Error());
  } else if (s.stream != nullptr) {
    fclose(s.stream);
  }
  s = TextSlot{};
}

void F_FileOpenRead(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  LegacyClose();
  const char* name = ArgText(args, 0);
  char path[kPathSize];
  if (!File_MapReadSide(path, sizeof path, name, false) || !LoadSave_FileExists(path)) return;
  TextSlot& s = Legacy();
  s.stream = fopen(path, "rt");
  if (s.stream != nullptr) {
    s.path = path;
    s.state = kReading;
  }
}

void OpenLegacyForWriting(RValue* args, int argc, bool append) {
  const char* name = argc > 0 ? Arg_String(args, 0) : nullptr;
  if (name == nullptr || *name == 0) {
    ReportError(append ? "Error opening file for appending." : "Error opening file for writing.");
    return;
  }
  LegacyClose();
  char path[kPathSize];
  if (!LoadSave_MapSavePath(path, sizeof path, name)) return;
  File_CreateParentDirectory(path);
  TextSlot& s = Legacy();
  auto replacement = std::make_unique<AtomicFileWriter>(path);
  if (append) replacement->CopyExistingTarget();
  if (!replacement->Ok()) return;
  s.stream = replacement->Stream();
  s.replacement = std::move(replacement);
  s.path = path;
  s.state = kWriting;
}

void F_FileOpenWrite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  (void)result;
  OpenLegacyForWriting(args, argc, false);
}
void F_FileOpenAppend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  (void)result;
  OpenLegacyForWriting(args, argc, true);
}

void F_FileClose(RValue& result, CInstance*, CInstance*, int, RValue*) {
  (void)result;
  LegacyClose();
}

FILE* LegacyStream(int32_t state, const char* message) {
  TextSlot& s = Legacy();
  if (s.state != state || s.stream == nullptr) {
    ReportError(message);
    return nullptr;
  }
  return s.stream;
}

void F_FileEof(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FILE* f = LegacyStream(kReading, "File is not opened for reading.");
  if (f == nullptr) return;
  const int c = fgetc(f);
  if (c != EOF) ungetc(c, f);
  ResultReal(result, c == EOF ? 1 : 0);
}

// Up to 1,024 bytes: to a CR or LF (consumed, not stored) or, with `keepLf`,
// up to and including the LF.
std::string LegacyReadLine(FILE* f, bool keepLf) {
  std::string text;
  while (text.size() < 1024) {
    const int c = fgetc(f);
    if (c == EOF) break;
    if (keepLf) {
      text += char(c);
      if (c == '\n') break;
    } else {
      if (c == '\r' || c == '\n') {
        // CR LF is one line end.
        if (c == '\r') {
          const int next = fgetc(f);
          if (next != '\n' && next != EOF) ungetc(next, f);
        }
        break;
      }
      text += char(c);
    }
  }
  return text;
}

void F_FileReadString(RValue& result, CInstance*, CInstance*, int, RValue*) {
  if (FILE* f = LegacyStream(kReading, "File not opened for reading.")) ResultText(result, LegacyReadLine(f, false));
}

void F_FileReadln(RValue& result, CInstance*, CInstance*, int, RValue*) {
  if (FILE* f = LegacyStream(kReading, "File not opened for reading.")) ResultText(result, LegacyReadLine(f, true));
}

void F_FileReadReal(RValue& result, CInstance*, CInstance*, int, RValue*) {
  FILE* f = LegacyStream(kReading, "File not opened for reading.");
  if (f == nullptr) return;
  // "%lf" without the locale: blanks, then the characters a decimal number may hold.
  int c;
  do c = fgetc(f);
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
  std::string text;
  while (c != EOF && text.size() < 400 && (strchr("+-0123456789.eE", c) != nullptr) && c != 0) {
    text += char(c);
    c = fgetc(f);
  }
  if (c != EOF) ungetc(c, f);
  double x = 0;
  const char* first = text.c_str();
  if (*first == '+') ++first;
  std::from_chars(first, text.c_str() + text.size(), x);
  ResultReal(result, x);
}

void F_FileWriteString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  if (FILE* f = LegacyStream(kWriting, "File not opened for writing.")) fputs(ArgText(args, 0), f);
}

void F_FileWriteReal(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  if (FILE* f = LegacyStream(kWriting, "File not opened for writing."))
    fputs(FormatFixed(Arg_Real(args, 0), 4, 10).c_str(), f);
}

void F_FileWriteln(RValue& result, CInstance*, CInstance*, int, RValue*) {
  (void)result;
  if (FILE* f = LegacyStream(kWriting, "File not opened for writing.")) fputs("\n", f);
}

}  // namespace

namespace files_detail {

void ResetFileTables() {
  CloseFileTables();
  FileBin_ResetTable();
  FileText_ResetTable();
}

void CloseFileTables() {
  for (BinSlot& s : g_bin) {
    if (s.file != nullptr) LoadSave_FClose(s.file);
    s = BinSlot{};
  }
  // Text files still open are dropped without being written back.
  for (int id = 1; id < kSlots; ++id) {
    TextSlot& s = g_text[id];
    if (s.file != nullptr) {
      s.file->writable = false;
      LoadSave_FClose(s.file);
    }
    s = TextSlot{};
  }
  LegacyClose();
}

void RegisterFileBuiltins() {
  static const BuiltinSpec kFileBuiltins[] = {
      {"file_bin_open", F_FileBinOpen, 2, false},
      {"file_bin_rewrite", F_FileBinRewrite, 1, false},
      {"file_bin_close", F_FileBinClose, 1, false},
      {"file_bin_position", F_FileBinPosition, 1, false},
      {"file_bin_size", F_FileBinSize, 1, false},
      {"file_bin_seek", F_FileBinSeek, 2, false},
      {"file_bin_read_byte", F_FileBinReadByte, 1, false},
      {"file_bin_write_byte", F_FileBinWriteByte, 2, false},
      {"file_text_open_from_string", F_FileTextOpenFromString, 1, false},
      {"file_text_open_read", F_FileTextOpenRead, 1, false},
      {"file_text_open_write", F_FileTextOpenWrite, 1, false},
      {"file_text_open_append", F_FileTextOpenAppend, 1, false},
      {"file_text_close", F_FileTextClose, 1, false},
      {"file_text_read_string", F_FileTextReadString, 1, false},
      {"file_text_read_real", F_FileTextReadReal, 1, false},
      {"file_text_readln", F_FileTextReadln, 1, false},
      {"file_text_eof", F_FileTextEof, 1, false},
      {"file_text_eoln", F_FileTextEoln, 1, false},
      {"file_text_write_string", F_FileTextWriteString, 2, false},
      {"file_text_write_real", F_FileTextWriteReal, 2, false},
      {"file_text_writeln", F_FileTextWriteln, 1, false},
      {"file_open_read", F_FileOpenRead, 1, false},
      {"file_open_write", F_FileOpenWrite, 1, false},
      {"file_open_append", F_FileOpenAppend, 1, false},
      {"file_close", F_FileClose, 0, false},
      {"file_read_string", F_FileReadString, 0, false},
      {"file_read_real", F_FileReadReal, 0, false},
      {"file_readln", F_FileReadln, 0, false},
      {"file_eof", F_FileEof, 0, false},
      {"file_write_string", F_FileWriteString, 1, false},
      {"file_write_real", F_FileWriteReal, 1, false},
      {"file_writeln", F_FileWriteln, 0, false},
  };
  Builtin_RegisterTable(kFileBuiltins);
}

}  // namespace files_detail
