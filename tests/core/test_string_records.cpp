// String records: a text searched for its end and copied in one pass, a
// text left where it lies in a block shared with others, and the length a
// record may hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"
#include "core/operators.h"
#include "support/error_capture.h"

namespace {

// `length` bytes of words (no zero among them).
std::string Words(size_t length) {
  std::string text(length, 'w');
  for (size_t i = 5; i < length; i += 6) text[i] = ' ';
  return text;
}

TEST(StringRecords, ABoundedTextIsItsBytesUpToItsFirstZero) {
  // Short texts (copied by words that overlap), around the piece the search
  // copies at a time (16 KiB) and well past it.
  struct Case {
    size_t length;  // the text's
    size_t after;   // bytes after its zero, within the bound
  };
  // clang-format off
  const Case cases[] = {{0, 0},     {0, 9},     {1, 0},         {2, 3},           {3, 0},
                        {4, 1},     {5, 10},    {6, 0},         {7, 9},           {8, 0},
                        {11, 2},    {15, 0},    {16, 5},        {23, 1},          {16383, 0},
                        {16384, 0}, {16384, 1}, {16385, 3},     {32768, 16384},   {200000, 300000},
                        {(1 << 20) + 7, 5},     {(9 << 20) + 1, 100}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " + " + std::to_string(c.after));
    const std::string bytes = Words(c.length) + '\0' + Words(c.after);
    size_t length = 99;
    StringRef* record = StringRef_CreateBounded(bytes.data(), bytes.size(), &length);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(record->length, int32_t(c.length));
    EXPECT_EQ(record->refCount, 1);
    EXPECT_EQ(record->text, reinterpret_cast<char*>(record + 1));
    EXPECT_EQ(std::string(record->text), bytes.substr(0, c.length));
    StringRef_Release(record);
  }
}

TEST(StringRecords, ABoundedTextWithoutAZeroMakesNothing) {
  for (const size_t most : {size_t(0), size_t(1), size_t(16384), size_t(16385), size_t(100000)}) {
    SCOPED_TRACE(most);
    const std::string bytes = Words(most) + '\0';  // its zero lies past the bound
    const uint64_t before = MemoryManager_BytesInUse();
    size_t length = 99;
    EXPECT_EQ(StringRef_CreateBounded(bytes.data(), most, &length), nullptr);
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(MemoryManager_BytesInUse(), before);
  }
}

TEST(StringRecords, ALongBoundedTextHoldsItsOwnBytesNotTheBound) {
  std::string bytes = Words(8 << 20);
  bytes[100000] = '\0';
  const uint64_t before = MemoryManager_BytesInUse();
  size_t length = 0;
  StringRef* record = StringRef_CreateBounded(bytes.data(), bytes.size(), &length);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(length, 100000u);
  EXPECT_LE(MemoryManager_BytesInUse() - before, sizeof(StringRef) + 100001);
  StringRef_Release(record);
  EXPECT_EQ(MemoryManager_BytesInUse(), before);
}

// A record over a shared block reads the text where it lies, and keeps the
// block after its first holder lets go; the last record to go frees it.
TEST(StringRecords, ARecordOverSharedBytesHoldsThemUntilItGoes) {
  const uint64_t before = MemoryManager_BytesInUse();
  const std::string words = Words(1 << 20);
  auto* block = static_cast<char*>(MEM_ALLOC(words.size() + 8));
  std::memcpy(block + 7, words.c_str(), words.size() + 1);
  SharedBytes* shared = SharedBytes_Create(block);
  StringRef* whole = StringRef_CreateOver(block + 7, words.size(), shared, false);
  StringRef* tail = StringRef_CreateOver(block + 107, words.size() - 100, shared, false);
  EXPECT_EQ(SharedBytes_Holders(shared), 3);
  SharedBytes_Release(shared);  // the block's first holder (a buffer) lets go
  EXPECT_EQ(whole->text, block + 7);
  EXPECT_EQ(whole->length, int32_t(words.size()));
  EXPECT_EQ(whole->refCount, 1);
  StringRef_Release(whole);
  EXPECT_EQ(std::string(tail->text, size_t(tail->length)), words.substr(100));
  EXPECT_GT(MemoryManager_BytesInUse(), before + words.size());
  StringRef_Release(tail);
  EXPECT_EQ(MemoryManager_BytesInUse(), before);
}

// A text's byte count is strlen's however its record was made: taken from
// the record where the record was made by searching for the text's end,
// counted where its maker filled it (a zero may come before its length) or
// the text is not the record's own.
TEST(StringRecords, ATextsByteCountIsWhereItsFirstZeroLies) {
  const std::string words = Words(100000);
  auto* block = static_cast<char*>(MEM_ALLOC(words.size() + 1));
  std::memcpy(block, words.c_str(), words.size() + 1);
  SharedBytes* shared = SharedBytes_Create(block);
  size_t length = 0;
  StringRef* filled = StringRef_Allocate(20);
  std::memcpy(filled->text, "twelve bytes\0 and more", 21);
  struct Case {
    const char* what;
    StringRef* record;
    const char* text;  // the text asked about
  };
  const Case cases[] = {
      {"copied", StringRef::Create("copied text"), nullptr},
      {"searched", StringRef_CreateBounded(words.c_str(), words.size() + 1, &length), nullptr},
      {"shared", StringRef_CreateOver(block, words.size(), shared, false), nullptr},
      {"filled with a zero inside", filled, nullptr},
      {"not the record's text", StringRef::Create("a record"), "another text"},
      {"of no record", nullptr, "no record's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* text = c.text != nullptr ? c.text : c.record->text;
    EXPECT_EQ(StringRef_Bytes(c.record, text), std::strlen(text));
    if (c.record != nullptr) StringRef_Release(c.record);
  }
  SharedBytes_Release(shared);
}

// Its only holder takes the block back as it is, and owns it again.
TEST(StringRecords, TheOnlyHolderTakesTheBlockBack) {
  const uint64_t before = MemoryManager_BytesInUse();
  void* block = MEM_ALLOC(1 << 20);
  SharedBytes* shared = SharedBytes_Create(block);
  EXPECT_EQ(SharedBytes_Block(shared), block);
  EXPECT_EQ(SharedBytes_TakeBack(shared), block);
  MEM_FREE(block);
  EXPECT_EQ(MemoryManager_BytesInUse(), before);
}

TEST(StringRecords, ALengthPastWhatARecordCountsIsRefusedAndNothingIsMade) {
  ErrorCapture capture;
  // Cut to 32 bits, the second would have made a record of 5 bytes.
  for (const size_t length : {kStringMostBytes + 1, (size_t(4) << 30) + 5}) {
    SCOPED_TRACE(length);
    const uint64_t before = MemoryManager_BytesInUse();
    const std::string report = ErrorCapture::ExpectFatal([&] { StringRef_Allocate(length); });
    EXPECT_NE(report.find("longer than the 2147483647 bytes a string may hold"), std::string::npos) << report;
    EXPECT_EQ(MemoryManager_BytesInUse(), before);
  }
}

// Texts made of one-byte texts are known to be one-byte too: a join of two
// such, and a text made once to be read many times. A text with a byte of
// 0x80 or more is never marked, nor is a join with one.
bool OneByte(const StringRef* record) { return record != nullptr && StringRef_IsOneByteText(record, record->text); }

StringRef* Received(const char* text) {
  size_t length = 0;
  return StringRef_CreateBounded(text, std::strlen(text) + 1, &length);
}

TEST(StringRecords, AJoinOfOneByteTextsIsOneByte) {
  StringRef* noText = StringRef::Create(nullptr);
  struct Side {
    const char* what;
    StringRef* record;
  };
  const Side sides[] = {
      {"received", Received("abc ")},
      {"received, accented", Received("caf\xC3\xA9")},
      {"copied", StringRef::Create("abc ")},
      {"received, empty", Received("")},
      {"copied, empty", StringRef::Create("")},
      {"no text", noText},
      {"no record", nullptr},
  };
  for (const Side& left : sides) {
    for (const Side& right : sides) {
      SCOPED_TRACE(std::string(left.what) + " + " + right.what);
      const std::string x = left.record != nullptr && left.record->text != nullptr ? left.record->text : "";
      const std::string y = right.record != nullptr && right.record->text != nullptr ? right.record->text : "";
      // Marked exactly when each side is empty or marked.
      const bool expected = (x.empty() || OneByte(left.record)) && (y.empty() || OneByte(right.record));
      StringRef* joined = StringRef_Join(left.record, right.record);
      EXPECT_EQ(std::string(joined->text), x + y);
      EXPECT_EQ(StringRef_Bytes(joined, joined->text), x.size() + y.size());
      EXPECT_EQ(OneByte(joined), expected);
      StringRef_Release(joined);
    }
  }
  for (const Side& side : sides) StringRef_ReleaseNull(side.record);
}

TEST(StringRecords, AJoinByThePlusOperatorIsOneByteWhenBothSidesAre) {
  RValue a = RValue_MakeUndefined(), b = RValue_MakeUndefined(), accented = RValue_MakeUndefined();
  a.kind = b.kind = accented.kind = VALUE_STRING;
  a.str = Received("left ");
  b.str = Received("right");
  accented.str = Received("\xC3\xA9");
  RValue_AddAssign(&a, &b);
  EXPECT_STREQ(a.str->text, "left right");
  EXPECT_TRUE(OneByte(a.str));
  RValue_AddAssign(&a, &a);
  EXPECT_STREQ(a.str->text, "left rightleft right");
  EXPECT_TRUE(OneByte(a.str));
  RValue_AddAssign(&a, &accented);
  EXPECT_STREQ(a.str->text, "left rightleft right\xC3\xA9");
  EXPECT_FALSE(OneByte(a.str));
  for (RValue* v : {&a, &b, &accented}) RValue_FreeToUndefined(v);
}

TEST(StringRecords, ConstantTextsAreMarkedWhenOneByte) {
  for (const auto& [text, oneByte] : std::vector<std::pair<const char*, bool>>{
           {"a constant", true}, {"", true}, {"\x7F~", true}, {"caf\xC3\xA9", false}, {"\x80", false}}) {
    SCOPED_TRACE(text);
    RValue v = RValue_MakeUndefined();
    RValue_CreateConstantString(&v, text);
    EXPECT_STREQ(v.str->text, text);
    EXPECT_EQ(StringRef_Bytes(v.str, v.str->text), std::strlen(text));
    EXPECT_EQ(OneByte(v.str), oneByte);
    RValue_FreeToUndefined(&v);
    EXPECT_EQ(OneByte(RValue_SharedText(text)->str), oneByte);
  }
}

}  // namespace
