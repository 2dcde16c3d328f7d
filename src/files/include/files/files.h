// Files for game code: text, binary and legacy file builtins over the
// whole-file layer, the file system builtins, JSON, CSV grids, HTTP requests,
// archive extraction, asynchronous buffer saves and loads and secure map files.
//
// Every name that game code gives passes through the save-path rules
// (data/save_path.h): writes, deletions and extractions only ever touch the
// per-game save area; reads look there first and then in the game's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports.h"

#include "ds/async.h"

// Resets the file tables and registers the file family's builtins (the INI
// builtins among them), routing INI file access through the save-path rules.
// Also registers the asynchronous buffer and secure map builtins, whose
// families have no registrar of their own here.
void InitFileFunctions();
// Shut-down: writes back and closes the binary files still open, drops the
// text files (not written back), stops the HTTP workers and reaps children.
void File_ShutDown();

// parameter_count / parameter_string read the command line's entries from
// the game settings.

// Creates the folders of a file path (cut at its last "\" or "/"), inside the
// save area only: the folder is mapped by the write rule first.
void File_CreateParentDirectory(const char* path);

// The read-side choice of a name's path: the save area when the file is
// there, else the game's folder when it is there, else (with `fallback`) the
// save-area path. False (empty path) when refused or not found.
bool File_MapReadSide(char* out, size_t capacity, const char* name, bool fallback);

// Attribute bits as file_attributes reports them on Linux: read-only 1 (no write
// permission bit set), hidden 2 (a name starting with "."), directory 16,
// archive 32 (every regular file); system 4 never. 0 when nothing matches.
int32_t File_GetAttributes(const char* path);

// Extracts every entry of the archive at `archivePath` into `folderPath`
// (both already mapped). Entries whose names would leave the folder
// (absolute, "..", links) are skipped with a console line. Returns the number
// of entries in the archive, 0 when it cannot be opened.
int32_t Command_Unzip(const char* archivePath, const char* folderPath);
// The most bytes one archive may write in all (default 1 GiB); extraction
// stops at the entry that passes it, with a message, and keeps none of it.
inline constexpr uint64_t kUnzipDefaultTotalLimit = uint64_t(1) << 30;
void Unzip_SetTotalLimit(uint64_t bytes);

// Starts an asynchronous GET of an "http://" or "https://" URL for another
// module: `complete` runs on the main thread in the asynchronous-request pass
// with the context (URL, HTTP status, the bytes received) and `userData`,
// and returns the event subtype; `cleanup` runs when the context is deleted.
// Transfer failures are logged on the debug console. Returns the request id.
int32_t LoadSave_HttpGet(const char* url, AsyncCompleteFunc complete, AsyncCleanupFunc cleanup, void* userData);
// Starts an HTTP GET whose response is dropped (no event); its request id,
// or -1 for a URL that is not "http://" or "https://".
int32_t LoadSave_HttpGetDropped(const char* url);
