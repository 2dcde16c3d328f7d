// Files replaced whole or not at all. The bytes go to a temporary file beside
// the target (same folder, so the same file system); Commit flushes and syncs
// it, renames it over the target and syncs the folder. Until Commit succeeds
// the target keeps its old content, whatever happens: a full disk, a file-size
// limit or a process killed mid-write leave at most a stray temporary file,
// never a torn or shortened target. A writer dropped without a successful
// Commit removes its temporary file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class AtomicFileWriter {
 public:
  // Opens the temporary file for `path` (an already mapped, absolute path;
  // its folder must exist). Ok() tells whether that worked.
  explicit AtomicFileWriter(const char* path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Ok() const { return stream_ != nullptr && error_.empty(); }
  // The temporary file's stream, for writers that print into it.
  FILE* Stream() { return stream_; }
  bool Write(const void* data, size_t length);
  // Copies the target's current content into the temporary file (appending
  // writers start from it); a missing target copies nothing.
  bool CopyExistingTarget();
  // Replaces the target. False, with the target untouched, on any failure.
  bool Commit();
  // The first failure, as "what: reason" ("" while none).
  const std::string& Error() const { return error_; }

 private:
  void Fail(const char* what, int code);
  void Discard();

  std::string target_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  std::string error_;
};

// One whole block replacing the file at `path`; `error` (optional) gets the
// reason of a failure.
bool AtomicFile_Write(const char* path, const void* data, size_t length, std::string* error = nullptr);
