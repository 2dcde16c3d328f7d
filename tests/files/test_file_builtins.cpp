// Text, binary and legacy file builtins over the save area.
#include "files_test_util.h"

namespace {

using FileBuiltins = FilesTest;

TEST_F(FileBuiltins, TextRoundTrip) {
  const int id = int(Call("file_text_open_write", {S("notes/a.txt")}).Real());
  ASSERT_GE(id, 1);
  Call("file_text_write_string", {R(id), S("first line")});
  Call("file_text_writeln", {R(id)});
  Call("file_text_write_real", {R(id), R(3.5)});
  Call("file_text_writeln", {R(id)});
  Call("file_text_write_string", {R(id), S("a\nb")});
  Call("file_text_close", {R(id)});
  EXPECT_EQ(ReadAll(save_ / "notes/a.txt"), "first line\r\n3.5 \r\na\r\nb");

  const int r = int(Call("file_text_open_read", {S("notes/a.txt")}).Real());
  ASSERT_GE(r, 1);
  EXPECT_EQ(Call("file_text_read_string", {R(r)}).Text(), "first line");
  EXPECT_EQ(Call("file_text_eoln", {R(r)}).Real(), 1);
  EXPECT_EQ(Call("file_text_readln", {R(r)}).Text(), "\r\n");
  EXPECT_EQ(Call("file_text_read_real", {R(r)}).Real(), 3.5);
  EXPECT_EQ(Call("file_text_readln", {R(r)}).Text(), " \r\n");
  EXPECT_EQ(Call("file_text_read_string", {R(r)}).Text(), "a");
  Call("file_text_readln", {R(r)});
  EXPECT_EQ(Call("file_text_readln", {R(r)}).Text(), "b");
  EXPECT_EQ(Call("file_text_readln", {R(r)}).Text(), "");
  EXPECT_EQ(Call("file_text_eof", {R(r)}).Real(), 1);
  Call("file_text_close", {R(r)});
}

TEST_F(FileBuiltins, TextMisuseAndSpecialOpens) {
  EXPECT_EQ(Call("file_text_open_read", {S("nowhere.txt")}).Real(), -1);
  Call("file_text_read_string", {R(5)});
  EXPECT_EQ(ErrorCapture::LastReport().find("File is not opened for reading.") != std::string::npos, true);
  Call("file_text_write_string", {R(5), S("x")});
  EXPECT_NE(ErrorCapture::LastReport().find("File not opened for writing."), std::string::npos);

  const int s = int(Call("file_text_open_from_string", {S("\xEF\xBB\xBFhi\nthere")}).Real());
  ASSERT_GE(s, 1);
  EXPECT_EQ(Call("file_text_read_string", {R(s)}).Text(), "\xEF\xBB\xBFhi");
  Call("file_text_close", {R(s)});
  EXPECT_EQ(Call("file_text_open_from_string", {R(3)}).Real(), -1);

  // Append to a file found only in the game's folder: the save area gets a copy.
  WriteAll(game_ / "log.txt", "old\r\n");
  const int a = int(Call("file_text_open_append", {S("log.txt")}).Real());
  Call("file_text_write_string", {R(a), S("new")});
  Call("file_text_close", {R(a)});
  EXPECT_EQ(ReadAll(save_ / "log.txt"), "old\r\nnew");
  EXPECT_EQ(ReadAll(game_ / "log.txt"), "old\r\n");
}

TEST_F(FileBuiltins, BinaryRoundTrip) {
  const int w = int(Call("file_bin_open", {S("bin/data.bin"), R(1)}).Real());
  ASSERT_GE(w, 1);
  for (int b : {0, 1, 255, 256 + 7, -1}) Call("file_bin_write_byte", {R(w), R(b)});
  EXPECT_EQ(Call("file_bin_size", {R(w)}).Real(), 5);
  Call("file_bin_close", {R(w)});
  EXPECT_EQ(ReadAll(save_ / "bin/data.bin"), std::string("\x00\x01\xFF\x07\xFF", 5));

  const int r = int(Call("file_bin_open", {S("bin/data.bin"), R(0)}).Real());
  Call("file_bin_seek", {R(r), R(2)});
  EXPECT_EQ(Call("file_bin_size", {R(r)}).Real(), 5);
  EXPECT_EQ(Call("file_bin_position", {R(r)}).Real(), 2);
  EXPECT_EQ(Call("file_bin_read_byte", {R(r)}).Real(), 255);
  Call("file_bin_seek", {R(r), R(5)});
  EXPECT_EQ(Call("file_bin_read_byte", {R(r)}).Real(), 0);
  EXPECT_NE(ErrorCapture::LastReport().find("Error reading byte."), std::string::npos);
  Call("file_bin_close", {R(r)});

  // Read-write keeps the content; rewrite empties it.
  const int rw = int(Call("file_bin_open", {S("bin/data.bin"), R(2)}).Real());
  Call("file_bin_seek", {R(rw), R(5)});
  Call("file_bin_write_byte", {R(rw), R(65)});
  Call("file_bin_close", {R(rw)});
  EXPECT_EQ(ReadAll(save_ / "bin/data.bin").size(), 6u);
  const int rr = int(Call("file_bin_open", {S("bin/data.bin"), R(2)}).Real());
  Call("file_bin_rewrite", {R(rr)});
  Call("file_bin_write_byte", {R(rr), R(66)});
  Call("file_bin_close", {R(rr)});
  EXPECT_EQ(ReadAll(save_ / "bin/data.bin"), "B");
}

TEST_F(FileBuiltins, BinarySlotLimitsAndBadIds) {
  std::vector<int> ids;
  for (int i = 0; i < 31; ++i) ids.push_back(int(Call("file_bin_open", {S("f" + std::to_string(i)), R(1)}).Real()));
  EXPECT_EQ(ids.front(), 1);
  EXPECT_EQ(ids.back(), 31);
  EXPECT_EQ(Call("file_bin_open", {S("f31"), R(1)}).Real(), -1);
  EXPECT_NE(ErrorCapture::LastReport().find("Cannot open another file (maximum exceeded)."), std::string::npos);
  for (int id : ids) Call("file_bin_close", {R(id)});
  for (int bad : {0, 32}) {
    Call("file_bin_position", {R(bad)});
    EXPECT_NE(ErrorCapture::LastReport().find("File is not opened."), std::string::npos);
  }
  // Mode 1 on an existing file, closed at once, leaves it empty.
  WriteAll(save_ / "full.bin", "content");
  Call("file_bin_close", {Call("file_bin_open", {S("full.bin"), R(1)})});
  EXPECT_EQ(ReadAll(save_ / "full.bin"), "");
}

TEST_F(FileBuiltins, LegacyFileStaysInTheSaveArea) {
  Call("file_open_write", {S("legacy.txt")});
  Call("file_write_string", {S("abc")});
  Call("file_write_real", {R(3.5)});
  Call("file_writeln");
  Call("file_write_string", {S("2.5 tail")});
  Call("file_close");
  EXPECT_EQ(ReadAll(save_ / "legacy.txt"), "abc    3.5000\n2.5 tail");

  Call("file_open_read", {S("legacy.txt")});
  EXPECT_EQ(Call("file_eof").Real(), 0);
  EXPECT_EQ(Call("file_read_string").Text(), "abc    3.5000");
  EXPECT_EQ(Call("file_read_real").Real(), 2.5);
  EXPECT_EQ(Call("file_readln").Text(), " tail");
  EXPECT_EQ(Call("file_eof").Real(), 1);
  Call("file_close");

  for (const char* escape : {"../legacy_out.txt", "/tmp/vesk_legacy_escape.txt"}) {
    Call("file_open_write", {S(escape)});
    Call("file_write_string", {S("x")});
    Call("file_close");
  }
  EXPECT_FALSE(fs::exists("/tmp/vesk_legacy_escape.txt"));
  EXPECT_TRUE(FilesOutsideSave().empty());

  Call("file_open_write", {S("")});
  EXPECT_NE(ErrorCapture::LastReport().find("Error opening file for writing."), std::string::npos);
}

}  // namespace
