// Whole-or-nothing file replacement through a synced temporary file.
#include "data/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ".<name>.<pid>-<n>.tmp" in the target's folder; a long name is shortened so
// the temporary name stays within the 255 bytes a folder entry may hold.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 200) name.resize(200);
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const char* path) : target_(path ? path : "") {
  if (target_.empty() || target_.back() == '/') {
    Fail("open", EINVAL);
    return;
  }
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary_ = TemporaryNameFor(target_);
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int code = errno;
    temporary_.clear();
    Fail("open", code);
    return;
  }
  // A replaced file keeps its permissions.
  struct stat st;
  if (stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    const int code = errno;
    close(fd);
    Fail("open", code);
  }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Fail(const char* what, int code) {
  if (error_.empty()) error_ = std::string(what) + ": " + strerror(code);
}

void AtomicFileWriter::Discard() {
  if (stream_ != nullptr) fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool AtomicFileWriter::Write(const void* data, size_t length) {
  if (!Ok()) return false;
  if (length == 0) return true;
  if (data == nullptr || fwrite(data, 1, length, stream_) != length) Fail("write", data ? errno : EINVAL);
  return Ok();
}

bool AtomicFileWriter::CopyExistingTarget() {
  if (!Ok()) return false;
  FILE* in = fopen(target_.c_str(), "rb");
  if (in == nullptr) return errno == ENOENT || (Fail("read", errno), false);
  char chunk[1 << 16];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, in)) > 0)
    if (!Write(chunk, n)) break;
  if (ferror(in)) Fail("read", EIO);
  fclose(in);
  return Ok();
}

bool AtomicFileWriter::Commit() {
  if (!Ok()) {
    Discard();
    return false;
  }
  // Every byte on the disk before the name changes: otherwise a crash after
  // the rename could leave an empty or partial file under the target's name.
  errno = 0;
  if (fflush(stream_) != 0 || ferror(stream_)) Fail("write", errno ? errno : EIO);
  if (Ok() && fsync(fileno(stream_)) != 0) Fail("sync", errno);
  FILE* stream = stream_;
  stream_ = nullptr;
  if (fclose(stream) != 0) Fail("write", errno);
  if (error_.empty() && rename(temporary_.c_str(), target_.c_str()) != 0) Fail("rename", errno);
  if (!error_.empty()) {
    Discard();
    return false;
  }
  temporary_.clear();
  // The rename itself lasts once the folder is synced.
  const int folder = open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool AtomicFile_Write(const char* path, const void* data, size_t length, std::string* error) {
  AtomicFileWriter writer(path);
  const bool ok = writer.Write(data, length) && writer.Commit();
  if (!ok && error != nullptr) *error = writer.Error();
  return ok;
}
