#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> g_remote;
void RemoteSink(const char* text) { g_remote.emplace_back(text); }

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Console_Settings() = ConsoleSettings{};
    outputPath_ = ::testing::TempDir() + "vesk_console_output_" + std::to_string(getpid()) + ".txt";
    debugPath_ = ::testing::TempDir() + "vesk_console_debug_" + std::to_string(getpid()) + ".txt";
    std::remove(outputPath_.c_str());
    std::remove(debugPath_.c_str());
    g_remote.clear();
  }
  void TearDown() override {
    Console_Settings() = ConsoleSettings{};
    Console_EnableDebugOutput(false);
    std::remove(outputPath_.c_str());
    std::remove(debugPath_.c_str());
  }
  // Runs `write` and returns what reached standard output.
  template <typename F>
  static std::string Stdout(F write) {
    ::testing::internal::CaptureStdout();
    write();
    return ::testing::internal::GetCapturedStdout();
  }
  std::string outputPath_;
  std::string debugPath_;
};

// ---------------------------------------------------------------------------
// StdoutConsole

TEST_F(ConsoleTest, FileFlagChoosesTheFileAndLinesAreAppended) {
  ConsoleSettings& s = Console_Settings();
  s.outputFile = outputPath_;
  s.debugOutputFile = debugPath_;
  StdoutConsole withFile(true);
  StdoutConsole withoutFile(false);
  Stdout([&] {
    withFile.Output("error %d\n", 1);
    withFile.Output("error %d\n", 2);
    withoutFile.Output("output %s\n", "a");
  });
  EXPECT_EQ(ReadFile(debugPath_), "error 1\nerror 2\n");
  EXPECT_EQ(ReadFile(outputPath_), "output a\n");
}

TEST_F(ConsoleTest, NoFileNamedWritesNoFile) {
  StdoutConsole console(true);
  Console_Settings().outputFile = outputPath_;  // the other console's file
  Stdout([&] { console.Output("x\n"); });
  EXPECT_EQ(ReadFile(outputPath_), "");
}

TEST_F(ConsoleTest, FirstGenerationStdoutGetsEverythingFilesAreCutAt4095) {
  Console_Settings().outputFile = outputPath_;
  StdoutConsole console(false);
  const std::string longText(5000, 'q');
  EXPECT_EQ(Stdout([&] { console.Output("%s", longText.c_str()); }), longText);
  EXPECT_EQ(ReadFile(outputPath_), std::string(4095, 'q'));
}

TEST_F(ConsoleTest, StdoutDependsOnGenerationAndHeadless) {
  struct Case {
    bool secondGeneration;
    bool headless;
    std::string stdoutText;
  };
  const Case cases[] = {
      {false, false, "a\r\nb\n\rc\n"},
      {true, false, "a\nb\nc\n"},  // pairs written as single newlines
      {false, true, ""},
      {true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "second generation " << c.secondGeneration << ", headless " << c.headless);
    std::remove(outputPath_.c_str());
    ConsoleSettings& s = Console_Settings();
    s.secondGeneration = c.secondGeneration;
    s.headless = c.headless;
    s.outputFile = outputPath_;
    StdoutConsole console(false);
    EXPECT_EQ(Stdout([&] { console.Output("a\r\nb\n\rc\n"); }), c.stdoutText);
    EXPECT_EQ(ReadFile(outputPath_), "a\r\nb\n\rc\n");  // files keep the text as written
  }
}

TEST_F(ConsoleTest, RemoteDebuggerReceivesEveryLine) {
  Console_Settings().remoteSink = RemoteSink;
  Console_Settings().headless = true;
  StdoutConsole console(true);
  console.Output("%s=%d\n", "x", 3);
  EXPECT_EQ(g_remote, std::vector<std::string>{"x=3\n"});
}

TEST_F(ConsoleTest, NullFormatDoesNothing) {
  Console_Settings().outputFile = outputPath_;
  Console_Settings().remoteSink = RemoteSink;
  StdoutConsole console(false);
  const char* format = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat"
  EXPECT_EQ(Stdout([&] { console.Output(format); }), "");
#pragma GCC diagnostic pop
  EXPECT_EQ(ReadFile(outputPath_), "");
  EXPECT_TRUE(g_remote.empty());
}

// ---------------------------------------------------------------------------
// TextConsole

TEST_F(ConsoleTest, StreamConsoleAccumulatesAndGrowsPastItsFirstBlock) {
  TextConsole stream;
  EXPECT_STREQ(stream.Text(), "");
  EXPECT_EQ(stream.capacity, 102400);
  const std::string chunk(10000, 'z');
  std::string expected;
  for (int i = 0; i < 15; ++i) {
    stream.Output("%d:%s\n", i, chunk.c_str());
    expected += std::to_string(i) + ":" + chunk + "\n";
  }
  EXPECT_EQ(std::string(stream.Text()), expected);
  EXPECT_GT(stream.capacity, static_cast<int32_t>(expected.size()));
}

TEST_F(ConsoleTest, StreamConsoleCutsOneWriteAt16383) {
  TextConsole stream;
  const std::string big(20000, 'b');
  stream.Output("%s", big.c_str());
  stream.Output("!");
  EXPECT_EQ(std::string(stream.Text()), std::string(16383, 'b') + "!");
}

// ---------------------------------------------------------------------------
// The process-wide consoles

TEST_F(ConsoleTest, ProcessConsolesHaveTheirKinds) {
  const auto kindOf = [](LogConsole* console) -> const std::type_info& { return typeid(*console); };
  EXPECT_EQ(kindOf(DebugConsole()), typeid(DummyConsole));
  Console_EnableDebugOutput(true);
  auto* debug = dynamic_cast<StdoutConsole*>(DebugConsole());
  ASSERT_NE(debug, nullptr);
  EXPECT_TRUE(debug->file);  // its text goes to the "-debugoutput" file
  Console_EnableDebugOutput(false);
  EXPECT_EQ(kindOf(DebugConsole()), typeid(DummyConsole));

  auto* error = dynamic_cast<StdoutConsole*>(ErrorConsole());
  auto* output = dynamic_cast<StdoutConsole*>(OutputConsole());
  ASSERT_NE(error, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(error->file);
  EXPECT_FALSE(output->file);
  EXPECT_NE(static_cast<LogConsole*>(error), static_cast<LogConsole*>(output));
  EXPECT_TRUE(DebugConsole()->Init());
  EXPECT_TRUE(ErrorConsole()->Init());
}

TEST_F(ConsoleTest, SilentDebugConsoleWritesNothing) {
  Console_Settings().outputFile = outputPath_;
  EXPECT_EQ(Stdout([] { DebugConsole()->Output("Process Chunk: %s   %d\n", "GEN8", 1); }), "");
  EXPECT_EQ(ReadFile(outputPath_), "");
}

}  // namespace
