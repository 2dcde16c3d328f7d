#include "platform/env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>


namespace {

TEST(EnvTest, MissingVariableIsNull) {
  ::unsetenv("VESK_TEST_SURELY_UNSET");
  EXPECT_FALSE(Platform_GetEnv("VESK_TEST_SURELY_UNSET"));
  EXPECT_FALSE(Platform_GetEnv(nullptr));
}

TEST(EnvTest, ValueIsACopyAndEmptyIsNotMissing) {
  ::setenv("VESK_TEST_VALUE", "gr\xc3\xbc\xc3\x9f dich", 1);
  std::optional<std::string> value = Platform_GetEnv("VESK_TEST_VALUE");
  ::setenv("VESK_TEST_VALUE", "changed", 1);
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "gr\xc3\xbc\xc3\x9f dich");

  ::setenv("VESK_TEST_VALUE", "", 1);
  value = Platform_GetEnv("VESK_TEST_VALUE");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "");
  ::unsetenv("VESK_TEST_VALUE");
}

TEST(HashNewlinesTest, FirstGenerationRewritesHashes) {
  struct Case {
    std::string in;
    std::string out;
    int32_t count;
  };
  const Case cases[] = {
      {"A#B\\#C", "A\rB#C", 5},
      {"", "", 0},
      {"##", "\r\r", 2},
      {"\\\\#", "\\#", 2},  // only the backslash next to the hash goes
      {"\\#\\#", "##", 2},
      {"\\##", "#\r", 2},                                      // a literal hash does not escape the next one
      {"\xc3\xa9#\xe2\x82\xac", "\xc3\xa9\r\xe2\x82\xac", 3},  // UTF-8 kept whole
      {"\xf0\x9f\x98\x80#", "\xf0\x9f\x98\x80\r", 2},
      {"\xff#", "\xff\r", 2},  // a stray byte stays and counts once
      {"\xc3#", "\xc3\r", 2},  // a cut sequence does not swallow the hash
      {"a\\b", "a\\b", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string buffer = c.in;
    EXPECT_EQ(Text_ConvertHashNewlines(buffer.data(), false), c.count);
    EXPECT_EQ(std::string(buffer.c_str()), c.out);
  }
}

TEST(HashNewlinesTest, SecondGenerationLeavesTextAndCountsCharacters) {
  std::string text = "\xc3\xa9#\\#x";
  EXPECT_EQ(Text_ConvertHashNewlines(text.data(), true), 5);
  EXPECT_EQ(text, "\xc3\xa9#\\#x");
  EXPECT_EQ(Text_ConvertHashNewlines(nullptr, false), 0);
  EXPECT_EQ(Text_ConvertHashNewlines(nullptr, true), 0);
}

TEST(HashNewlinesTest, VertexDataNeedsNoConversion) { EXPECT_FALSE(Platform_VertexDataNeedsConversion()); }

}  // namespace
