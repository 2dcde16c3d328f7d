// Where files named by game code live. Every such name passes through one of
// two rules before the file system sees it: the write rule maps it into the
// per-game save area, the read rule into the game's folder (or, for a file
// that is already there, the save area). A name that would land anywhere else
// gives an empty path, unless the user picked that file in a file dialog
// (the whitelists).
//
// Paths are UTF-8 with "/" separators. Names are made absolute against the
// current directory and ".." is resolved in the text, as the user would read
// it; the result must then lie inside its place (a place's text followed by
// "/" or the end, so "/x/game2" is not inside "/x/game"), and no existing
// link below the place may lead outside it. Mapping a mapped path again gives
// the same path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The places the rules compare against, set at start-up (tests set them
// directly). Directory texts carry no trailing "/".
struct SavePathPlaces {
  std::string gameDirectory;
  std::string saveArea;
  // Optional: the runner's working directory and that of a parent runner game.
  std::string workingDirectory;
  std::string parentWorkingDirectory;
  // Empty: the process's current directory, read at each call.
  std::string currentDirectory;
};
SavePathPlaces& LoadSave_Places();

// The save area of a game: $XDG_DATA_HOME/<name> (an absolute XDG_DATA_HOME
// only), else ~/.local/share/<name>. Empty when the name is not one plain
// folder name (empty, ".", "..", containing "/" or control characters, or
// longer than 255 bytes) or no home is known.
std::string LoadSave_SaveAreaFor(const char* gameName);

// Lists of paths the rules accept outside their places: files the user chose
// in file dialogs (exact entries: that path alone) and folders granted whole
// (prefix entries: the folder and everything below it). Paths compare
// without regard to letter case.
enum FileWhitelistKind { FileSaveWhitelist, FileBundleWhitelist };
enum class FileWhitelistEntry { Exact, Prefix };
void FileWhitelist_Add(FileWhitelistKind list, const char* path, FileWhitelistEntry kind);
bool FileWhitelist_Contains(FileWhitelistKind list, const char* path);
void FileWhitelist_Clear(FileWhitelistKind list);

// The rules: write the mapped path into `result` (capacity bytes with the
// terminator). A refused name, or a result that does not fit, gives an empty
// text and false.
bool LoadSave_MapSavePath(char* result, size_t capacity, const char* name);
bool LoadSave_MapBundlePath(char* result, size_t capacity, const char* name);

// Whole files under an already mapped path. ReadFile gives a new managed-heap
// block (1 byte for an empty file) or null; a short read is a failure.
uint8_t* LoadSave_ReadFile(const char* path, size_t* outSize);
bool LoadSave_FileExists(const char* path);
FILE* LoadSave_OpenFile(const char* path, const char* mode);

// The same, mapping the name first by the write (save) or read (bundle) rule.
uint8_t* LoadSave_ReadSaveFile(const char* name, size_t* outSize);
uint8_t* LoadSave_ReadBundleFile(const char* name, size_t* outSize);
bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// The save area's copy of a file when there is one, else the game's own.
uint8_t* LoadSave_ReadSaveOrBundleFile(const char* name, size_t* outSize);
// Creates the missing folders, then replaces the file with the bytes, whole or
// not at all (data/atomic_file.h): a failure is reported as a non-fatal error
// and leaves the previous file as it was.
bool LoadSave_WriteSaveFile(const char* name, const void* data, size_t length);
// Creates the missing folders above an absolute path.
bool LoadSave_CreateFoldersOf(const char* path);
// The report of every failed write into the save area.
void LoadSave_ReportWriteFailure(const char* path, const std::string& reason);
bool LoadSave_DeleteFile(const char* name);
void LoadSave_Startup();
