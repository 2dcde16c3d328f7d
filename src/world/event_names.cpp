#include "world/events.h"

#include <cstdio>
#include <iterator>

namespace {

struct NamedCode {
  int32_t code;
  const char* name;
};

const char* FindName(const NamedCode* table, size_t count, int32_t code) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return table[i].name;
  }
  return "<unknown>";
}

const NamedCode kKeyNames[] = {
    {0, "<no key>"},   {1, "<any key>"},    {8, "<Backspace>"}, {9, "<Tab>"},      {13, "<Enter>"},
    {16, "<Shift>"},   {17, "<Ctrl>"},      {18, "<Alt>"},      {27, "<Escape>"},  {32, "<Space>"},
    {33, "<Page Up>"}, {34, "<Page Down>"}, {35, "<End>"},      {36, "<Home>"},    {37, "<Left>"},
    {38, "<Up>"},      {39, "<Right>"},     {40, "<Down>"},     {45, "<Insert>"},  {46, "<Delete>"},
    {106, "Keypad *"}, {107, "Keypad +"},   {109, "Keypad -"},  {110, "Keypad ."}, {111, "Keypad /"},
};

const NamedCode kMouseNames[] = {
    {0, "Left Button"},           {1, "Right Button"},         {2, "Middle Button"},        {3, "No Button"},
    {4, "Left Pressed"},          {5, "Right Pressed"},        {6, "Middle Pressed"},       {7, "Left Released"},
    {8, "Right Released"},        {9, "Middle Released"},      {10, "Mouse Enter"},         {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},      {17, "Joystick 1 Right"},    {18, "Joystick 1 Up"},       {19, "Joystick 1 Down"},
    {21, "Joystick 1 Button 1"},  {22, "Joystick 1 Button 2"}, {23, "Joystick 1 Button 3"}, {24, "Joystick 1 Button 4"},
    {25, "Joystick 1 Button 5"},  {26, "Joystick 1 Button 6"}, {27, "Joystick 1 Button 7"}, {28, "Joystick 1 Button 8"},
    {31, "Joystick 2 Left"},      {32, "Joystick 2 Right"},    {33, "Joystick 2 Up"},       {34, "Joystick 2 Down"},
    {36, "Joystick 2 Button 1"},  {37, "Joystick 2 Button 2"}, {38, "Joystick 2 Button 3"}, {39, "Joystick 2 Button 4"},
    {40, "Joystick 2 Button 5"},  {41, "Joystick 2 Button 6"}, {42, "Joystick 2 Button 7"}, {43, "Joystick 2 Button 8"},
    {50, "Glob Left Button"},     {51, "Glob Right Button"},   {52, "Glob Middle Button"},  {53, "Glob Left Pressed"},
    {54, "Glob Right Pressed"},   {55, "Glob Middle Pressed"}, {56, "Glob Left Released"},  {57, "Glob Right Released"},
    {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},      {61, "Mouse Wheel Down"},
};

const NamedCode kOtherNames[] = {
    {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
    {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
    {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"}, {58, "Animation Update"},
};

const NamedCode kAsyncNames[] = {
    {60, "Image Loaded"}, {61, "Sound Loaded"},    {62, "HTTP"},           {63, "Dialog"},       {66, "IAP"},
    {67, "Cloud"},        {68, "Networking"},      {69, "Steam"},          {70, "Social"},       {71, "Push"},
    {72, "Save-Load"},    {73, "Audio Recording"}, {74, "Audio Playback"}, {75, "System Event"},
};

}  // namespace

const char* Event_KeyName(int32_t code) {
  thread_local char buffer[64];
  if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90)) {
    std::snprintf(buffer, sizeof buffer, "%c-key", char(code));
  } else if (code >= 96 && code <= 105) {
    std::snprintf(buffer, sizeof buffer, "Keypad-%d", code - 96);
  } else if (code >= 112 && code <= 123) {
    std::snprintf(buffer, sizeof buffer, "F%d", code - 111);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s", FindName(kKeyNames, std::size(kKeyNames), code));
  }
  return buffer;
}

const char* Event_MouseName(int32_t subtype) { return FindName(kMouseNames, std::size(kMouseNames), subtype); }

const char* Event_OtherName(int32_t subtype) {
  thread_local char buffer[64];
  if (subtype >= 10 && subtype <= 25) {
    std::snprintf(buffer, sizeof buffer, "User Defined %d", subtype - 10);
  } else if (subtype >= 40 && subtype <= 47) {
    std::snprintf(buffer, sizeof buffer, "Outside View %d", subtype - 40);
  } else if (subtype >= 50 && subtype <= 57) {
    std::snprintf(buffer, sizeof buffer, "Boundary View %d", subtype - 50);
  } else {
    return FindName(kOtherNames, std::size(kOtherNames), subtype);
  }
  return buffer;
}

const char* Event_AsyncName(int32_t subtype) { return FindName(kAsyncNames, std::size(kAsyncNames), subtype); }

const char* Event_Describe(int32_t type, int32_t subtype, const char* (*objectName)(int32_t)) {
  thread_local char buffer[512];
  switch (type) {
    case EVENT_CREATE: return "Create Event";
    case EVENT_DESTROY: return "Destroy Event";
    case EVENT_ALARM: std::snprintf(buffer, sizeof buffer, "Alarm Event for alarm %d", subtype); break;
    case EVENT_STEP: std::snprintf(buffer, sizeof buffer, " Step Event%d", subtype); break;
    case EVENT_COLLISION: {
      // The report has always named collisions this way; tools match on it.
      const char* name = objectName ? objectName(subtype) : nullptr;
      std::snprintf(buffer, sizeof buffer, " Step Event%s", name ? name : "<undefined>");
      break;
    }
    case EVENT_KEYBOARD:
      std::snprintf(buffer, sizeof buffer, "Keyboard Event for %s Key", Event_KeyName(subtype));
      break;
    case EVENT_MOUSE: std::snprintf(buffer, sizeof buffer, "Mouse Event for %s", Event_MouseName(subtype)); break;
    case EVENT_OTHER:
      if (subtype < 60) std::snprintf(buffer, sizeof buffer, "Other Event: %s", Event_OtherName(subtype));
      else std::snprintf(buffer, sizeof buffer, "Async Event: %s", Event_AsyncName(subtype));
      break;
    case EVENT_DRAW: return "Draw Event";
    case EVENT_KEYPRESS:
      std::snprintf(buffer, sizeof buffer, "Key Press Event for %s Key", Event_KeyName(subtype));
      break;
    case EVENT_KEYRELEASE:
      std::snprintf(buffer, sizeof buffer, "Key Release Event for %s Key", Event_KeyName(subtype));
      break;
    case EVENT_PRECREATE: return "PreCreate Event";
    default: return "<Unknown Event>";
  }
  return buffer;
}
