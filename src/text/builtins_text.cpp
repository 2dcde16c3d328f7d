// The text builtins: font and alignment, measuring, and the eight forms of
// draw_text. Drawing builtins take a value of any kind as their text.
#include "core/builtins.h"
#include "core/value.h"
#include "graphics/draw.h"
#include "text/text.h"

namespace {

#define TEXT_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
#define TEXT_NEED(n)                         \
  do {                                       \
    (void)result;                            \
    if (!Graphics_HaveArgs(argc, n)) return; \
  } while (0)

// The text of the value argument, made before any other argument is read.
// A string is drawn from its own text where it lies (the argument holds it
// for the whole call); any other kind is written out into a text of its own.
class ValueText {
 public:
  explicit ValueText(RValue* value)
      : made_(value->Kind() == VALUE_STRING ? nullptr : RValue_ToNewText(value, 1024)),
        text_(made_ != nullptr ? made_ : RValue_StringText(value)) {}
  ~ValueText() {
    if (made_ != nullptr) MEM_FREE(made_);
  }
  ValueText(const ValueText&) = delete;
  ValueText& operator=(const ValueText&) = delete;
  const char* get() const { return text_ != nullptr ? text_ : ""; }

 private:
  char* made_;
  const char* text_;
};

TEXT_BUILTIN(F_DrawSetFont) {
  TEXT_NEED(1);
  Text_SetFont(Arg_Int32(args, 0));
}
TEXT_BUILTIN(F_DrawSetHAlign) {
  TEXT_NEED(1);
  Text_SetHAlign(Arg_Int32(args, 0));
}
TEXT_BUILTIN(F_DrawSetVAlign) {
  TEXT_NEED(1);
  Text_SetVAlign(Arg_Int32(args, 0));
}

TEXT_BUILTIN(F_StringWidth) {
  TEXT_NEED(1);
  ResultReal(result, Text_Width(ArgText(args, 0), -1));
}
TEXT_BUILTIN(F_StringHeight) {
  TEXT_NEED(1);
  ResultReal(result, Text_Height(ArgText(args, 0), -1, -1));
}
TEXT_BUILTIN(F_StringWidthExt) {
  TEXT_NEED(3);
  const char* text = ArgText(args, 0);
  const int32_t separation = Arg_Int32(args, 1), width = Arg_Int32(args, 2);
  (void)separation;
  ResultReal(result, Text_Width(text, width));
}
TEXT_BUILTIN(F_StringHeightExt) {
  TEXT_NEED(3);
  const char* text = ArgText(args, 0);
  const int32_t separation = Arg_Int32(args, 1), width = Arg_Int32(args, 2);
  ResultReal(result, Text_Height(text, separation, width));
}

TEXT_BUILTIN(F_DrawText) {
  TEXT_NEED(3);
  const ValueText text(&args[2]);
  Text_Draw(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), -1, -1);
}
TEXT_BUILTIN(F_DrawTextExt) {
  TEXT_NEED(5);
  const ValueText text(&args[2]);
  Text_Draw(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), Arg_Int32(args, 3), Arg_Int32(args, 4));
}
TEXT_BUILTIN(F_DrawTextTransformed) {
  TEXT_NEED(6);
  const ValueText text(&args[2]);
  Text_DrawTransformed(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), -1, -1, Arg_Float(args, 3),
                       Arg_Float(args, 4), Arg_Float(args, 5));
}
TEXT_BUILTIN(F_DrawTextExtTransformed) {
  TEXT_NEED(8);
  const ValueText text(&args[2]);
  Text_DrawTransformed(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), Arg_Int32(args, 3), Arg_Int32(args, 4),
                       Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7));
}
TEXT_BUILTIN(F_DrawTextColour) {
  TEXT_NEED(8);
  const ValueText text(&args[2]);
  Text_DrawColour(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), -1, -1, uint32_t(Arg_Int32(args, 3)),
                  uint32_t(Arg_Int32(args, 4)), uint32_t(Arg_Int32(args, 5)), uint32_t(Arg_Int32(args, 6)),
                  Arg_Float(args, 7));
}
TEXT_BUILTIN(F_DrawTextTransformedColour) {
  TEXT_NEED(11);
  const ValueText text(&args[2]);
  Text_DrawTransformedColour(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), -1, -1, Arg_Float(args, 3),
                             Arg_Float(args, 4), Arg_Float(args, 5), uint32_t(Arg_Int32(args, 6)),
                             uint32_t(Arg_Int32(args, 7)), uint32_t(Arg_Int32(args, 8)), uint32_t(Arg_Int32(args, 9)),
                             Arg_Float(args, 10));
}
TEXT_BUILTIN(F_DrawTextExtColour) {
  TEXT_NEED(10);
  const ValueText text(&args[2]);
  Text_DrawColour(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), Arg_Int32(args, 3), Arg_Int32(args, 4),
                  uint32_t(Arg_Int32(args, 5)), uint32_t(Arg_Int32(args, 6)), uint32_t(Arg_Int32(args, 7)),
                  uint32_t(Arg_Int32(args, 8)), Arg_Float(args, 9));
}
TEXT_BUILTIN(F_DrawTextExtTransformedColour) {
  TEXT_NEED(13);
  const ValueText text(&args[2]);
  Text_DrawTransformedColour(Arg_Float(args, 0), Arg_Float(args, 1), text.get(), Arg_Int32(args, 3), Arg_Int32(args, 4),
                             Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7), uint32_t(Arg_Int32(args, 8)),
                             uint32_t(Arg_Int32(args, 9)), uint32_t(Arg_Int32(args, 10)), uint32_t(Arg_Int32(args, 11)),
                             Arg_Float(args, 12));
}

// clang-format off
static const BuiltinSpec kText[] = {
    {"draw_set_font", F_DrawSetFont, 1, false},
    {"draw_set_halign", F_DrawSetHAlign, 1, false},
    {"draw_set_valign", F_DrawSetVAlign, 1, false},
    {"string_width", F_StringWidth, 1, false},
    {"string_height", F_StringHeight, 1, false},
    {"string_width_ext", F_StringWidthExt, 3, false},
    {"string_height_ext", F_StringHeightExt, 3, false},
    {"draw_text", F_DrawText, 3, false},
    {"draw_text_ext", F_DrawTextExt, 5, false},
    {"draw_text_transformed", F_DrawTextTransformed, 6, true},
    {"draw_text_ext_transformed", F_DrawTextExtTransformed, 8, true},
    {"draw_text_color", F_DrawTextColour, 8, true},
    {"draw_text_colour", F_DrawTextColour, 8, true},
    {"draw_text_transformed_color", F_DrawTextTransformedColour, 11, true},
    {"draw_text_transformed_colour", F_DrawTextTransformedColour, 11, true},
    {"draw_text_ext_color", F_DrawTextExtColour, 10, true},
    {"draw_text_ext_colour", F_DrawTextExtColour, 10, true},
    {"draw_text_ext_transformed_color", F_DrawTextExtTransformedColour, 13, true},
    {"draw_text_ext_transformed_colour", F_DrawTextExtTransformedColour, 13, true},
};
// clang-format on

}  // namespace

void InitTextFunctions() { Builtin_RegisterTable(kText); }
