// A loaded game file's bytes handed out to holders that may outlive it: the
// same memory as the file's own reads, alive as long as a holder keeps it,
// and checked against the file's size as every read is.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/program.h"

namespace {

TEST(Container, SharedBytesAreTheFilesOwnAndOutliveIt) {
  std::shared_ptr<const uint8_t> part;
  const uint8_t* inFile = nullptr;
  {
    std::optional<Container> file(std::in_place, std::vector<uint8_t>{'F', 'O', 'R', 'M', 4, 0, 0, 0, 1, 2, 3, 4});
    part = file->Share(8, 4);
    inFile = file->Bytes(8, 4);
    EXPECT_EQ(part.get(), inFile) << "a view of the file, not a copy";
    const Container copy = *file;
    EXPECT_EQ(copy.Base(), file->Base()) << "copies share the file too";
    EXPECT_THROW(file->Share(9, 4), ContainerError);
    EXPECT_THROW(file->Share(13, 0), ContainerError);
  }
  // The container and its copy are gone; the part still reads the file.
  EXPECT_EQ(std::vector<uint8_t>(part.get(), part.get() + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  const Container empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Base(), nullptr);
  EXPECT_THROW(empty.Share(0, 1), ContainerError);
}

}  // namespace
