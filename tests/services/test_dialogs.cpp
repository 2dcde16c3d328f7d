// The dialog queue without a runner: answers complete only live requests,
// and the save dialog's default extension comes from the first pattern.
#include "services/dialogs.h"

#include <gtest/gtest.h>

#include "ds/async.h"
#include "platform/dialog.h"

namespace {

TEST(Dialogs, TheDefaultExtensionIsTheFirstPatterns) {
  const struct {
    const char* filter;
    const char* extension;
  } cases[] = {
      {"Text|*.txt", "txt"},
      {"Text|*.txt;*.md|Images|*.png", "txt"},
      {"Archives|*.tar.gz", "tar.gz"},
      {"All|*.*", ""},
      {"Text|", ""},
      {"no bar", ""},
      {"", ""},
      {"Odd|name;*.png", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileDialog_DefaultExtension(c.filter), c.extension) << c.filter;
  EXPECT_EQ(FileDialog_DefaultExtension(nullptr), "");
}

TEST(Dialogs, AnswersForUnknownIdsAreDroppedAndOneDialogIsAskedAtATime) {
  Dialog_HeadlessReset();
  ::testing::internal::CaptureStderr();
  const int32_t first = Dialog_QuestionAsync("caption", "one?");
  const int32_t second = Dialog_MessageAsync("caption", "two");
  EXPECT_EQ(second, first + 1);
  Dialog_CompleteRequest(second + 100, 1, "nobody");  // no such request
  Dialog_Poll();
  Dialog_Poll();  // the first is answered already: nothing more is asked
  EXPECT_EQ(Dialog_HeadlessAskCount(), 1);
  EXPECT_EQ(Dialog_QueuedCount(), 2);
  // The pass delivers the first; the second is asked at the next poll.
  Async_ProcessRequests();
  EXPECT_EQ(Dialog_QueuedCount(), 1);
  Dialog_Poll();
  EXPECT_EQ(Dialog_HeadlessAskCount(), 2);
  Async_ProcessRequests();
  EXPECT_EQ(Dialog_QueuedCount(), 0);
  ::testing::internal::GetCapturedStderr();
  Dialog_HeadlessReset();
}

}  // namespace
