// The font builtins of the resource family: queries, adding TrueType and
// sprite fonts, replacing and deleting them, and the two switches of fonts
// added later (anti-aliasing, the glyph cache's texture size).
#include "assets/sprite.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "text/font.h"
#include "text/text.h"

namespace {

#define FONT_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
// The resource builtins take their count from registration; fewer arguments
// than that leave the call without effect rather than reading past them.
#define FONT_NEED(n)          \
  do {                        \
    (void)result, (void)args; \
    if (argc < (n)) return;   \
  } while (0)

FONT_BUILTIN(F_FontExists) {
  FONT_NEED(1);
  ResultReal(result, Font_Exists(Arg_Int32(args, 0)) ? 1 : 0);
}
FONT_BUILTIN(F_FontGetName) {
  FONT_NEED(1);
  ResultText(result, Font_GetName(Arg_Int32(args, 0)));
}
FONT_BUILTIN(F_FontGetFontName) {
  FONT_NEED(1);
  const CFontKD* font = Font_Get(Arg_Int32(args, 0));
  ResultText(result, font != nullptr ? font->fontName.c_str() : "");
}
FONT_BUILTIN(F_FontGetSize) {
  FONT_NEED(1);
  const CFontKD* font = Font_Get(Arg_Int32(args, 0));
  ResultReal(result, font != nullptr ? font->size : 0);
}
FONT_BUILTIN(F_FontGetBold) {
  FONT_NEED(1);
  const CFontKD* font = Font_Get(Arg_Int32(args, 0));
  ResultReal(result, font != nullptr && font->bold ? 1 : 0);
}
FONT_BUILTIN(F_FontGetItalic) {
  FONT_NEED(1);
  const CFontKD* font = Font_Get(Arg_Int32(args, 0));
  ResultReal(result, font != nullptr && font->italic ? 1 : 0);
}
FONT_BUILTIN(F_FontGetFirst) {
  FONT_NEED(1);
  const CFontKD* font = Font_Get(Arg_Int32(args, 0));
  ResultReal(result, font != nullptr ? font->first : -1);
}
FONT_BUILTIN(F_FontGetLast) {
  FONT_NEED(1);
  const CFontKD* font = Font_Get(Arg_Int32(args, 0));
  ResultReal(result, font != nullptr ? font->last : -1);
}
FONT_BUILTIN(F_FontAddEnableAA) {
  FONT_NEED(1);
  Font_AddAntialias() = Arg_Bool(args, 0);
}
FONT_BUILTIN(F_FontAddGetEnableAA) {
  FONT_NEED(0);
  ResultReal(result, Font_AddAntialias() ? 1 : 0);
}
FONT_BUILTIN(F_FontAdd) {
  FONT_NEED(6);
  const char* file = ArgText(args, 0);
  const int32_t size = Arg_Int32(args, 1);
  const bool bold = Arg_Bool(args, 2), italic = Arg_Bool(args, 3);
  const int32_t first = Arg_Int32(args, 4), last = Arg_Int32(args, 5);
  ResultReal(result, Font_Add(file, size, bold, italic, first, last));
}
// A font made from a sprite that does not exist: reported, result -1.
bool SpriteRefused(int32_t sprite, RValue& result) {
  if (Sprite_Exists(sprite)) return false;
  Error_Report("Trying to create font from non-existing sprite.", false);
  ResultReal(result, -1);
  return true;
}
FONT_BUILTIN(F_FontAddSprite) {
  FONT_NEED(4);
  const int32_t sprite = Arg_Int32(args, 0), first = Arg_Int32(args, 1);
  const bool proportional = Arg_Bool(args, 2);
  const int32_t separation = Arg_Int32(args, 3);
  if (SpriteRefused(sprite, result)) return;
  ResultReal(result, Font_AddSprite(sprite, first, proportional, separation));
}
FONT_BUILTIN(F_FontAddSpriteExt) {
  FONT_NEED(4);
  const int32_t sprite = Arg_Int32(args, 0);
  const char* characters = ArgText(args, 1);
  const bool proportional = Arg_Bool(args, 2);
  const int32_t separation = Arg_Int32(args, 3);
  if (SpriteRefused(sprite, result)) return;
  ResultReal(result, Font_AddSpriteExt(sprite, characters, proportional, separation));
}

// Both replacements: a missing font is reported and the call goes on (an
// empty slot inside the table is filled); a missing sprite gives 0.
bool ReplaceChecks(int32_t font, int32_t sprite) {
  if (!Font_Exists(font)) Error_Report("Trying to replace non-existing font.", false);
  if (Sprite_Exists(sprite)) return true;
  Error_Report("Trying to replace font from non-existing sprite.", false);
  return false;
}
FONT_BUILTIN(F_FontReplaceSprite) {
  FONT_NEED(5);
  const int32_t font = Arg_Int32(args, 0), sprite = Arg_Int32(args, 1), first = Arg_Int32(args, 2);
  const bool proportional = Arg_Bool(args, 3);
  const int32_t separation = Arg_Int32(args, 4);
  const bool replaced = ReplaceChecks(font, sprite) &&
                        Font_ReplaceSprite(font, sprite, first, proportional, separation);
  ResultReal(result, replaced ? 1 : 0);
}
FONT_BUILTIN(F_FontReplaceSpriteExt) {
  FONT_NEED(5);
  const int32_t font = Arg_Int32(args, 0), sprite = Arg_Int32(args, 1);
  const char* characters = ArgText(args, 2);
  const bool proportional = Arg_Bool(args, 3);
  const int32_t separation = Arg_Int32(args, 4);
  const bool replaced = ReplaceChecks(font, sprite) &&
                        Font_ReplaceSpriteExt(font, sprite, characters, proportional, separation);
  ResultReal(result, replaced ? 1 : 0);
}
FONT_BUILTIN(F_FontDelete) {
  FONT_NEED(1);
  const int32_t font = Arg_Int32(args, 0);
  if (!Font_Exists(font)) {
    Error_Report("Trying to delete non-existing font.", false);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, Font_Delete(font) ? 1 : 0);
}
FONT_BUILTIN(F_FontSetDynamicTextureSize) {
  FONT_NEED(1);
  Font_DynamicTextureSize() = Arg_Int32(args, 0);
}
FONT_BUILTIN(F_FontGetDynamicTextureSize) {
  FONT_NEED(0);
  ResultReal(result, Font_DynamicTextureSize());
}
FONT_BUILTIN(F_FontSetCacheSize) {
  FONT_NEED(0);
  ResultReal(result, 0);
}

// clang-format off
static const BuiltinSpec kFont[] = {
    {"font_exists", F_FontExists, 1, false},
    {"font_get_name", F_FontGetName, 1, false},
    {"font_name", F_FontGetName, 1, false},
    {"font_get_fontname", F_FontGetFontName, 1, false},
    {"font_get_size", F_FontGetSize, 1, false},
    {"font_get_bold", F_FontGetBold, 1, false},
    {"font_get_italic", F_FontGetItalic, 1, false},
    {"font_get_first", F_FontGetFirst, 1, false},
    {"font_get_last", F_FontGetLast, 1, false},
    {"font_add_enable_aa", F_FontAddEnableAA, 1, true},
    {"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, true},
    {"font_add", F_FontAdd, 6, true},
    {"font_add_sprite", F_FontAddSprite, 4, true},
    {"font_add_sprite_ext", F_FontAddSpriteExt, 4, true},
    {"font_replace_sprite", F_FontReplaceSprite, 5, true},
    {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, true},
    {"font_delete", F_FontDelete, 1, true},
    {"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, true},
    {"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, true},
    {"font_set_cache_size", F_FontSetCacheSize, 2, false},
};
// clang-format on

}  // namespace

void InitFontFunctions() { Builtin_RegisterTable(kFont); }
