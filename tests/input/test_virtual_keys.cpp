// Virtual keys: screen rectangles that the held left button presses.
#include <gtest/gtest.h>

#include <memory>

#include "core/program.h"
#include "data/buffer.h"
#include "input_fixture.h"
#include "stdlib/ini_file.h"

namespace {

class VirtualKeys : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    AddObject(0, "nobody");
    AddRoom(0, {{0, {0, 0}}});
    Start({0});
  }
  void TearDown() override {
    VirtualKey_ClearAll();
    InputTest::TearDown();
  }
  struct Flags {
    bool down, pressed, released;
    bool operator==(const Flags&) const = default;
  };
  static Flags Key(int32_t key) { return {IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }
  static Flags Mouse(int32_t button) {
    return {IO_MouseButtonDown(button, 0), IO_MouseButtonPressed(button, 0), IO_MouseButtonReleased(button, 0)};
  }
  // Frames until the pointer contact has reached the virtual keys.
  void Touch(int32_t x, int32_t y) {
    MoveTo(x, y);
    Button(true, 1, x, y);
  }
};

constexpr int32_t kLeft = 37, kRight = 39;

TEST_F(VirtualKeys, TouchingAKeyPressesHoldsAndReleasesIt) {
  ASSERT_EQ(VirtualKey_Add({10, 10, 20, 20, kLeft, 0}), 0);
  Touch(15, 15);
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{false, true, false}));  // the first step: pressed only
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{true, false, false}));
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{true, false, false}));
  Button(false, 1, 15, 15);
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{false, false, true}));
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{false, false, false}));
  // The right and bottom edges lie outside.
  Touch(30, 15);
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{false, false, false}));
}

TEST_F(VirtualKeys, ATouchMovingToAnotherKeyReleasesTheFirstAndPressesTheSecond) {
  VirtualKey_Add({0, 0, 10, 10, kLeft, 0});
  VirtualKey_Add({20, 0, 10, 10, kRight, 0});
  Touch(5, 5);
  Frame();
  Frame();
  EXPECT_TRUE(IO_KeyDown(kLeft));
  MoveTo(25, 5);
  // The contact's position is the one the last update saw: the move shows
  // within two frames, in one step.
  bool moved = false;
  for (int i = 0; i < 2 && !moved; ++i) {
    Frame();
    moved = IO_KeyReleased(kLeft);
    if (moved) {
      EXPECT_EQ(Key(kRight), (Flags{false, true, false}));
    }
  }
  EXPECT_TRUE(moved);
}

TEST_F(VirtualKeys, OnlyTheFirstThirtyTwoSlotsReact) {
  for (int32_t i = 0; i < 40; ++i) VirtualKey_Add({1000, 1000, 1, 1, 'X', 0});
  ASSERT_EQ(VirtualKey_Add({0, 0, 50, 50, kLeft, 0}), 40);
  Touch(5, 5);
  Frame();
  Frame();
  EXPECT_EQ(Key(kLeft), (Flags{false, false, false}));
}

TEST_F(VirtualKeys, AKeyOfZeroActsAsItsMouseButton) {
  VirtualKey_Add({0, 0, 50, 50, 0, 2});
  Touch(5, 5);
  Frame();
  EXPECT_EQ(Mouse(2), (Flags{false, true, false}));
  Frame();
  EXPECT_EQ(Mouse(2), (Flags{true, false, false}));
  EXPECT_EQ(Mouse(1), (Flags{true, false, false}));  // the real button stays visible
}

TEST_F(VirtualKeys, OptionsIniNamesKeysAndButtons) {
  Code_Constant_AddBuiltins(false, false);
  IniFile ini;
  ini.OpenText(
      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=4\nTEXTURE=pad.png\n"
      "[IO_BUTTON_0]\nX=0\nY=0\nW=10\nH=10\nKEY=VK_LEFT\n"
      "[IO_BUTTON_1]\nX=20\nY=0\nW=10\nH=10\nKEY=VK_NOSUCHKEY\nBUTTON=MB_RIGHT\n"
      "[IO_BUTTON_2]\nX=40\nY=0\nW=10\nH=10\nKEY=z\n"
      "[IO_BUTTON_3]\nX=60\nY=0\nW=10\nH=10\nKEY=MB_LEFT\n");
  VirtualKey_ReadIni(ini);
  Code_Constant_Clear();
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_TRUE(VirtualKey_InUse(slot)) << slot;
  EXPECT_FALSE(VirtualKey_InUse(4));
  Touch(5, 5);
  Frame();
  EXPECT_TRUE(IO_KeyPressed(kLeft));
  Button(false, 1, 5, 5);
  Frame();
  Touch(25, 5);
  Frame();
  EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
  Button(false, 1, 25, 5);
  Frame();
  Touch(45, 5);
  Frame();
  EXPECT_TRUE(IO_KeyPressed('z'));
}

// ---------------------------------------------------------------------------
// The game-state block
// ---------------------------------------------------------------------------

std::unique_ptr<IBuffer> GrowBuffer() { return std::make_unique<IBuffer>(64, buffer_grow, 1); }

void WriteS32(IBuffer* b, int32_t v) {
  RValue r = RValue_MakeReal(v);
  b->Write(buffer_s32, &r);
}

TEST_F(VirtualKeys, TheGameStateBlockComesBack) {
  VirtualKey_Add({1, 2, 3, 4, kLeft, 0});
  VirtualKey_SetVisible(0, true);
  auto buffer = GrowBuffer();
  VirtualKey_Save(buffer.get());
  EXPECT_EQ(buffer->Seek(buffer_seek_relative, 0), 8 + 128 * (2 + 2 + 10 * 4));
  VirtualKey_ClearAll();
  EXPECT_FALSE(VirtualKey_InUse(0));
  buffer->Seek(buffer_seek_start, 0);
  ASSERT_TRUE(VirtualKey_Load(buffer.get()));
  EXPECT_TRUE(VirtualKey_InUse(0));
  Touch(2, 3);
  Frame();
  EXPECT_TRUE(IO_KeyPressed(kLeft));
}

TEST_F(VirtualKeys, ABadBlockIsRefusedAndTheTableKept) {
  VirtualKey_Add({0, 0, 10, 10, kLeft, 0});
  auto wrongMarker = GrowBuffer();
  WriteS32(wrongMarker.get(), 850);
  WriteS32(wrongMarker.get(), 0);
  // A count beyond the records the block holds, and one beyond the table.
  auto shortBlock = GrowBuffer();
  WriteS32(shortBlock.get(), 851);
  WriteS32(shortBlock.get(), 5);
  WriteS32(shortBlock.get(), 1);
  auto hugeCount = GrowBuffer();
  WriteS32(hugeCount.get(), 851);
  WriteS32(hugeCount.get(), 100000);
  for (IBuffer* b : {wrongMarker.get(), shortBlock.get(), hugeCount.get()}) {
    b->Seek(buffer_seek_start, 0);
    EXPECT_FALSE(VirtualKey_Load(b));
    EXPECT_TRUE(VirtualKey_InUse(0));
  }
  EXPECT_FALSE(VirtualKey_Load(nullptr));
}

}  // namespace
