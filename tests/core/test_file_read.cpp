// Whole files read into memory: every byte as written, at the sizes around
// the reader's blocks, from a pipe that has no size, nothing for a path that
// cannot be opened, and no storage kept beyond the bytes read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/program.h"
#include "support/scratch_dir.h"

namespace {

std::vector<uint8_t> Bytes(size_t size) {
  std::mt19937 random{uint32_t(size)};
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(FileReadAll, EveryByteAsWritten) {
  testing_support::ScratchDir dir;
  for (size_t size :
       {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(196608), size_t(2100000)}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> bytes = Bytes(size);
    Write(dir / "file", bytes);
    const std::optional<std::vector<uint8_t>> read = File_ReadAll(dir / "file");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
    EXPECT_EQ(read->capacity(), read->size());
  }
  EXPECT_FALSE(File_ReadAll(dir / "missing").has_value());
}

TEST(FileReadAll, APipeIsReadToItsEnd) {
  testing_support::ScratchDir dir;
  const std::string path = dir / "pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::vector<uint8_t> bytes = Bytes(300001);
  std::thread writer([&] { Write(path, bytes); });
  const std::optional<std::vector<uint8_t>> read = File_ReadAll(path);
  writer.join();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, bytes);
}

}  // namespace
