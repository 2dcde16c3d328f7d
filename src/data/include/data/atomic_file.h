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
#include <utility>
#include <vector>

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
  // The first half of Commit without its sync: the bytes are written and the
  // temporary file closed, but the target is not replaced. On success the
  // temporary file's name is handed over (the writer no longer removes it);
  // on failure the writer has removed it and returns false.
  bool Seal(std::string* temporary);
  // The first failure, as "what: reason" ("" while none).
  const std::string& Error() const { return error_; }

 private:
  void Fail(const char* what, int code);
  void Discard();
  // Flushes (and with `sync` syncs) and closes the temporary file; on failure
  // it is removed.
  bool Close(bool sync);

  std::string target_;
  std::string temporary_;
  FILE* stream_ = nullptr;
  std::string error_;
};

// Many files replaced together, each whole or not at all, with one sync of
// the file system for all of them instead of two for each: a thousand small
// files cost two syncs. A target is replaced only by Finish; a batch dropped
// unfinished removes its temporary files and leaves every target as it was.
class AtomicFileBatch {
 public:
  AtomicFileBatch() = default;
  ~AtomicFileBatch();
  AtomicFileBatch(const AtomicFileBatch&) = delete;
  AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

  // Takes the writer's file into the batch (see Seal); false, with the
  // target untouched, when writing it failed.
  bool Add(AtomicFileWriter& writer, const char* target);
  // Syncs, replaces every target in the order added and syncs again.
  // Returns how many targets were replaced; `failed` gets each one that was
  // not, with its reason.
  size_t Finish(std::vector<std::pair<std::string, std::string>>* failed = nullptr);

 private:
  struct Pending {
    std::string temporary, target;
  };
  std::vector<Pending> pending_;
};

// Removes, below `folder`, the temporary files of writers whose process is
// gone (killed during a write or before a batch finished): files named as
// this writer names them whose process id names no running process, or this
// one. Symbolic links are neither followed nor removed. Returns how many
// were removed.
size_t AtomicFile_RemoveStale(const std::string& folder);

// One whole block replacing the file at `path`; `error` (optional) gets the
// reason of a failure.
bool AtomicFile_Write(const char* path, const void* data, size_t length, std::string* error = nullptr);
