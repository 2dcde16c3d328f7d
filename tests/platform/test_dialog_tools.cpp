// The dialogs that go through other programs: every text stays one element
// of the argument vector, markup is off, a filter without a pattern is left
// out; and the headless back end's script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_zenity.h"
#include "platform/spawn.h"

namespace {

using Args = std::vector<std::string>;

TEST(DialogTools, TextsWithQuotesAndSemicolonsStayOneArgumentEach) {
  DialogAsk ask;
  ask.kind = DialogKind::InputQuery;
  ask.caption = "Game \"1\"; rm -rf /";
  ask.prompt = "--help $(reboot) <b>bold</b>";
  ask.defaultText = "a';b";
  EXPECT_EQ(Zenity_AskArguments(ask), (Args{"zenity", "--entry", "--no-markup", "--title=Game \"1\"; rm -rf /",
                                            "--text=--help $(reboot) <b>bold</b>", "--entry-text=a';b"}));
  ask.kind = DialogKind::Login;
  const Args login = Zenity_AskArguments(ask);
  EXPECT_EQ(login[1], "--forms");
  EXPECT_EQ(login.back(), "--separator=\x1f");
}

TEST(DialogTools, FileFiltersWithoutPatternsAreLeftOut) {
  FileDialogAsk ask;
  ask.save = true;
  ask.filter = "Text|*.txt;*.md|Nothing||Images| *.png ; *.jpg |Dangling";
  ask.defaultName = "save \"1\".txt";
  ask.folder = "/tmp/a;b";
  ask.title = "Save";
  EXPECT_EQ(Zenity_FileArguments(ask), (Args{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                             "--title=Save", "--filename=/tmp/a;b/save \"1\".txt",
                                             "--file-filter=Text | *.txt *.md", "--file-filter=Images | *.png *.jpg"}));
  ask = FileDialogAsk{};
  ask.filter = "Text files|";
  EXPECT_EQ(Zenity_FileArguments(ask), (Args{"zenity", "--file-selection"}));
}

TEST(DialogTools, LongTextsAreCutAtACharacterBoundary) {
  const std::string text = std::string(9, 'a') + "\xC3\xA9" + "b";  // é spans bytes 9 and 10
  EXPECT_EQ(Dialog_CutText(text, 10), std::string(9, 'a'));
  EXPECT_EQ(Dialog_CutText(text, 11), std::string(9, 'a') + "\xC3\xA9");
  EXPECT_EQ(Dialog_CutText(text, 100), text);
  DialogAsk ask;
  const std::string huge(1 << 20, 'x');
  ask.prompt = huge;
  EXPECT_EQ(Zenity_AskArguments(ask)[4].size(), std::string("--text=").size() + kDialogTextLimit);
}

TEST(DialogTools, RunCaptureTakesTheOutputAndTheExitCode) {
  std::string output;
  EXPECT_EQ(Process_RunCapture({"sh", "-c", "printf 'a\"; b'; exit 3"}, &output), 3);
  EXPECT_EQ(output, "a\"; b");
  EXPECT_EQ(Process_RunCapture({"printf", "%s", "0123456789"}, &output, 4), 0);
  EXPECT_EQ(output, "0123");
  EXPECT_EQ(Process_RunCapture({"/no/such/program"}, &output), -1);
  EXPECT_TRUE(Process_OnPath("sh"));
  EXPECT_FALSE(Process_OnPath("no-such-program-here"));
}

TEST(DialogTools, TheHeadlessScriptAnswersInOrderThenSafely) {
  Dialog_HeadlessReset();
  Dialog_HeadlessQueueAnswer({true, "typed", ""});
  Dialog_HeadlessQueueFile(std::string("/tmp/x"));
  DialogAsk ask;
  ask.kind = DialogKind::InputQuery;
  EXPECT_EQ(Dialog_Ask(ask).text, "typed");
  EXPECT_FALSE(Dialog_Ask(ask).ok);  // nothing left: Cancel
  ask.kind = DialogKind::Message;
  EXPECT_TRUE(Dialog_Ask(ask).ok);
  EXPECT_EQ(Dialog_PickFile({}), std::optional<std::string>("/tmp/x"));
  EXPECT_EQ(Dialog_PickFile({}), std::nullopt);
  EXPECT_EQ(Dialog_HeadlessAskCount(), 5);
  Dialog_HeadlessReset();
}

}  // namespace
