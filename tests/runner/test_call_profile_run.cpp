// The profiler's markers around builtins and scripts in a whole run, and the
// modal dialogs keeping a connected debugger served.
#include <gtest/gtest.h>

#include <string>

#include "support/game_file.h"

namespace {

using namespace testing_support;

// The CALLS/FRAME figure of the report line that names `name`; -1 without one.
double CallsPerFrame(const std::string& report, const std::string& name) {
  const size_t at = report.find("\n" + name + " ");
  if (at == std::string::npos) return -1;
  const size_t end = report.find('\n', at + 1);
  const std::string line = report.substr(at + 1, end - at - 1);
  return std::stod(line.substr(line.find_last_of(' ') + 1));
}

// Each step calls abs three times and the script once: both appear in the
// report, three calls of abs for each of the script.
TEST(CallProfileRun, BuiltinsAndScriptsAppearInTheProfilersReport) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({"header": {"bytecode_version": 15, "game_name": "vesk_profile"},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "scripts": [{"name": "prof_work", "code": "qel_Script_prof_work"}],
    "objects": [{"name": "obj_prof", "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_prof_Step_0"}]}],
    "rooms": [{"name": "rm_prof", "instances": [{"x": 0, "y": 0, "object": "obj_prof"}]}]})",
                            game));
  const std::string env = "XDG_DATA_HOME=" + Quote(dir / "data") + " ";
  const RunResult run = testing_support::Run(env + Quote(VESK_TEST_CLIENT) + " --frames 6 -headless -game " +
                                             Quote(game) + " -profiledump prof.txt 0");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string report = ReadFile(dir / "data/vesk_profile/prof.txt");
  const double builtin = CallsPerFrame(report, "abs"), script = CallsPerFrame(report, "prof_work");
  ASSERT_GT(script, 0) << report;
  EXPECT_DOUBLE_EQ(builtin, 3 * script) << report;
}

// While the debugger is connected every modal dialog runs between the poll
// thread's start and stop; asynchronous dialogs and dialogs without a
// debugger do not touch it.
TEST(CallProfileRun, ModalDialogsServeAConnectedDebugger) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({"header": {"bytecode_version": 15, "game_name": "vesk_dbg_dialogs"},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [{"name": "obj_dbg", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_dbg_Create_0"}]}],
    "rooms": [{"name": "rm_dbg", "instances": [{"x": 0, "y": 0, "object": "obj_dbg"}]}]})",
                            game));
  const RunResult run = RunClient("--frames 2 -headless -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  for (const char* served : {"served", "served question", "served query", "served action"}) {
    const std::string shown = std::string(": ") + served + "\n";
    const size_t at = out.find(shown);
    ASSERT_NE(at, std::string::npos) << served << "\n" << out;
    const size_t start = out.rfind("debugger poll start\n", at), stop = out.find("debugger poll stop\n", at);
    ASSERT_NE(start, std::string::npos) << served << "\n" << out;
    ASSERT_NE(stop, std::string::npos) << served << "\n" << out;
    // The poll started for this dialog: no stop lies between it and the dialog.
    EXPECT_EQ(out.find("debugger poll stop\n", start), stop) << served << "\n" << out;
  }
  // Four modal dialogs, four starts and four stops.
  size_t starts = 0, stops = 0;
  for (size_t at = out.find("debugger poll start\n"); at != std::string::npos;
       at = out.find("debugger poll start\n", at + 1))
    ++starts;
  for (size_t at = out.find("debugger poll stop\n"); at != std::string::npos;
       at = out.find("debugger poll stop\n", at + 1))
    ++stops;
  EXPECT_EQ(starts, 4u) << out;
  EXPECT_EQ(stops, 4u) << out;
  EXPECT_NE(out.find(": alone\n"), std::string::npos) << out;
  EXPECT_NE(out.find(": alone again\n"), std::string::npos) << out;
}

}  // namespace
