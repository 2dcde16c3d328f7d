// The drawing actions: the counters as text, images and a health bar, values,
// sprites, backgrounds, texts and shapes, in the draw colour unless they name
// their own colours.
#include <cmath>
#include <cstdio>
#include <string>

#include "action_builtins.h"
#include "assets/background.h"
#include "assets/sprite.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "core/program.h"
#include "graphics/draw.h"
#include "text/text.h"
#include "world/room.h"
#include "world/instance.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Texts are drawn with the font's line height and no wrapping.
void DrawText(float x, float y, const std::string& text) { Text_Draw(x, y, text.c_str(), -1, -1); }

// The four corners of a box argument group, each offset by self when relative.
struct Box {
  float x1, y1, x2, y2;
};
Box BoxArgs(RValue* args, const CInstance* self) {
  return {Action_RelX(args, 0, self), Action_RelY(args, 1, self), Action_RelX(args, 2, self),
          Action_RelY(args, 3, self)};
}

// A caption followed by a counter.
void DrawCounter(RValue* args, const CInstance* self, int32_t counter) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", counter);
  DrawText(Action_RelX(args, 0, self), Action_RelY(args, 1, self), Action_Text(args, 2) + number);
}

void F_DrawScore(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  DrawCounter(args, self, Global_State().score);
}
void F_DrawLife(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  DrawCounter(args, self, Global_State().lives);
}

// One image of the sprite per life, left to right, one sprite width apart.
void F_DrawLifeImages(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const CSprite* sprite = Sprite_Get(Arg_Int32(args, 2));
  if (sprite == nullptr) return;
  const float x = Action_RelX(args, 0, self), y = Action_RelY(args, 1, self);
  for (int32_t i = 0; i < Global_State().lives; ++i)
    GR_Sprite_Draw(*sprite, 0, x + float(i) * float(sprite->width), y, 1, 1, 0, kWhite, 1);
}

// The health bar's colour choices: a back colour, and the bar's colours at
// no, half and full health (0 and 1 shade between three colours, the others
// are one colour). Values past the tables are black.
constexpr int kHealthColours = 18;
constexpr uint32_t kHealthBack[kHealthColours] = {0,     0,     8421504,  12632256, 16777215, 128,
                                                  32768, 32896, 8388608,  8388736,  8421376,  255,
                                                  65280, 65535, 16711680, 16711935, 16776960, 0};
constexpr uint32_t kHealthBar[kHealthColours][3] = {
    {255, 65535, 65280},
    {0, 8421504, 16777215},
    {0, 0, 0},
    {8421504, 8421504, 8421504},
    {12632256, 12632256, 12632256},
    {16777215, 16777215, 16777215},
    {128, 128, 128},
    {32768, 32768, 32768},
    {32896, 32896, 32896},
    {8388608, 8388608, 8388608},
    {8388736, 8388736, 8388736},
    {8421376, 8421376, 8421376},
    {255, 255, 255},
    {65280, 65280, 65280},
    {65535, 65535, 65535},
    {16711680, 16711680, 16711680},
    {16711935, 16711935, 16711935},
    {16776960, 16776960, 16776960},
};

void F_DrawHealth(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  const int32_t back = Arg_Int32(args, 4), bar = Arg_Int32(args, 5);
  const uint32_t backColour = back >= 0 && back < kHealthColours ? kHealthBack[back] : 0;
  static constexpr uint32_t kBlack[3] = {0, 0, 0};
  const uint32_t* barColours = bar >= 0 && bar < kHealthColours ? kHealthBar[bar] : kBlack;
  GR_Draw_Healthbar(b.x1, b.y1, b.x2, b.y2, float(Global_State().health), backColour, barColours[0], barColours[1],
                    barColours[2], 0, Arg_Bool(args, 4), true);
}

void F_DrawVariable(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  char* text = RValue_ToNewText(&args[0], 64);
  Text_Draw(Action_RelX(args, 1, self), Action_RelY(args, 2, self), text, -1, -1);
  MEM_FREE(text);
}

// A frame below 0 is self's image_index.
void F_DrawSprite(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const CSprite* sprite = Sprite_Get(Arg_Int32(args, 0));
  if (sprite == nullptr) {
    Error_Report("Trying to draw a non-existing sprite.", false);
    return;
  }
  int32_t frame = Arg_Int32(args, 3);
  if (frame < 0) frame = self != nullptr ? Real_TruncToInt32(std::floor(self->image_index)) : 0;
  GR_Sprite_Draw(*sprite, frame, Action_RelX(args, 1, self), Action_RelY(args, 2, self), 1, 1, 0, kWhite, 1);
}

// Games of the newer layout keep their backgrounds as sprites.
void F_DrawBackground(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  const bool newLayout = Game_Settings().secondGeneration;
  const CSprite* sprite = newLayout ? Sprite_Get(index) : nullptr;
  const CBackground* background = newLayout ? nullptr : Background_Get(index);
  if (sprite == nullptr && background == nullptr) {
    Error_Report("Trying to draw a non-existing background.", false);
    return;
  }
  const float x = Action_RelX(args, 1, self), y = Action_RelY(args, 2, self);
  if (Arg_Int32(args, 3) > 0) {
    const CRoom* room = Room_Current();
    const float w = room != nullptr ? float(room->width) : 0, h = room != nullptr ? float(room->height) : 0;
    if (sprite != nullptr) return GR_Sprite_DrawTiled(*sprite, 0, x, y, 1, 1, true, true, 0, 0, w, h, kWhite, 1);
    GR_Background_DrawTiled(*background, x, y, 1, 1, true, true, 0, 0, w, h, kWhite, 1);
    return;
  }
  if (sprite != nullptr) return GR_Sprite_Draw(*sprite, 0, x, y, 1, 1, 0, kWhite, 1);
  GR_Background_DrawExt(*background, x, y, 1, 1, 0, kWhite, 1);
}

void F_DrawText(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  DrawText(Action_RelX(args, 1, self), Action_RelY(args, 2, self), Action_Text(args, 0));
}
void F_DrawTextTransformed(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  Text_DrawTransformed(Action_RelX(args, 1, self), Action_RelY(args, 2, self), Action_Text(args, 0).c_str(), -1, -1,
                       Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5));
}

void F_DrawRectangle(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  GR_Draw_Rectangle(b.x1, b.y1, b.x2, b.y2, Arg_Int32(args, 4) > 0);
}
// Corners run top-left, top-right, bottom-right, bottom-left.
void F_DrawGradientHor(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  const uint32_t left = uint32_t(Arg_Int32(args, 4)), right = uint32_t(Arg_Int32(args, 5));
  GR_Draw_RectangleColour(b.x1, b.y1, b.x2, b.y2, left, right, right, left, false);
}
void F_DrawGradientVert(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  const uint32_t top = uint32_t(Arg_Int32(args, 4)), bottom = uint32_t(Arg_Int32(args, 5));
  GR_Draw_RectangleColour(b.x1, b.y1, b.x2, b.y2, top, top, bottom, bottom, false);
}
void F_DrawEllipse(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  GR_Draw_Ellipse(b.x1, b.y1, b.x2, b.y2, Arg_Bool(args, 4));
}
void F_DrawEllipseGradient(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  GR_Draw_EllipseColour(b.x1, b.y1, b.x2, b.y2, uint32_t(Arg_Int32(args, 4)), uint32_t(Arg_Int32(args, 5)), false);
}
void F_DrawLine(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  GR_Draw_Line(b.x1, b.y1, b.x2, b.y2);
}
void F_DrawArrow(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Box b = BoxArgs(args, self);
  GR_Draw_Arrow(b.x1, b.y1, b.x2, b.y2, Arg_Float(args, 4));
}

void F_Colour(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_Draw_SetColour(uint32_t(Arg_Int32(args, 0))); }
void F_Font(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Text_SetFont(Arg_Int32(args, 0));
  Text_SetHAlign(Arg_Int32(args, 1));
}

const BuiltinSpec kActionDrawing[] = {
    {"action_draw_score", F_DrawScore, 3, false},
    {"action_draw_life", F_DrawLife, 3, false},
    {"action_draw_life_images", F_DrawLifeImages, 3, false},
    {"action_draw_health", F_DrawHealth, 6, false},
    {"action_draw_variable", F_DrawVariable, 3, false},
    {"action_draw_sprite", F_DrawSprite, 4, false},
    {"action_draw_background", F_DrawBackground, 4, false},
    {"action_draw_text", F_DrawText, 3, false},
    {"action_draw_text_transformed", F_DrawTextTransformed, 6, true},
    {"action_draw_rectangle", F_DrawRectangle, 5, false},
    {"action_draw_gradient_hor", F_DrawGradientHor, 6, true},
    {"action_draw_gradient_vert", F_DrawGradientVert, 6, true},
    {"action_draw_ellipse", F_DrawEllipse, 5, false},
    {"action_draw_ellipse_gradient", F_DrawEllipseGradient, 6, true},
    {"action_draw_line", F_DrawLine, 4, false},
    {"action_draw_arrow", F_DrawArrow, 5, false},
    {"action_color", F_Colour, 1, false},
    {"action_colour", F_Colour, 1, false},
    {"action_font", F_Font, 2, false},
};

}  // namespace

void Action_RegisterDrawing() { Builtin_RegisterTable(kActionDrawing); }
