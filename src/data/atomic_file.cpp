// Whole-or-nothing file replacement through a synced temporary file.
#include "data/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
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

// The process id in a name TemporaryNameFor made, or -1 for another name.
pid_t WriterOf(const std::string& name) {
  constexpr const char kSuffix[] = ".tmp";
  const size_t suffix = sizeof kSuffix - 1;
  if (name.size() < 1 + 1 + suffix || name[0] != '.' || name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return -1;
  const size_t dot = name.rfind('.', name.size() - suffix - 1);
  if (dot == std::string::npos || dot < 2) return -1;
  const std::string stamp = name.substr(dot + 1, name.size() - suffix - dot - 1);  // "<pid>-<n>"
  const size_t dash = stamp.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == stamp.size()) return -1;
  if (stamp.find_first_not_of("0123456789-") != std::string::npos || stamp.find('-', dash + 1) != std::string::npos)
    return -1;
  if (dash > 9) return -1;  // no process id has more digits
  return pid_t(std::stol(stamp.substr(0, dash)));
}

bool ProcessGone(pid_t pid) { return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH); }

}  // namespace

size_t AtomicFile_RemoveStale(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  size_t removed = 0;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const pid_t pid = WriterOf(it->path().filename().string());
    if (pid <= 0 || !ProcessGone(pid)) continue;
    if (unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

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

bool AtomicFileWriter::Close(bool sync) {
  if (!Ok()) {
    Discard();
    return false;
  }
  errno = 0;
  if (fflush(stream_) != 0 || ferror(stream_)) Fail("write", errno ? errno : EIO);
  if (Ok() && sync && fsync(fileno(stream_)) != 0) Fail("sync", errno);
  FILE* stream = stream_;
  stream_ = nullptr;
  if (fclose(stream) != 0) Fail("write", errno);
  if (!error_.empty()) {
    Discard();
    return false;
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  // Every byte on the disk before the name changes: otherwise a crash after
  // the rename could leave an empty or partial file under the target's name.
  if (!Close(true)) return false;
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail("rename", errno);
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

bool AtomicFileWriter::Seal(std::string* temporary) {
  if (!Close(false)) return false;
  *temporary = temporary_;
  temporary_.clear();
  return true;
}

// ---------------------------------------------------------------------------
// Batches

namespace {

// One sync of each file system the files lie on.
void SyncFileSystemsOf(const std::vector<std::string>& folders) {
  std::vector<dev_t> synced;
  for (const std::string& folder : folders) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) continue;
    bool done = false;
    for (dev_t device : synced) done = done || device == st.st_dev;
    if (done) continue;
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    syncfs(fd);
    close(fd);
    synced.push_back(st.st_dev);
  }
}

}  // namespace

AtomicFileBatch::~AtomicFileBatch() {
  for (const Pending& p : pending_) unlink(p.temporary.c_str());
}

bool AtomicFileBatch::Add(AtomicFileWriter& writer, const char* target) {
  Pending p;
  if (!writer.Seal(&p.temporary)) return false;
  p.target = target;
  pending_.push_back(std::move(p));
  return true;
}

size_t AtomicFileBatch::Finish(std::vector<std::pair<std::string, std::string>>* failed) {
  std::vector<std::string> folders;
  for (const Pending& p : pending_) {
    std::string folder = FolderOf(p.target);
    if (folders.empty() || folders.back() != folder) folders.push_back(std::move(folder));
  }
  // Every byte on the disk before any name changes, and every rename on it
  // before the batch reports success.
  SyncFileSystemsOf(folders);
  size_t replaced = 0;
  for (const Pending& p : pending_) {
    if (rename(p.temporary.c_str(), p.target.c_str()) == 0) {
      ++replaced;
      continue;
    }
    const int code = errno;
    unlink(p.temporary.c_str());
    if (failed != nullptr) failed->emplace_back(p.target, std::string("rename: ") + strerror(code));
  }
  pending_.clear();
  SyncFileSystemsOf(folders);
  return replaced;
}

bool AtomicFile_Write(const char* path, const void* data, size_t length, std::string* error) {
  AtomicFileWriter writer(path);
  const bool ok = writer.Write(data, length) && writer.Commit();
  if (!ok && error != nullptr) *error = writer.Error();
  return ok;
}
