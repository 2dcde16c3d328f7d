// Event names used by the runtime error report.
#include <gtest/gtest.h>

#include <string>

#include "world/events.h"

namespace {

const char* NameOfObject(int32_t index) { return index == 3 ? "obj_wall" : nullptr; }

TEST(EventNames, Describe) {
  const struct {
    int32_t type, subtype;
    const char* text;
  } cases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 3, "Alarm Event for alarm 3"},
      {3, 1, " Step Event1"},
      {4, 3, " Step Eventobj_wall"},
      {4, 9, " Step Event<undefined>"},
      {5, 65, "Keyboard Event for A-key Key"},
      {6, 60, "Mouse Event for Mouse Wheel Up"},
      {6, 12, "Mouse Event for <unknown>"},
      {7, 12, "Other Event: User Defined 2"},
      {7, 44, "Other Event: Outside View 4"},
      {7, 68, "Async Event: Networking"},
      {7, 64, "Async Event: <unknown>"},
      {8, 64, "Draw Event"},
      {9, 13, "Key Press Event for <Enter> Key"},
      {10, 112, "Key Release Event for F1 Key"},
      {11, 0, "<Unknown Event>"},
      {12, 0, "<Unknown Event>"},
      {14, 0, "PreCreate Event"},
      {15, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(Event_Describe(c.type, c.subtype, NameOfObject), c.text) << c.type << "," << c.subtype;
  }
}

TEST(EventNames, KeyNames) {
  const struct {
    int32_t code;
    const char* name;
  } cases[] = {{0, "<no key>"}, {1, "<any key>"}, {48, "0-key"},     {90, "Z-key"},      {100, "Keypad-4"},
               {112, "F1"},     {123, "F12"},     {106, "Keypad *"}, {200, "<unknown>"}, {47, "<unknown>"}};
  for (const auto& c : cases) EXPECT_STREQ(Event_KeyName(c.code), c.name) << c.code;
}

}  // namespace
