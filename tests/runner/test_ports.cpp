// Ports declared in one list: the struct, the bound check and the report all
// come from it, so a port added to a list is checked with no other change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ports.h"
#include "platform/window.h"
#include "runner/frame.h"
#include "runner/wiring.h"

namespace {

#define TEST_PORTS(PORT)                                  \
  PORT(bound, nullptr, void())                            \
  PORT(waiting, "some later area", int(int value))        \
  PORT(missed, nullptr, void(bool present, int32_t count))

struct TestPorts {
  TEST_PORTS(VESK_PORT_MEMBER)
};

#define VESK_TEST_COUNT_PORT(name, planned, ...) +1
constexpr int kFramePorts = 0 FRAME_PORTS(VESK_TEST_COUNT_PORT);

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
// wiring (or a planned area named for it).
TEST(Ports, TheWiringBindsEveryPortThatIsNotPlanned) {
  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  ASSERT_TRUE(Window_Create(def));
  Runner_BindServices();
  const std::vector<PortStatus> ports = Runner_Ports();
  int frame = 0;
  for (const PortStatus& port : ports) {
    if (port.area != nullptr && std::string(port.area) == "frame") ++frame;
    EXPECT_TRUE(port.bound || port.planned != nullptr)
        << (port.area != nullptr ? std::string(port.area) + "." : std::string()) << port.name
        << " is declared and bound by no one";
  }
  EXPECT_EQ(frame, kFramePorts) << "every port of the frame's list is checked";
  for (const std::string& line : Runner_UnboundHooks()) EXPECT_NE(line.find(" (planned: "), std::string::npos) << line;
  Window_Destroy();
}

// Every port list an area declares is in the report, so that the check above
// covers every port there is: a new area's list left out of the report fails.
TEST(Ports, EveryAreasListIsReported) {
  std::set<std::string> declared;
  const std::regex list(R"(#define (\w+_PORTS)\(PORT\))");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VESK_TESTS_DIR) + "/../src")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), list), end; it != end; ++it) declared.insert((*it)[1]);
  }
  EXPECT_GE(declared.size(), 30u) << "the areas' headers were found";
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
  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  ASSERT_TRUE(Window_Create(def));
  Runner_BindServices();
  const auto drawRoom = Frame_Services().drawRoom;
  Frame_Services().drawRoom = nullptr;
  EXPECT_EXIT(Runner_ReportUnboundHooks(), testing::ExitedWithCode(1), "The runner's wiring leaves frame.drawRoom unbound");
  Frame_Services().drawRoom = drawRoom;
  Window_Destroy();
#endif
}

}  // namespace
