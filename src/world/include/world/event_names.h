// Event numbering: types 0 to 14 with their subtypes, and the names that the
// runtime error report gives them.
#pragma once

#include <cstdint>

enum EventType : int32_t {
  EVENT_CREATE = 0,
  EVENT_DESTROY = 1,
  EVENT_ALARM = 2,
  EVENT_STEP = 3,
  EVENT_COLLISION = 4,
  EVENT_KEYBOARD = 5,
  EVENT_MOUSE = 6,
  EVENT_OTHER = 7,
  EVENT_DRAW = 8,
  EVENT_KEYPRESS = 9,
  EVENT_KEYRELEASE = 10,
  EVENT_CLEANUP = 12,
  EVENT_GESTURE = 13,
  EVENT_PRECREATE = 14,
  EVENT_TIMELINE_MOMENT = 100000,  // how a time line moment reports itself
};

enum StepSubtype : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };

enum OtherSubtype : int32_t {
  OTHER_OUTSIDE_ROOM = 0,
  OTHER_GAME_START = 2,
  OTHER_GAME_END = 3,
  OTHER_ROOM_START = 4,
  OTHER_ROOM_END = 5,
  OTHER_ANIMATION_END = 7,
  OTHER_END_OF_PATH = 8,
  OTHER_USER0 = 10,
  OTHER_ASYNC_HTTP = 62,
  OTHER_ASYNC_DIALOG = 63,
  OTHER_ASYNC_NETWORKING = 68,
};

enum DrawSubtype : int32_t {
  DRAW_NORMAL = 0,
  DRAW_GUI = 64,
  DRAW_RESIZE = 65,
  DRAW_BEGIN = 72,
  DRAW_END = 73,
  DRAW_GUI_BEGIN = 74,
  DRAW_GUI_END = 75,
  DRAW_PRE = 76,
  DRAW_POST = 77,
};

// Each returns a text in a buffer of its own that the next call reuses.
const char* Event_KeyName(int32_t code);
const char* Event_MouseName(int32_t subtype);
const char* Event_OtherName(int32_t subtype);
const char* Event_AsyncName(int32_t subtype);
// `objectName` names the other object of a collision event (null: "<undefined>").
const char* Event_Describe(int32_t type, int32_t subtype, const char* (*objectName)(int32_t index) = nullptr);
