#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "support/error_capture.h"
#include "platform/window.h"

namespace {

const std::string kHashes(92, '#');
const std::string kDashes(92, '-');


// What the hooks and the dialog saw.
struct Seen {
  std::vector<std::pair<std::string, bool>> dialogs;
  DialogChoice answer = DialogChoice::Ignore;
  std::vector<std::string> gameEnds;  // "abort" or "end"
  int clearInput = 0;
  int leaveFullScreen = 0;
  int postQuit = 0;
  bool codeRunning = false;
  ErrorCodeLocation code;
};
Seen g_seen;

// The dialog shows the form's layout; the tests of the report read it back
// with plain line ends (the layout has its own test below).
std::string Unframe(std::string_view shown) {
  const std::string frame = "\r\n" + std::string(43, '_') + "\r\n";
  if (shown.substr(0, frame.size()) != frame) return "unframed: " + std::string(shown);
  std::string text;
  for (size_t i = frame.size(); i < shown.size(); ++i) {
    if (shown[i] != '\r') text += shown[i];
  }
  return text;
}

DialogChoice RecordCodeError(std::string_view report, bool fatal) {
  g_seen.dialogs.emplace_back(Unframe(report), fatal);
  return fatal ? DialogChoice::Abort : g_seen.answer;
}
void RecordMessage(std::string_view, std::string_view) {}
const DialogBackend kRecording{"recording", RecordCodeError, RecordMessage};

const char* EventName(int32_t type, int32_t subtype) {
  return (type == 3 && subtype == 0) ? "Step Event" : "Other Event";
}
const char* ObjectName(int32_t index) { return index == 7 ? "obj_a" : "obj_other"; }
const char* TimelineName(int32_t index) { return index == 2 ? "tl_intro" : "tl_other"; }
void EndGame(bool abort) { g_seen.gameEnds.push_back(abort ? "abort" : "end"); }
void ClearInput() { ++g_seen.clearInput; }
void LeaveFullScreen() { ++g_seen.leaveFullScreen; }
void PostQuit() { ++g_seen.postQuit; }
bool RunningCode(ErrorCodeLocation* out) {
  if (g_seen.codeRunning) *out = g_seen.code;
  return g_seen.codeRunning;
}

class ErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen = Seen{};
    Error_ResetState();
    ErrorNames& names = Error_Names();
    names = ErrorNames{};
    names.eventDescription = EventName;
    names.objectName = ObjectName;
    names.timelineName = TimelineName;
    names.endGame = EndGame;
    names.clearInput = ClearInput;
    names.leaveFullScreen = LeaveFullScreen;
    // The window layer's hooks: the quit message reaches the runner through them.
    Window_Hooks() = WindowHooks{};
    Window_Hooks().quit = PostQuit;
    names.runningCode = RunningCode;
    Console_Settings() = ConsoleSettings{};
    Dialog_SetBackend(&kRecording);
    CallStack_Head() = nullptr;
    Process_SetExitHandler([](int code) { throw FatalExit{code}; });
    ::testing::internal::CaptureStdout();
  }
  void TearDown() override {
    ::testing::internal::GetCapturedStdout();
    Process_SetExitHandler({});
    Dialog_SetBackend(nullptr);
    Error_Names() = ErrorNames{};
    Window_Hooks() = WindowHooks{};
    Error_ResetState();
  }
  // What the consoles wrote to standard output since the last call.
  std::string TakeStdout() {
    std::string out = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    return out;
  }
  static std::string LastText() {
    const StringRef* s = Error_State().lastText;
    return (s && s->text) ? s->text : "";
  }
  static void AtStepOfObjA() {
    ErrorContext& ctx = Error_State().context;
    ctx.eventType = 3;
    ctx.eventSubtype = 0;
    ctx.objectIndex = 7;
    ctx.actionNumber = 0;
  }
};

// ---------------------------------------------------------------------------
// The report

TEST_F(ErrorTest, FatalReportInStepEventIsFramedWithEventFormAndCallChain) {
  AtStepOfObjA();
  ScopedStackTrace outer("gml_Script_outer", 12);
  ScopedStackTrace inner("gml_Object_obj_a_Step_0", -1);
  Error_Report("x", true);

  const std::string expected =
      kHashes + "\nFATAL ERROR in\naction number 1\nof Step Event\nfor object obj_a:\n\n\nx\n" + kHashes + "\n" +
      kDashes + "\ncalled from - gml_Object_obj_a_Step_0\n" + "called from - gml_Script_outer (line 12)\n";
  ASSERT_EQ(g_seen.dialogs.size(), 1u);
  EXPECT_EQ(g_seen.dialogs[0].first, expected);
  EXPECT_TRUE(g_seen.dialogs[0].second);
  EXPECT_EQ(LastText(), expected);
  EXPECT_EQ(TakeStdout(), "ERROR!!! :: " + expected + "\n");

  const ErrorState& s = Error_State();
  EXPECT_TRUE(s.occurred);
  EXPECT_TRUE(s.stopping);
  EXPECT_EQ(g_seen.gameEnds, std::vector<std::string>{"abort"});
  EXPECT_EQ(g_seen.postQuit, 1);
  EXPECT_EQ(g_seen.clearInput, 1);
  EXPECT_EQ(g_seen.leaveFullScreen, 1);
}

TEST_F(ErrorTest, MessageFormsFollowTheContext) {
  struct Case {
    const char* what;
    ErrorContext context;
    bool fatal;
    const char* message;
    std::string expected;
  };
  const Case cases[] = {
      {"step event, non-fatal",
       {3, 0, 7, 2, nullptr, false},
       false,
       "m",
       "ERROR in\naction number 3\nof Step Event\nfor object obj_a:\n\n\nm"},
      {"time line moment",
       {100000, 40, 2, 0, nullptr, false},
       true,
       "m",
       "FATAL ERROR in\naction number 1\nat time step40\nof time line tl_intro:\n\n\nm"},
      {"fragment shader",
       {-1, 0, 0, 0, "sh_glow", true},
       false,
       "bad token",
       "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nbad token\n"},
      {"vertex shader",
       {-1, 0, 0, 0, "sh_glow", false},
       true,
       "bad token",
       "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nbad token\n"},
      {"null message",
       {3, 0, 7, 0, nullptr, false},
       false,
       nullptr,
       "ERROR in\naction number 1\nof Step Event\nfor object obj_a:\n\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Error_ResetState();
    g_seen.dialogs.clear();
    Error_State().context = c.context;
    Error_Report(c.message, c.fatal);
    ASSERT_EQ(g_seen.dialogs.size(), 1u);
    EXPECT_EQ(g_seen.dialogs[0].first, kHashes + "\n" + c.expected + "\n" + kHashes + "\n" + kDashes + "\n");
  }
}

TEST_F(ErrorTest, WithoutNameHooksTheObjectIndexStandsInAndTheEventIsEmpty) {
  Error_Names() = ErrorNames{};
  AtStepOfObjA();
  Error_Report("m", false);
  ASSERT_EQ(g_seen.dialogs.size(), 1u);
  EXPECT_NE(g_seen.dialogs[0].first.find("ERROR in\naction number 1\nof \nfor object 7:\n\n\nm\n"), std::string::npos);
}

TEST_F(ErrorTest, InterpretedCodeAddsItsLineAndObjectSourcesGiveTheActionNumber) {
  AtStepOfObjA();
  g_seen.codeRunning = true;
  g_seen.code = {"gml_Object_obj_a_Step_0", true, "qel_Object_obj_a_Step_0_12", 5, "x = 1 / 0;"};
  Error_Report("m", false);
  g_seen.code = {"gml_Script_foo", false, nullptr, 0, nullptr};
  Error_Report("m", false);
  g_seen.code = {"gml_Script_bar", true, nullptr, 9, "y = z;"};
  Error_Report("m", false);

  ASSERT_EQ(g_seen.dialogs.size(), 3u);
  EXPECT_NE(g_seen.dialogs[0].first.find("action number 12\n"), std::string::npos);
  EXPECT_NE(g_seen.dialogs[0].first.find("\n\n\nm\n at qel_Object_obj_a_Step_0_12 (line 5) - x = 1 / 0;\n" + kHashes),
            std::string::npos);
  EXPECT_NE(g_seen.dialogs[1].first.find("action number 1\n"), std::string::npos);
  EXPECT_NE(g_seen.dialogs[1].first.find("\n\n\nm\nat gml_Script_foo\n" + kHashes), std::string::npos);
  EXPECT_NE(g_seen.dialogs[2].first.find("\n\n\nm\n at gml_Script_bar (line 9) - y = z;\n" + kHashes),
            std::string::npos);
}

TEST_F(ErrorTest, RuntimeErrorCutsItsTextAt1023Characters) {
  Error_State().startedByGameSwitch = true;
  const std::string longText(2000, 'a');
  RuntimeError("%s", longText.c_str());
  const std::string text = LastText();
  EXPECT_NE(text.find(std::string(1023, 'a') + "\n#"), std::string::npos);
  EXPECT_EQ(text.find(std::string(1024, 'a')), std::string::npos);
}

// ---------------------------------------------------------------------------
// How the run goes on

TEST_F(ErrorTest, FatalRuntimeErrorExitsWithCodeOne) {
  AtStepOfObjA();
  try {
    RuntimeError("bad %s", "index");
    FAIL() << "RuntimeError returned";
  } catch (const FatalExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  ASSERT_EQ(g_seen.dialogs.size(), 1u);
  EXPECT_NE(g_seen.dialogs[0].first.find("FATAL ERROR in\n"), std::string::npos);
  EXPECT_NE(g_seen.dialogs[0].first.find("\n\n\nbad index\n"), std::string::npos);
}

TEST_F(ErrorTest, NonFatalReportWithIgnoreLeavesTheRunGoing) {
  AtStepOfObjA();
  EXPECT_NO_THROW(RuntimeWarning("division by %d", 0));
  ASSERT_EQ(g_seen.dialogs.size(), 1u);
  EXPECT_FALSE(g_seen.dialogs[0].second);
  const ErrorState& s = Error_State();
  EXPECT_TRUE(s.occurred);
  EXPECT_FALSE(s.stopping);
  EXPECT_TRUE(g_seen.gameEnds.empty());
  EXPECT_EQ(g_seen.postQuit, 0);
  EXPECT_NE(LastText().find("\n\n\ndivision by 0\n"), std::string::npos);
  // A later report still shows.
  RuntimeWarning("again");
  EXPECT_EQ(g_seen.dialogs.size(), 2u);
  EXPECT_NE(LastText().find("again"), std::string::npos);
}

TEST_F(ErrorTest, ChoosingAbortMakesANonFatalReportFatal) {
  g_seen.answer = DialogChoice::Abort;
  RuntimeWarning("w");
  EXPECT_TRUE(Error_State().stopping);
  EXPECT_EQ(g_seen.gameEnds, std::vector<std::string>{"abort"});
}

TEST_F(ErrorTest, GameOptionMakesEveryErrorFatal) {
  Error_State().makeAllErrorsFatal = true;
  RuntimeWarning("w");
  ASSERT_EQ(g_seen.dialogs.size(), 1u);
  EXPECT_TRUE(g_seen.dialogs[0].second);
  EXPECT_TRUE(Error_State().stopping);
}

TEST_F(ErrorTest, DialogSwitchOffStillLogsAndEndsTheRun) {
  Error_State().showDialog = false;
  Error_Report("m", true);
  EXPECT_TRUE(g_seen.dialogs.empty());
  EXPECT_EQ(g_seen.leaveFullScreen, 1);
  EXPECT_NE(TakeStdout().find("ERROR!!! :: " + kHashes), std::string::npos);
  EXPECT_EQ(g_seen.gameEnds, std::vector<std::string>{"abort"});
  EXPECT_TRUE(Error_State().occurred);
}

TEST_F(ErrorTest, HeadlessShowsNoDialogAndKeepsTheDisplay) {
  Console_Settings().headless = true;
  Error_Report("m", false);
  EXPECT_TRUE(g_seen.dialogs.empty());
  EXPECT_EQ(g_seen.leaveFullScreen, 0);
  EXPECT_EQ(g_seen.clearInput, 1);
  EXPECT_TRUE(Error_State().occurred);
}

TEST_F(ErrorTest, SecondFatalErrorShowsNothing) {
  Error_State().startedByGameSwitch = true;
  RuntimeError("first");
  const std::string first = LastText();
  TakeStdout();
  RuntimeError("second");
  EXPECT_EQ(g_seen.dialogs.size(), 1u);
  EXPECT_EQ(LastText(), first);
  EXPECT_EQ(TakeStdout(), "");
  EXPECT_EQ(g_seen.clearInput, 1);
  Error_Show("direct", true);
  EXPECT_EQ(g_seen.dialogs.size(), 1u);
}

TEST_F(ErrorTest, GameStartedByGameSwitchEndsTheGameInsteadOfTheProcess) {
  Error_State().startedByGameSwitch = true;
  EXPECT_NO_THROW(RuntimeError("boom"));
  EXPECT_EQ(g_seen.gameEnds, (std::vector<std::string>{"abort", "end"}));
}

TEST_F(ErrorTest, SuppressedErrorsOnlyFlag) {
  Error_State().suppressed = true;
  EXPECT_NO_THROW(RuntimeError("hidden %d", 1));
  EXPECT_NO_THROW(RuntimeWarning("hidden %d", 2));
  const ErrorState& s = Error_State();
  EXPECT_TRUE(s.codeError);
  EXPECT_FALSE(s.occurred);
  EXPECT_FALSE(s.stopping);
  EXPECT_EQ(s.lastText, nullptr);
  EXPECT_TRUE(g_seen.dialogs.empty());
  EXPECT_EQ(TakeStdout(), "");
}

TEST_F(ErrorTest, ReportWhileSuppressedIsKeptOffTheOutputConsole) {
  Error_State().suppressed = true;
  Error_Show("quiet", false);
  EXPECT_EQ(TakeStdout(), "");
  EXPECT_EQ(LastText(), "quiet");
  EXPECT_TRUE(Error_State().occurred);
}

// ---------------------------------------------------------------------------
// A real exit, in a child process

std::string MarkerPath() { return ::testing::TempDir() + "vesk_error_shutdown_marker"; }

void WriteMarker() { std::ofstream(MarkerPath()) << "shut down"; }

TEST_F(ErrorTest, FatalErrorInChildShowsReportRunsShutdownAndExitsOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::remove(MarkerPath().c_str());
  EXPECT_EXIT(
      {
        Process_SetExitHandler({});
        Dialog_SetBackend(nullptr);  // the headless dialog writes to standard error
        Process_AddShutdownHook(WriteMarker);
        AtStepOfObjA();
        ScopedStackTrace unit("gml_Object_obj_a_Step_0", 3);
        RuntimeError("boom %d", 42);
      },
      ::testing::ExitedWithCode(1),
      "#{92}\nFATAL ERROR in\naction number 1\nof Step Event\nfor object obj_a:\n\n\nboom 42\n#{92}\n-{92}\n"
      "called from - gml_Object_obj_a_Step_0 \\(line 3\\)\n");
  std::ifstream marker(MarkerPath());
  std::stringstream content;
  content << marker.rdbuf();
  EXPECT_EQ(content.str(), "shut down");
  std::remove(MarkerPath().c_str());
}

}  // namespace

namespace {

// The form's layout of a report, line end by line end.
TEST(ErrorForm, FramesTheReportAndEndsEveryLineWithCrLf) {
  const std::string frame = "\r\n" + std::string(43, '_') + "\r\n";
  const struct {
    const char* report;
    const char* lines;
  } cases[] = {
      {"a\tb\r\nc", "a       b\r\nc\r\n"}, {"a\n\rb", "a\r\nb\r\n"},     {"a\rb\nc\n", "a\r\nb\r\nc\r\n"},
      {"a\n\nb", "a\r\n\r\nb\r\n"},        {"a\r\rb", "a\r\n\r\nb\r\n"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorForm_Format(c.report), frame + c.lines) << c.report;
}

TEST(ErrorForm, ShowStoresTheLayoutAndAnswersAbort) {
  g_seen = Seen{};
  Dialog_SetBackend(&kRecording);
  g_seen.answer = DialogChoice::Abort;
  EXPECT_TRUE(ErrorForm_Show("x\ty", true));
  EXPECT_EQ(Error_Form().text, "\r\n" + std::string(43, '_') + "\r\nx       y\r\n");
  EXPECT_TRUE(Error_Form().mayIgnore);
  g_seen.answer = DialogChoice::Ignore;
  EXPECT_FALSE(ErrorForm_Show("z", true));
  ASSERT_EQ(g_seen.dialogs.size(), 2u);
  EXPECT_FALSE(g_seen.dialogs[1].second);  // ignorable: not shown as fatal
  Dialog_SetBackend(nullptr);
}

}  // namespace
