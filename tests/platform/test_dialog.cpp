#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

DialogChoice AlwaysOk(std::string_view, bool) { return DialogChoice::Ok; }
void NoMessage(std::string_view, std::string_view) {}
const DialogBackend kOther{"other", AlwaysOk, NoMessage};

TEST(DialogTest, HeadlessWritesTheReportAndAnswersSafely) {
  const DialogBackend& headless = Dialog_Headless();
  EXPECT_STREQ(headless.name, "headless");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(headless.showCodeError("fatal report\n", true), DialogChoice::Abort);
  EXPECT_EQ(headless.showCodeError("warning", false), DialogChoice::Ignore);
  headless.showMessage("Caption", "text");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "fatal report\nwarning\nCaption: text\n");
}

TEST(DialogTest, BackendCanBeReplacedAndRestored) {
  EXPECT_EQ(&Dialog_Current(), &Dialog_Headless());
  Dialog_SetBackend(&kOther);
  EXPECT_EQ(&Dialog_Current(), &kOther);
  EXPECT_EQ(Dialog_Current().showCodeError("r", true), DialogChoice::Ok);
  Dialog_SetBackend(nullptr);
  EXPECT_EQ(&Dialog_Current(), &Dialog_Headless());
}

}  // namespace
