// The builtin registry of a whole client: every builtin the runner must
// offer (builtin_names.txt, kept by hand) is registered, each name once, for
// the generation of games it belongs to; names of any length are found.
// The window services of the miscellaneous family, headless and on a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::string RegistryGame(int major, const std::string& objects, const std::string& instances) {
  return R"({"header": {"bytecode_version": 15, "major": )" + std::to_string(major) +
         R"(, "game_name": "vesk_registry", "window_width": 64, "window_height": 64},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [)" +
         objects + R"(],
    "rooms": [{"name": "rm_registry", "speed": 60, "instances": [)" +
         instances + "]}]}";
}

struct Entry {
  std::string name;
  int32_t id, argc;
};

// The registry as the client reports it at start-up, in id order.
std::vector<Entry> Registry(int major) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  if (!BuildGameFile(RegistryGame(major, "", ""), game)) return {};
  const RunResult run = RunClient("--dump-builtins -headless -game " + Quote(game));
  std::vector<Entry> entries;
  std::istringstream lines(run.output);
  std::string word;
  while (lines >> word) {
    if (word != "builtin") continue;
    Entry e;
    lines >> e.id >> e.name >> e.argc >> word;
    entries.push_back(e);
  }
  return entries;
}

std::vector<std::string> Names() {
  std::ifstream file(std::string(VESK_TESTS_DIR) + "/runner/builtin_names.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(file, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  return names;
}

TEST(BuiltinRegistry, EveryBuiltinIsRegisteredOnceForItsGeneration) {
  const std::vector<Entry> first = Registry(1), second = Registry(2);
  ASSERT_GT(first.size(), 2500u);
  ASSERT_GT(second.size(), 2500u);
  std::set<std::string> registered;
  for (const std::vector<Entry>* generation : {&first, &second}) {
    std::map<std::string, int> seen;
    for (size_t i = 0; i < generation->size(); ++i) {
      const Entry& e = (*generation)[i];
      EXPECT_EQ(e.id, int32_t(i)) << e.name;  // ids are positions
      // A second entry of a name is never found, and shifts every id after it.
      EXPECT_EQ(++seen[e.name], 1) << e.name << " is registered again at id " << e.id;
      registered.insert(e.name);
    }
  }
  const std::vector<std::string> names = Names();
  ASSERT_GT(names.size(), 2600u);
  std::vector<std::string> missing;
  for (const std::string& name : names)
    if (registered.count(name) == 0) missing.push_back(name);
  std::string list;
  for (const std::string& name : missing) list += " " + name;
  EXPECT_TRUE(missing.empty()) << missing.size() << " builtins are not registered:" << list;

  // Games of the second generation create instances on a depth or a layer.
  auto has = [](const std::vector<Entry>& entries, const std::string& name) {
    for (const Entry& e : entries)
      if (e.name == name) return true;
    return false;
  };
  EXPECT_TRUE(has(first, "instance_create"));
  EXPECT_FALSE(has(second, "instance_create"));
}

// The action family is one run of 136 ids; action_snapshot stands once,
// between action_webpage and action_effect.
TEST(BuiltinRegistry, TheActionFamilyHoldsEachActionOnceInOneRun) {
  const std::vector<Entry> entries = Registry(1);
  int32_t firstAction = -1, lastAction = -1, actions = 0;
  std::map<std::string, int32_t> id;
  for (const Entry& e : entries) {
    if (e.name.rfind("action_", 0) != 0) continue;
    if (firstAction < 0) firstAction = e.id;
    lastAction = e.id;
    ++actions;
    id[e.name] = e.id;
  }
  EXPECT_EQ(actions, 136);
  EXPECT_EQ(lastAction - firstAction + 1, 136);
  EXPECT_EQ(id["action_snapshot"], id["action_webpage"] + 1);
  EXPECT_EQ(id["action_effect"], id["action_snapshot"] + 1);
}

// A name longer than 63 characters is held whole: game code reaches it.
TEST(BuiltinRegistry, ABuiltinOfSixtyFourCharactersIsFoundAndCalled) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(RegistryGame(2, R"({"name": "obj_long_name", "events": [{"type": 0, "subtype": 0,
                          "code": "qel_Object_obj_long_name_Create_0"}]})",
                                         R"({"x": 0, "y": 0, "object": "obj_long_name"})"),
                            game));
  const RunResult run = RunClient("--frames 1 -headless -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("long name answers -1\n"), std::string::npos) << run.output;
}

// The window services headless (the client keeps a clipboard of its own) or,
// on a window, with the desktop's clipboard through SDL.
RunResult RunServices(const std::string& environment, const std::string& options) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  if (!BuildGameFile(RegistryGame(2, R"({"name": "obj_services", "events": [{"type": 0, "subtype": 0,
                                        "code": "qel_Object_obj_services_Create_0"}]})",
                                  R"({"x": 0, "y": 0, "object": "obj_services"})"),
                     game))
    return {1, "writer failed"};
  return Run(environment + " " + Quote(VESK_TEST_CLIENT) + " --frames 3 " + options + " -game " + Quote(game));
}

// `title`: what the window's title shows ("" without a window).
void ExpectServices(const RunResult& run, const std::string& title) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::string titleLine = "title \"" + title + "\" caption \"The caption\"\n";
  for (const char* line : {"clipboard holds 1 \"Vesk cl\xC3\xADpboard\"\n",
                           "clipboard refuses a number 0, still \"Vesk cl\xC3\xADpboard\"\n",
                           "clipboard emptied 0 \"\"\n", titleLine.c_str(), "handles ptr ptr\n"}) {
    EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
  }
  // Lowering the priority is always allowed; raising it back is not, so a
  // client started below normal stays where it was.
  int before = 0, belowNormal = 0, idle = 0;
  const size_t at = run.output.find("nice before ");
  ASSERT_NE(at, std::string::npos) << run.output;
  ASSERT_EQ(
      std::sscanf(run.output.c_str() + at, "nice before %d below normal %d idle %d", &before, &belowNormal, &idle), 3);
  if (before <= 2) {
    EXPECT_EQ(belowNormal, 2);
  }
  EXPECT_EQ(idle, 19);
}

TEST(WindowServices, ClipboardTitlePriorityAndHandles) { ExpectServices(RunServices("", "-headless"), ""); }

TEST(WindowServicesWindow, TheDesktopClipboardThroughSDL) {
  if (std::getenv("VESK_GL_REQUIRED") == nullptr && std::getenv("DISPLAY") == nullptr)
    GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  ExpectServices(RunServices("VESK_WINDOW=sdl", ""), "A title alone");
}

}  // namespace
