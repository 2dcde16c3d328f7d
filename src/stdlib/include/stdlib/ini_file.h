// INI files: text parsed into sections of key/value pairs, looked up, changed
// and written back whole. Start-up reads "options.ini" through IniFile; the
// INI builtins work on one open file at a time.
//
// Sections and keys are singly linked lists; every addition goes to the front,
// so lookups find the latest addition first and a file written back lists its
// sections (and the keys in each) in the reverse order of the text read.
// Names compare exactly (case matters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct IniKey {
  IniKey* next = nullptr;
  std::string name;
  std::string value;
};

struct IniSection {
  IniSection* next = nullptr;
  IniKey* firstKey = nullptr;
  std::string name;
};

class IniFile {
 public:
  // Binds the INI to a file name; with `load` the file is read and parsed at
  // once (a file that cannot be read gives an empty INI).
  explicit IniFile(const char* fileName, bool load = true);
  IniFile() = default;
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Back to an empty INI without a name.
  void Clear();
  // Parses a copy of `text` into the sections already held.
  void OpenText(const char* text);

  IniSection* FindSection(const char* name) const;
  // The key's entry, null when the section or the key is missing.
  IniKey* FindKey(const char* section, const char* key) const;
  const char* ReadString(const char* section, const char* key, const char* defaultText) const;
  // The decimal integer at the start of the value (0 when it holds none).
  int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) const;

  // Sets a value, creating the key and its section when missing. Section
  // "SYSTEM_COMMAND" is a command channel: key "INI_FILE_FLUSH" with value
  // "NOW" writes the file at once; nothing is stored under it.
  //
  // False when a name is missing, and for names and values the written form
  // could not give back: a value holding CR or LF or both quote characters, a
  // section name holding "]", CR or LF, a key name holding "=", CR or LF,
  // starting with "[", or starting or ending with a blank, "#" or ";". Nothing
  // is stored then.
  bool SetValue(const char* section, const char* key, const char* value);
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);

  // The whole INI as text; saved under its file name when changed and named.
  std::string Write();

  const std::string& FileName() const { return fileName_; }
  bool HasFileName() const { return hasFileName_; }
  bool Changed() const { return changed_; }
  IniSection* FirstSection() const { return firstSection_; }

 private:
  void Parse(const char* text, size_t length);
  IniSection* AddSection(std::string name);

  std::string fileName_;
  bool hasFileName_ = false;
  IniSection* firstSection_ = nullptr;
  bool changed_ = false;
};

// Where INI files are read and written. The defaults use the name as a path
// (writing creates its parent folders); the save-area layer installs its own.
struct IniFileAccess {
  // Fills `out` with the whole file; false when it cannot be read.
  bool (*read)(const char* name, std::string* out) = nullptr;
  // Writes the whole file; false on failure.
  bool (*write)(const char* name, const std::string& text) = nullptr;
};
// Members left null restore the defaults.
void IniFile_SetFileAccess(const IniFileAccess& access);

// Registers the INI builtins (ini_open ... ini_section_delete) in their fixed
// order; the file builtins' registrar calls it.
void Ini_RegisterFunctions();
// The INI the builtins have open (null when none).
IniFile* Ini_Current();
