// The dialogs and the high-score table in the real client: the test client's
// units script the headless dialog back end, ask modal and asynchronous
// dialogs and work the high-score table, which the run writes to
// "hiscore.dat" in the save area as it ends and the next run reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/game_file.h"
#include "support/python.h"

namespace {

using namespace testing_support;

std::string DialogGame() {
  return R"({"header": {"bytecode_version": 15, "game_name": "vesk_dialogs", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_dialogs", "events": [
      {"type": 0, "subtype": 0, "code": "qel_Object_obj_dialogs_Create_0"},
      {"type": 3, "subtype": 0, "code": "qel_Object_obj_dialogs_Step_0"},
      {"type": 7, "subtype": 63, "code": "qel_Object_obj_dialogs_Other_63"}]}],
    "rooms": [{"name": "rm_dialogs", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_dialogs"}]}]
  })";
}

struct DialogRun {
  int exitCode;
  std::string output;
  std::string hiscore;  // the file after the run
};

DialogRun RunDialogGame(ScratchDir& dir, const std::string& hiscoreBefore = "") {
  const std::string game = dir / "game.win";
  const std::string hiscore = dir / "data/vesk_dialogs/hiscore.dat";
  std::filesystem::remove(hiscore);
  if (!hiscoreBefore.empty()) {
    std::filesystem::create_directories(dir / "data/vesk_dialogs");
    std::ofstream(hiscore, std::ios::binary) << hiscoreBefore;
  }
  EXPECT_TRUE(BuildGameFile(DialogGame(), game));
  const std::string console = dir / "console.log";
  const RunResult run = Run("XDG_DATA_HOME=" + Quote(dir / "data") + " " + Quote(VESK_TEST_CLIENT) +
                            " --frames 15 -headless -game " + Quote(game) + " -output " + Quote(console) +
                            " 2>/dev/null");
  return {run.exitCode, run.output + ReadFile(console), ReadFile(hiscore)};
}

// Lines of the output that start with `prefix`, in order.
std::string LinesStartingWith(const std::string& output, const std::string& prefix) {
  std::string lines;
  size_t at = 0;
  while ((at = output.find(prefix, at)) != std::string::npos) {
    if (at == 0 || output[at - 1] == '\n') {
      const size_t end = output.find('\n', at);
      lines += output.substr(at, end - at) + "\n";
    }
    at += prefix.size();
  }
  return lines;
}

std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// One stored entry: length, name, padding 0xF0 to four, score.
std::string Entry(const std::string& name, int32_t score) {
  return U32(uint32_t(name.size())) + name + std::string((4 - name.size() % 4) % 4, '\xF0') + U32(uint32_t(score));
}

TEST(ServicesRun, ModalAndAsynchronousDialogsAnswerThroughTheHeadlessBackEnd) {
  ScratchDir dir;
  const DialogRun run = RunDialogGame(dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string& out = run.output;
  for (const char* line :
       {"question 1\n", "get_string typed\n", "get_string cancelled []\n", "get_integer 42\n", "show_message_ext 1\n",
        "open [/tmp/picked \"x\"; rm -rf y.txt]\n", "save [/tmp/saved.txt]\n", "cancelled []\n", "question ids 0 1 2\n",
        "string id 3\n", "login id 4\n", "message id 5\n", "asks after create 7\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  // One dialog at a time, oldest first: each is asked only after the event of
  // the one before it ran.
  EXPECT_EQ(LinesStartingWith(out, "dialog id "),
            "dialog id 0 status 1 result 1 value 1 asks 8\n"
            "dialog id 1 status 0 result  value 0 asks 9\n"
            "dialog id 2 status 1 result 1 value 1 asks 10\n"
            "dialog id 3 status 1 result 12.5 value 12.500000 asks 11\n"
            "dialog id 4 status 3 username ab password p#ss asks 12\n"
            "dialog id 5 status 1 asks 13\n");
  EXPECT_EQ(out.find("ERROR: AddressSanitizer"), std::string::npos);
}

TEST(ServicesRun, TheHighScoreTableIsSavedAtTheEndAndReadByTheNextRun) {
  ScratchDir dir;
  DialogRun run = RunDialogGame(dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("table at start <nobody>=0 <nobody>=0 <nobody>=0 \n"), std::string::npos) << run.output;
  // An equal score ranks below the one already there; a score that beats
  // none is not taken.
  EXPECT_NE(run.output.find("table cy=250 ann=100 bob=100 <nobody>=0 \n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("outside [] 0\n"), std::string::npos) << run.output;
  std::string expected = Entry("cy", 250) + Entry("ann", 100) + Entry("bob", 100);
  for (int i = 0; i < 7; ++i) expected += Entry("<nobody>", 0);
  expected = "HISC" + U32(uint32_t(expected.size() + 8)) + expected;
  EXPECT_EQ(run.hiscore, expected);

  // The next run starts from the saved table.
  run = RunDialogGame(dir, expected);
  EXPECT_NE(run.output.find("table at start cy=250 ann=100 bob=100 \n"), std::string::npos) << run.output;
}

TEST(ServicesRun, AShortOrOversizedHighScoreFileLeavesTheClearedTable) {
  std::string entries;
  for (int i = 0; i < 10; ++i) entries += Entry("zed", 900 - i);
  const std::string whole = "HISC" + U32(uint32_t(entries.size() + 8)) + entries;
  const std::string oversized = whole + std::string(1 << 20, 'x');
  for (const std::string& file :
       {whole.substr(0, whole.size() - 3), oversized, std::string("HISX") + whole.substr(4)}) {
    ScratchDir dir;
    const DialogRun run = RunDialogGame(dir, file);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("table at start <nobody>=0 <nobody>=0 <nobody>=0 \n"), std::string::npos) << run.output;
  }
  // A file whose stored length cuts an entry keeps the entries before it.
  ScratchDir dir;
  const DialogRun run = RunDialogGame(dir, "HISC" + U32(8 + 2 * 12 + 5) + entries);
  EXPECT_NE(run.output.find("table at start zed=900 zed=899 <nobody>=0 \n"), std::string::npos) << run.output;
}

// The usage report reaches a receiver on loopback (the endpoint comes from
// "options.ini"), which decodes it to its members.
TEST(ServicesRun, TheUsageReportIsSentOnceAndDecodesToItsMembers) {
  ScratchDir dir;
  const std::string portFile = dir / "port";
  const std::string received = dir / "received.json";
  const std::string saveArea = dir / "data/vesk_usage";
  std::filesystem::create_directories(saveArea);
  const std::string server = std::string(VESK_TESTS_DIR) + "/runner/usage_report_server.py";
  testing_support::Run("python3 " + Quote(server) + " " + Quote(portFile) + " " + Quote(saveArea + "/report_received") +
                       " pre1x suf2x </dev/null >/dev/null 2>&1 &");
  for (int i = 0; i < 1000 && ReadFile(portFile).empty(); ++i) usleep(10000);
  ASSERT_FALSE(ReadFile(portFile).empty());
  std::ofstream(dir / "options.ini") << "[UsageReport]\nEndpoint=http://127.0.0.1:" << ReadFile(portFile)
                                     << "/pingback\nValidatePrefix=pre1x\nValidateSuffix=suf2x\n";
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({"header": {"bytecode_version": 15, "game_name": "vesk_usage", "major": 2,
      "minor": 3, "release": 4, "build_number": 5, "usage_report": 1,
      "usage_guid": "00112233445566778899aabbccddeeff", "game_guid": "ffeeddccbbaa99887766554433221100",
      "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [{"name": "obj_usage", "events": [{"type": 3, "subtype": 0, "code": "qel_Object_obj_usage_Step_0"}]}],
    "rooms": [{"name": "rm_usage", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_usage"}]}]})",
                            game));
  const RunResult run = testing_support::Run(
      "XDG_DATA_HOME=" + Quote(dir / "data") + " LANG=da_DK.UTF-8 timeout -s KILL 300 " + Quote(VESK_TEST_CLIENT) +
      " --frames 3000000 -headless -noaudio -game " + Quote(game) + " -output " + Quote(dir / "console.log"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string console = ReadFile(dir / "console.log");
  EXPECT_NE(console.find("usage steps ran out no\n"), std::string::npos) << console;
  // The receiver's decoding, checked by Python's own JSON reader.
  const std::string check = testing_support::RunPythonProgram(R"(
import json, re
r = json.load(open(")" + saveArea + R"(/report_received"))
m = r["report"]
print("path", r["path"], "valid", r["valid"])
print("keys", " ".join(m.keys()))
for k in ["mUS", "mGM", "gN", "gV", "osT", "osL", "osR", "micN", "aud", "gpad", "w64"]:
    print(k, m[k])
print("mID hex", bool(re.fullmatch("[0-9a-f]{32}", m["mID"])))
print("osV hex", bool(re.fullmatch("0x[0-9a-f]{8}", m["osV"])))
print("dpi", bool(re.fullmatch("[0-9]+[.][0-9]{2},[0-9]+[.][0-9]{2}", m["dpi"])))
print("phyM", bool(re.fullmatch("0x[0-9a-f]{16}", m["phyM"])))
print("win", m["win"])
)");
  for (const char* line :
       {"path /pingback valid True\n",
        "keys mID mUS mGM gN gV osT osV osL osR cpu cpuN w64 phyM ldM mon win dpi micN aud gpad\n",
        "mUS 00112233445566778899aabbccddeeff\n", "mGM ffeeddccbbaa99887766554433221100\n", "gN vesk_usage\n",
        "gV 2.3.4.5\n", "osT 6\n", "osL da\n", "osR DK\n", "micN 0\n", "aud unknown\n", "gpad 0,0x00000000,\n",
        "w64 64\n", "mID hex True\n", "osV hex True\n", "dpi True\n", "phyM True\n", "win 320,240\n"}) {
    EXPECT_NE(check.find(line), std::string::npos) << line << "\n" << check;
  }
}

// "-debug" draws the frame rate and the timing bars over each frame (the
// recording device receives the bars and their five ticks); "-profiledump"
// with a bare name writes the profiler's report into the save area.
TEST(ServicesRun, TheDebugOverlayDrawsItsBarsAndTheProfilerWritesItsReport) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(R"({"header": {"bytecode_version": 15, "game_name": "vesk_overlay"},
    "code": )" + ClientCodeEntries() +
                                R"(,
    "objects": [{"name": "obj_overlay", "events": [{"type": 8, "subtype": 0, "code": "qel_Object_obj_overlay_Draw_0"}]}],
    "rooms": [{"name": "rm_overlay", "speed": 60, "instances": [{"x": 0, "y": 0, "object": "obj_overlay"}]}]})",
                            game));
  const std::string env = "XDG_DATA_HOME=" + Quote(dir / "data") + " VESK_TEST_PRINT_OVERLAY=1 ";
  const char* ticks = "draw type 2 primitives 5 stride 16 textured 0\n";
  RunResult run = testing_support::Run(env + Quote(VESK_TEST_CLIENT) + " --frames 20 -headless -debug -game " +
                                       Quote(game) + " -profiledump prof.txt 0");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find(ticks), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("overlay drawn\n"), std::string::npos) << run.output;
  const std::string report = ReadFile(dir / "data/vesk_overlay/prof.txt");
  EXPECT_EQ(report.rfind(game + " (Linux)\n\nFrame Count:                   ", 0), 0u) << report;
  for (const char* line :
       {"\nFrame total ms:", "\nAverage frame time(ms):", "\nAverage step time(ms):",
        "\n\nCALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n",
        "\n[DoAStep]   ", "\n[DrawRoom]   "}) {
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  }
  // Without "-debug" nothing is drawn over the frame.
  run = testing_support::Run(env + Quote(VESK_TEST_CLIENT) + " --frames 20 -headless -game " + Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("overlay drawn\n"), std::string::npos) << run.output;
}

}  // namespace
