// Ports declared in one list: the struct, the bound check and the report all
// come from it, so a port added to a list is checked with no other change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "debugger/debugger.h"
#include "platform/ports.h"
#include "platform/window.h"
#include "runner/wiring.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

#define TEST_PORTS(PORT)                           \
  PORT(bound, nullptr, void())                     \
  PORT(waiting, "some later area", int(int value)) \
  PORT(missed, nullptr, void(bool present, int32_t count))

struct TestPorts {
  TEST_PORTS(VESK_PORT_MEMBER)
};

#define VESK_TEST_COUNT_PORT(name, planned, ...) +1
constexpr int kDebuggerPorts = 0 DEBUGGER_PORTS(VESK_TEST_COUNT_PORT);

TEST(Ports, TheListMakesTheStructAndItsStatus) {
  TestPorts ports;
  ports.bound = [] {};
  const std::vector<PortStatus> status = VESK_PORTS_STATUS(TEST_PORTS, "test", ports);
  ASSERT_EQ(status.size(), 3u);
  EXPECT_STREQ(status[0].area, "test");
  EXPECT_STREQ(status[0].name, "bound");
  EXPECT_TRUE(status[0].bound);
  EXPECT_STREQ(status[1].name, "waiting");
  EXPECT_STREQ(status[1].planned, "some later area");
  EXPECT_FALSE(status[1].bound);
  EXPECT_STREQ(status[2].name, "missed");
  EXPECT_EQ(status[2].planned, nullptr);
  EXPECT_FALSE(status[2].bound);
  ports.missed = [](bool, int32_t) {};
  const std::vector<PortStatus> after = VESK_PORTS_STATUS(TEST_PORTS, "test", ports);
  EXPECT_TRUE(after[2].bound);
}

// Fails as soon as a port joins an area's list without a binding in the
// wiring (or a planned area named for it), or a builtin variable is reserved
// for an area that does not provide it. The variables are registered first,
// as at start-up. The wiring binds every area for good, so it runs in a child
// process: the tests after this one find the runner as it was.
void CheckEveryPortIsBound() {
  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  if (!Window_Create(def)) {
    std::fprintf(stderr, "no dummy window\n");
    std::exit(2);
  }
  InstanceVariables_Register();
  GlobalVariables_Register();
  Runner_BindServices();
  int faults = 0;
  for (const char* name : BuiltinVariable_Unprovided()) {
    std::fprintf(stderr, "builtin variable %s is provided by no area\n", name);
    ++faults;
  }
  int debugger = 0;
  for (const PortStatus& port : Runner_Ports()) {
    if (port.area != nullptr && std::string(port.area) == "debugger") ++debugger;
    if (port.bound || port.planned != nullptr) continue;
    std::fprintf(stderr, "%s%s is declared and bound by no one\n",
                 port.area != nullptr ? (std::string(port.area) + ".").c_str() : "", port.name);
    ++faults;
  }
  if (debugger != kDebuggerPorts) {
    std::fprintf(stderr, "%d of the debugger's %d ports are checked\n", debugger, kDebuggerPorts);
    ++faults;
  }
  for (const std::string& line : Runner_UnboundHooks()) {
    if (line.find(" (planned: ") != std::string::npos) continue;
    std::fprintf(stderr, "unbound: %s\n", line.c_str());
    ++faults;
  }
  std::exit(faults == 0 ? 0 : 1);
}

TEST(Ports, TheWiringBindsEveryPortThatIsNotPlanned) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckEveryPortIsBound(), testing::ExitedWithCode(0), "");
}

// Every port list an area declares is in the report, so that the check above
// covers every port there is: a new area's list left out of the report fails.
TEST(Ports, EveryAreasListIsReported) {
  std::set<std::string> declared;
  int headers = 0;
  const std::regex list(R"(#define (\w+_PORTS)\(PORT\))");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VESK_TESTS_DIR) + "/../src")) {
    if (entry.path().extension() != ".h") continue;
    ++headers;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), list), end; it != end; ++it) declared.insert((*it)[1]);
  }
  EXPECT_GE(headers, 200) << "the areas' headers were found";
  EXPECT_FALSE(declared.empty());
  std::set<std::string> reported;
  for (const PortStatus& port : Runner_Ports()) {
    if (port.list != nullptr) reported.insert(port.list);
  }
  for (const std::string& name : declared) EXPECT_TRUE(reported.count(name)) << name << " is not in the report";
}

// The start-up check itself: in debug builds (every test run) a port that no
// one binds and no planned area will ends the run with exit code 1, naming it.
TEST(PortsDeathTest, AnUnboundPortThatIsNotPlannedEndsStartUp) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds only report unbound ports";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each check binds the wiring in the child it runs in, never here.
  const auto bindAll = [] {
    WindowDef def = Window_DefaultDef();
    def.backend = "dummy";
    Window_Create(def);
    Runner_BindServices();
  };
  EXPECT_EXIT(
      {
        bindAll();
        Debugger_Services().gameEnding = nullptr;
        Runner_ReportUnboundHooks();
      },
      testing::ExitedWithCode(1), "The runner's wiring leaves debugger.gameEnding unbound");
  // A builtin variable that a group reserves and no area provides.
  EXPECT_EXIT(
      {
        bindAll();
        BuiltinVariable_Reserve("phy_test_reserved");
        Runner_ReportUnboundHooks();
      },
      testing::ExitedWithCode(1), "The runner's wiring leaves builtinVariables.phy_test_reserved unbound");
#endif
}

}  // namespace
