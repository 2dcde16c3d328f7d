// Mapping strings: our parser against SDL's own on real mapping lines and
// malformed ones, and the list, the lookup and the files.
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "input/gamepad.h"
#include "support/virtual_pad.h"

namespace {

// SDL's name of each element, in our element order.
struct SdlElement {
  bool axis;
  int which;
};
// clang-format off
const SdlElement kSdlElements[GAMEPAD_ELEMENTS] = {
    {false, SDL_CONTROLLER_BUTTON_A},           {false, SDL_CONTROLLER_BUTTON_B},
    {false, SDL_CONTROLLER_BUTTON_X},           {false, SDL_CONTROLLER_BUTTON_Y},
    {false, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {false, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {true, SDL_CONTROLLER_AXIS_TRIGGERLEFT},    {true, SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
    {false, SDL_CONTROLLER_BUTTON_GUIDE},       {false, SDL_CONTROLLER_BUTTON_START},
    {false, SDL_CONTROLLER_BUTTON_LEFTSTICK},   {false, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {false, SDL_CONTROLLER_BUTTON_DPAD_UP},     {false, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {false, SDL_CONTROLLER_BUTTON_DPAD_LEFT},   {false, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {true, SDL_CONTROLLER_AXIS_LEFTX},          {true, SDL_CONTROLLER_AXIS_LEFTY},
    {true, SDL_CONTROLLER_AXIS_RIGHTX},         {true, SDL_CONTROLLER_AXIS_RIGHTY},
    {false, SDL_CONTROLLER_BUTTON_BACK},
};
// clang-format on

// An element as "a3", "b1", "h0.4" or "-".
std::string Ours(const GamepadMapping::Element& e) {
  switch (e.kind) {
    case GAMEPAD_AXIS: return "a" + std::to_string(e.index);
    case GAMEPAD_BUTTON: return "b" + std::to_string(e.index);
    case GAMEPAD_HAT: return "h" + std::to_string(e.index) + "." + std::to_string(e.hatMask);
    default: return "-";
  }
}
std::string Sdls(SDL_GameControllerButtonBind bind) {
  switch (bind.bindType) {
    case SDL_CONTROLLER_BINDTYPE_AXIS: return "a" + std::to_string(bind.value.axis);
    case SDL_CONTROLLER_BINDTYPE_BUTTON: return "b" + std::to_string(bind.value.button);
    case SDL_CONTROLLER_BINDTYPE_HAT:
      return "h" + std::to_string(bind.value.hat.hat) + "." + std::to_string(bind.value.hat.hat_mask);
    default: return "-";
  }
}

// What SDL binds each element to for a line naming the device's GUID; empty
// when SDL refuses the line.
std::vector<std::string> SdlBindings(const std::string& line, int deviceIndex) {
  if (SDL_GameControllerAddMapping(line.c_str()) < 0) return {};
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (c == nullptr) return {};
  std::vector<std::string> out;
  for (const SdlElement& e : kSdlElements) {
    out.push_back(Sdls(e.axis ? SDL_GameControllerGetBindForAxis(c, SDL_GameControllerAxis(e.which))
                              : SDL_GameControllerGetBindForButton(c, SDL_GameControllerButton(e.which))));
  }
  SDL_GameControllerClose(c);
  return out;
}

class GamepadMappings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0); }
  void TearDown() override {
    GamepadMapping_FreeAll();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
};

struct OracleCase {
  const char* fields;  // after "<guid>,<name>,"
  // Elements where our reading differs from SDL's on purpose: the walk
  // ends at a field without a colon, and a repeated key keeps its last value.
  std::map<int32_t, std::string> ours;
  bool used = true;  // the walk reached "platform:Linux"
};

TEST_F(GamepadMappings, OurParserAgreesWithSdlsOnRealAndMalformedLines) {
  const OracleCase cases[] = {
      // Lines in the database's own style.
      {"a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,"
       "lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b11,righttrigger:b7,rightx:a3,righty:a2,"
       "start:b9,x:b3,y:b0,platform:Linux,",
       {}},
      {"a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,"
       "lefttrigger:a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,"
       "start:b7,x:b2,y:b3,platform:Linux,",
       {}},
      {"A:b3,LeftX:a2,DPUP:h1.1,platform:linux", {}},  // keys in any case
      {"a:b0,b:,x:b2,foo:b5,platform:Linux", {}},      // an empty value and an unknown key are skipped
      {"a:b0,leftx:q3,lefty:a1,platform:Linux", {}},   // a value that names no input
      {"a:b0,junk,b:b1,platform:Linux", {{GE_B, "-"}}, false},
      {"a:b0,a:b2,platform:Linux", {{GE_A, "b2"}}},
  };
  int product = 0x100;
  for (const OracleCase& c : cases) {
    VirtualPad device = VirtualPad::Raw(6, 16, 2, 0x4242, uint16_t(++product));
    ASSERT_TRUE(device.Attached());
    char guid[33];
    device.Guid(guid);
    const std::string line = std::string(guid) + ",Oracle Pad," + c.fields;
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      char other[33];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(i), other, sizeof other);
      if (std::string(other) == guid) index = i;
    }
    std::vector<std::string> expected = SdlBindings(line, index);
    ASSERT_EQ(expected.size(), size_t(GAMEPAD_ELEMENTS)) << line;
    for (const auto& [element, value] : c.ours) expected[size_t(element)] = value;
    const GamepadMapping* mapping = GamepadMapping_Parse(line.c_str());
    ASSERT_NE(mapping, nullptr) << line;
    std::vector<std::string> got;
    for (const GamepadMapping::Element& e : mapping->elements) got.push_back(Ours(e));
    EXPECT_EQ(got, expected) << line;
    const SDL_JoystickGUID bytes = device.GuidBytes();
    EXPECT_EQ(GamepadMapping_Find(bytes.data), c.used ? mapping : nullptr) << line;
  }
}

TEST_F(GamepadMappings, LinesWithFewerThanTwoCommasAreRefusedByBoth) {
  for (const char* line : {"03000000424200000101000000000000,One Comma Pad", "q3", ""}) {
    EXPECT_EQ(GamepadMapping_Parse(line), nullptr) << line;
    EXPECT_LT(SDL_GameControllerAddMapping(line), 0) << line;
  }
  EXPECT_EQ(GamepadMapping_List(), "");
}

TEST_F(GamepadMappings, TheListTheLookupAndTheNewestWins) {
  const uint8_t guid[16] = {0x03, 0, 0, 0, 0x42, 0x42, 0, 0, 0x01, 0x02, 0, 0, 0, 0, 0, 0};
  GamepadMapping_Parse("03000000424200000102000000000000,No Platform,a:b1,");
  EXPECT_EQ(GamepadMapping_Find(guid), nullptr);  // stored, never used
  GamepadMapping_Parse("03000000424200000102000000000000,Windows Pad,a:b1,platform:Windows");
  EXPECT_EQ(GamepadMapping_Find(guid), nullptr);
  const GamepadMapping* first = GamepadMapping_Parse("03000000424200000102000000000000,First,a:b1,platform:Linux");
  EXPECT_EQ(GamepadMapping_Find(guid), first);
  const GamepadMapping* second =
      GamepadMapping_Parse("03000000424200000102000000000000,Second,dpup:h0.1,leftx:a3,a:b0,platform:Linux");
  EXPECT_EQ(GamepadMapping_Find(guid), second);
  EXPECT_EQ(GamepadMapping_List(),
            "03000000424200000102000000000000,Second,platform:linux,a:b0,dpup:h0.1,leftx:a3,\n"
            "03000000424200000102000000000000,First,platform:linux,a:b1,\n"
            "03000000424200000102000000000000,Windows Pad,platform:Windows,a:b1,\n"
            "03000000424200000102000000000000,No Platform,platform:Windows,a:b1,\n");
}

TEST_F(GamepadMappings, ABlockSkipsCommentsAndCountsWhatItAdded) {
  const std::string block =
      "# a comment\r\n\r\n03000000424200000103000000000000,Block One,a:b0,platform:Linux\n"
      "broken line\r03000000424200000104000000000000,Block Two,b:b1,platform:Linux,\n\n";
  EXPECT_EQ(GamepadMapping_ParseText(block.data(), block.size()), 2);
}

TEST_F(GamepadMappings, OverLongAndHostileTextsAreHandled) {
  // A name of a megabyte, a number far beyond 32 bits, a hat without digits.
  const std::string line = "03000000424200000105000000000000," + std::string(1 << 20, 'N') +
                           ",a:b99999999999999999999,dpup:h,dpdown:hx.,x:a,platform:Linux";
  const GamepadMapping* mapping = GamepadMapping_Parse(line.c_str());
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->name.size(), size_t(1) << 20);
  EXPECT_EQ(Ours(mapping->elements[GE_A]), "b2147483647");
  EXPECT_EQ(Ours(mapping->elements[GE_DPUP]), "h0.0");
  EXPECT_EQ(Ours(mapping->elements[GE_DPDOWN]), "h0.0");
  EXPECT_EQ(Ours(mapping->elements[GE_X]), "a0");
}

}  // namespace
