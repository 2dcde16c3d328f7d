// The whole client on the batcher's vertex-buffer method: "-multivb" and
// "-novb" on the command line and "VertexBufferMethod" in options.ini beside
// the game reach the batcher, the command line winning over the file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "one_object_game.h"

namespace {

using namespace testing_support;

TEST(VertexMethodsRun, TheCommandLineAndOptionsFileChooseTheBatchersMethod) {
  struct Case {
    const char* name;
    const char* options;  // the file's "Windows" section, or null for no file
    const char* arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"the default: one ring buffer", nullptr, "", "vertex buffer method 0: 0 drawn from memory, 1 from"},
      {"-multivb: the pool", nullptr, "-multivb", "vertex buffer method 1: 0 drawn from memory, 1 from"},
      {"-novb: system memory", nullptr, "-novb", "vertex buffer method 2: 1 drawn from memory, 0 from"},
      {"the file's pool", "VertexBufferMethod=1", "", "vertex buffer method 1: 0 drawn from memory, 1 from"},
      {"the file's system memory", "VertexBufferMethod=2", "", "vertex buffer method 2: 1 drawn from memory, 0 from"},
      {"-novb over the file", "VertexBufferMethod=1", "-novb", "vertex buffer method 2: 1 drawn from memory, 0 from"},
      {"-multivb over the file", "VertexBufferMethod=2", "-multivb",
       "vertex buffer method 1: 0 drawn from memory, 1 from"},
      {"a method the file cannot name", "VertexBufferMethod=7", "", "vertex buffer method 0: 0 drawn from memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string game = dir / "game.win";
    ASSERT_TRUE(BuildGameFile(OneObjectGame("obj_vbmethod"), game));
    if (c.options != nullptr) std::ofstream(dir / "options.ini") << "[Windows]\n" << c.options << "\n";
    const std::string log = dir / "debug.log";
    const RunResult run = testing_support::Run(Quote(VESK_TEST_CLIENT) + " --frames 3 -headless -game " + Quote(game) +
                                               " " + c.arguments + " -debugoutput " + Quote(log));
    const std::string out = run.output + ReadFile(log);
    EXPECT_EQ(run.exitCode, 0) << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << out;
  }
}

}  // namespace
