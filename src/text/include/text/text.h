// Text: the current font and alignment, laying a text out in lines (at line
// breaks and, when asked, wrapped at a width), measuring it and drawing it
// with the current font into the primitive batch.
//
// The simple entry points, for anything in the runner that draws text:
//
//   Text_SetFont(font);            // -1 or an invalid index: the built-in font
//   Text_SetHAlign(1);             // 0 left, 1 centre, 2 right of x
//   Text_SetVAlign(0);             // 0 top, 1 middle, 2 bottom of y
//   Text_DrawString(x, y, "Score: 12#Lives: 3");  // draw colour and alpha
//   int32_t w = Text_StringWidth("Score"), h = Text_StringHeight("Score");
//
// Line breaks: carriage return, line feed, CR LF or LF CR; in first-generation
// games also "#" ("\#" draws a "#"). Texts are UTF-8. Drawing happens inside
// a frame, on the main thread. Separation -1 means the font's height, wrap
// width -1 no wrapping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFontKD;

// --- State --------------------------------------------------------------------
// False (and the built-in font selected) when the font does not exist.
bool Text_SetFont(int32_t font);
int32_t Text_GetFont();
void Text_SetHAlign(int32_t align);  // values other than 0, 1, 2 store 0
void Text_SetVAlign(int32_t align);
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
// A game's end: the built-in font, left and top alignment, the draw colour
// opaque black.
void Text_Reset();
// Shut-down: the built-in font is freed, then as Text_Reset.
void Text_Shutdown();
void Text_EnsureBuiltInFont();
// The font the next call uses: the current font, else the built-in one.
CFontKD* Text_WorkingFont();

// --- The simple entry points ----------------------------------------------------
void Text_DrawString(float x, float y, const char* text);
int32_t Text_StringWidth(const char* text);
int32_t Text_StringHeight(const char* text);

// --- Layout, measuring, drawing ---------------------------------------------------
// The lines of a text, each ended by a 0 inside one buffer of characters.
struct TextLines {
  std::vector<char32_t> buffer;
  std::vector<uint32_t> starts;  // where each line begins in the buffer
  size_t Count() const { return starts.size(); }
  const char32_t* Line(size_t i) const { return buffer.data() + starts[i]; }
};
// Splits with the working font's shifts; width below 0: no wrapping.
void Text_SplitLines(const char* text, int32_t width, TextLines* lines);
// The same lines, held by the text state until the next call: a text laid
// out without wrapping again (the same bytes) is not split again.
const TextLines& Text_Layout(const char* text, int32_t width);
// How many texts have been split since start (tests count layouts with it).
uint64_t Text_SplitCount();
int32_t Text_Width(const char* text, int32_t width);
int32_t Text_Height(const char* text, int32_t separation, int32_t width);
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width);
// Angles in degrees; colours engine colours 0xBBGGRR; alpha 0..1.
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                          float yscale, float angle);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xscale,
                                float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);

// --- Builtins and wiring -------------------------------------------------------------
// The text builtins (draw_set_font ... draw_text_ext_transformed_colour), in
// the graphics family; the font builtins, in the resource family.
void InitTextFunctions();
void InitFontFunctions();
