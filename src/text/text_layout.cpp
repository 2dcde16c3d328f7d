// The text state and laying text out in lines.
#include <cstring>
#include <memory>

#include "core/program.h"
#include "graphics/draw.h"
#include "platform/env.h"
#include "stdlib/utf8.h"
#include "text/font.h"
#include "text/text.h"

namespace {

// The last text laid out without wrapping, kept for the next call with the
// same text: an outlined label draws one text nine times a frame, a centred
// one measures it first, and a long text costs its decoding once.
struct UnwrappedLayout {
  bool valid = false;
  bool hashes = false;  // "#" broke lines
  std::string source;
  TextLines lines;
};

struct TextState {
  int32_t font = -1;
  int32_t hAlign = 0, vAlign = 0;
  std::unique_ptr<CFontKD> builtIn;
  std::string scratch;  // the text with its "#" breaks rewritten
  UnwrappedLayout last;
  TextLines wrapped;
  uint64_t splits = 0;
};
TextState& State() {
  static TextState state;
  return state;
}

constexpr int32_t kNoWrap = 10000000;
constexpr char32_t CR = 13, LF = 10, SPACE = 32;

void SplitUnwrapped(TextLines* lines, size_t n) {
  std::vector<char32_t>& b = lines->buffer;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && b[end] != CR && b[end] != LF) ++end;
    lines->starts.push_back(uint32_t(start));
    if (end >= n) break;
    const char32_t brk = b[end];
    b[end] = 0;
    // CR LF and LF CR are one break.
    if (end + 1 < n && (b[end + 1] == CR || b[end + 1] == LF) && b[end + 1] != brk) b[++end] = 0;
    start = end + 1;
  }
}

void SplitWrapped(TextLines* lines, size_t n, int32_t width, CFontKD& font) {
  std::vector<char32_t>& b = lines->buffer;
  size_t start = 0;
  while (start < n) {
    // Leading spaces stay in the line but are not measured.
    size_t p = start;
    while (p < n && b[p] == SPACE) ++p;
    size_t q = p;
    int64_t sum = 0;
    while (q < n && sum < width && b[q] != CR) sum += font.GetShift(b[q++]);
    if (sum > width) --q;  // the last character did not fit
    if (q < n && b[q] == CR) {
      b[q] = 0;
      lines->starts.push_back(uint32_t(start));
      start = q + 1;
      continue;
    }
    // Its first character alone is wider than the width: the rest is dropped.
    if (q == p) return;
    size_t end;
    if (q == n || b[q] == SPACE) {
      end = q;
    } else {
      size_t space = q;
      while (space > p && b[space - 1] != SPACE) --space;
      if (space > p) {
        end = space - 1;  // back to the last space
      } else {
        // A word longer than the width stays whole.
        end = q;
        while (end < n && b[end] != SPACE && b[end] != CR) ++end;
        if (end < n && b[end] == CR) {
          b[end] = 0;
          lines->starts.push_back(uint32_t(start));
          start = end + 1;
          continue;
        }
      }
    }
    size_t trimmed = end;
    while (trimmed > start && b[trimmed - 1] == SPACE) --trimmed;
    if (trimmed > start) {
      b[trimmed] = 0;
      lines->starts.push_back(uint32_t(start));
    }
    start = end + 1;
  }
}

}  // namespace

bool Text_SetFont(int32_t font) {
  if (Font_Exists(font)) {
    State().font = font;
    return true;
  }
  Text_EnsureBuiltInFont();
  State().font = -1;
  return false;
}
int32_t Text_GetFont() { return State().font; }

void Text_SetHAlign(int32_t align) { State().hAlign = align >= 0 && align <= 2 ? align : 0; }
void Text_SetVAlign(int32_t align) { State().vAlign = align >= 0 && align <= 2 ? align : 0; }
int32_t Text_GetHAlign() { return State().hAlign; }
int32_t Text_GetVAlign() { return State().vAlign; }

void Text_Reset() {
  State().font = -1;
  State().hAlign = State().vAlign = 0;
  GR_Draw_SetColour(0);
  GR_Draw_SetAlpha(1.0);
}

void Text_Shutdown() {
  State().builtIn.reset();
  State().last = UnwrappedLayout{};
  Text_Reset();
}

void Text_EnsureBuiltInFont() {
  if (State().builtIn == nullptr) State().builtIn = CFontKD::MakeBuiltIn();
}

CFontKD* Text_WorkingFont() {
  if (CFontKD* font = Font_Get(State().font)) return font;
  Text_EnsureBuiltInFont();
  return State().builtIn.get();
}

void Text_SplitLines(const char* text, int32_t width, TextLines* lines) {
  lines->buffer.clear();
  lines->starts.clear();
  if (text == nullptr) return;
  ++State().splits;
  if (width < 0) width = kNoWrap;
  // "#" breaks are rewritten in a copy: the caller's text stays as it is.
  std::string& scratch = State().scratch;
  scratch.assign(text);
  // "#" breaks lines in first-generation games.
  const bool hashes = !Game_Settings().secondGeneration;
  const int32_t n = Text_ConvertHashNewlines(scratch.data(), !hashes);
  lines->buffer.resize(size_t(n) + 1);
  const char* cursor = scratch.c_str();
  for (int32_t i = 0; i < n; ++i) lines->buffer[size_t(i)] = UTF8_DecodeChar(&cursor);
  lines->buffer[size_t(n)] = 0;
  if (width == kNoWrap) SplitUnwrapped(lines, size_t(n));
  else SplitWrapped(lines, size_t(n), width, *Text_WorkingFont());
}

const TextLines& Text_Layout(const char* text, int32_t width) {
  TextState& state = State();
  if (width >= 0 && width != kNoWrap) {
    Text_SplitLines(text, width, &state.wrapped);
    return state.wrapped;
  }
  UnwrappedLayout& last = state.last;
  const bool hashes = !Game_Settings().secondGeneration;
  if (text != nullptr && last.valid && last.hashes == hashes && last.source == text) return last.lines;
  last.valid = false;
  Text_SplitLines(text, width, &last.lines);
  if (text == nullptr) return last.lines;
  last.source.assign(text);
  last.hashes = hashes;
  last.valid = true;
  return last.lines;
}

uint64_t Text_SplitCount() { return State().splits; }

int32_t Text_Width(const char* text, int32_t width) {
  const TextLines& lines = Text_Layout(text, width);
  CFontKD& font = *Text_WorkingFont();
  int32_t widest = 0;
  for (size_t i = 0; i < lines.Count(); ++i) widest = std::max(widest, font.StringWidth(lines.Line(i)));
  return widest;
}

int32_t Text_Height(const char* text, int32_t separation, int32_t width) {
  const TextLines& lines = Text_Layout(text, width);
  if (lines.Count() == 0) return 0;
  const int32_t height = Text_WorkingFont()->GetHeight();
  if (separation < 0) separation = height;
  return height + separation * int32_t(lines.Count() - 1);
}

int32_t Text_StringWidth(const char* text) { return Text_Width(text, -1); }
int32_t Text_StringHeight(const char* text) { return Text_Height(text, -1, -1); }
void Text_DrawString(float x, float y, const char* text) { Text_Draw(x, y, text, -1, -1); }
