// The miscellaneous builtins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "stdlib/builtins_misc.h"
#include "stdlib_test_util.h"

namespace {

std::vector<std::string> g_lines;

class ShowDebugMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool once = [] {
      Function_Misc_InitDebug();
      return true;
    }();
    (void)once;
    g_lines.clear();
    saved_ = Console_Settings();
    Console_Settings().headless = true;
    Console_Settings().outputFile.clear();
    Console_Settings().remoteSink = [](const char* text) { g_lines.emplace_back(text); };
  }
  void TearDown() override { Console_Settings() = saved_; }
  ConsoleSettings saved_;
};

TEST_F(ShowDebugMessage, WritesTextAndValues) {
  Call("show_debug_message", {S("hello")});
  Call("show_debug_message", {R(42)});
  Call("show_debug_message", {R(1.5)});
  Call("show_debug_message", {S("")});
  EXPECT_EQ(g_lines, (std::vector<std::string>{"hello\n", "42\n", "1.50\n", "\n"}));
}

TEST_F(ShowDebugMessage, LongTextGoesOutInPieces) {
  struct Case {
    size_t length;
    std::vector<size_t> pieces;  // the last one carries the newline
  };
  const Case cases[] = {
      {1024, {1024}}, {1025, {1023, 2}}, {2046, {1023, 1023}}, {2047, {1023, 1023, 1}}, {3000, {1023, 1023, 954}}};
  for (const Case& c : cases) {
    g_lines.clear();
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text += char('a' + i % 26);
    Call("show_debug_message", {S(text)});
    ASSERT_EQ(g_lines.size(), c.pieces.size()) << c.length;
    std::string joined;
    for (size_t i = 0; i < g_lines.size(); ++i) {
      const bool last = i + 1 == g_lines.size();
      EXPECT_EQ(g_lines[i].size(), c.pieces[i] + (last ? 1 : 0)) << c.length << " piece " << i;
      EXPECT_EQ(g_lines[i].back() == '\n', last) << c.length << " piece " << i;
      joined += g_lines[i];
    }
    EXPECT_EQ(joined, text + "\n");
  }
}

}  // namespace
