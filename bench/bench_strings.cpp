// string_copy, string_pos and string_replace_all on a 10 KB UTF-8 text,
// against the std::string operations that do the same on bytes; and a long
// text walked by positions (string_copy in 50-character pieces, string_char_at
// character by character), 1 and 4 MiB, against one plain C++ pass that cuts
// the same pieces: both should grow with the text, not with its square; and a
// long text as a received message makes it, measured once by string_length,
// string_char_at and string_copy; and a received one-byte text searched,
// and two joined and measured.
#include <benchmark/benchmark.h>

#include <span>
#include <string>

#include "core/builtins.h"
#include "core/game_api.h"
#include "core/value.h"
#include "data/buffer_table.h"
#include "stdlib/stdlib.h"
#include "world/unit_world.h"

namespace {

// About 10 KB of mixed ASCII, accented and CJK text.
const std::string& Text() {
  static const std::string text = [] {
    const std::string piece =
        "The caf\xC3\xA9 on the corner serves cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65; "
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0. ";
    std::string t;
    while (t.size() < 10 * 1024) t += piece;
    t += "NEEDLE at the end";
    return t;
  }();
  return text;
}

BuiltinFunction Find(const char* name) {
  static const bool registered = (InitMathFunctions(), true);
  (void)registered;
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  return fn;
}

struct Args {
  RValue v[3];
  explicit Args(std::initializer_list<RValue> values) {
    int i = 0;
    for (const RValue& x : values) RValue_CopyConstruct(&v[i++], &x);
    for (; i < 3; ++i) v[i] = RValue_MakeUndefined();
  }
  ~Args() {
    for (RValue& x : v) RValue_FreeToUndefined(&x);
  }
};

RValue Str(const std::string& s) {
  RValue v = RValue_MakeUndefined();
  RValue_CreateString(&v, s.c_str());
  return v;
}

void Run(benchmark::State& state, const char* name, Args& args, int argc) {
  BuiltinFunction fn = Find(name);
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    BuiltinArgScope scope;
    fn(result, nullptr, nullptr, argc, args.v);
    benchmark::DoNotOptimize(result);
  }
  RValue_FreeToUndefined(&result);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Text().size()));
}

void BM_StringCopy(benchmark::State& state) {
  // The last thousand characters: the walk to them crosses the whole text.
  RValue text = Str(Text());
  Args args{text, RValue_MakeReal(4500), RValue_MakeReal(1000)};
  RValue_FreeToUndefined(&text);
  Run(state, "string_copy", args, 3);
}

void BM_StdStringSubstr(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    benchmark::ClobberMemory();
    std::string copy = text.substr(text.size() - 2500, 2500);
    benchmark::DoNotOptimize(copy);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_StringPos(benchmark::State& state) {
  RValue needle = Str("NEEDLE");
  RValue text = Str(Text());
  Args args{needle, text};
  RValue_FreeToUndefined(&needle);
  RValue_FreeToUndefined(&text);
  Run(state, "string_pos", args, 2);
}

void BM_StdStringFind(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // The text is re-read every time: the search cannot be hoisted out of the loop.
    benchmark::ClobberMemory();
    benchmark::DoNotOptimize(text.find("NEEDLE"));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_StringReplaceAll(benchmark::State& state) {
  RValue text = Str(Text());
  RValue sub = Str("\xE6\x97\xA5\xE6\x9C\xAC");  // two CJK characters
  RValue with = Str("Japan");
  Args args{text, sub, with};
  RValue_FreeToUndefined(&text);
  RValue_FreeToUndefined(&sub);
  RValue_FreeToUndefined(&with);
  Run(state, "string_replace_all", args, 3);
}

void BM_StdStringReplaceAll(benchmark::State& state) {
  const std::string& text = Text();
  const std::string sub = "\xE6\x97\xA5\xE6\x9C\xAC";
  for (auto _ : state) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = text.find(sub, from)) != std::string::npos; from = at + sub.size()) {
      out.append(text, from, at - from);
      out.append("Japan");
    }
    out.append(text, from, std::string::npos);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(BM_StringCopy);
BENCHMARK(BM_StdStringSubstr);
BENCHMARK(BM_StringPos);
BENCHMARK(BM_StdStringFind);
BENCHMARK(BM_StringReplaceAll);
BENCHMARK(BM_StdStringReplaceAll);

// A text of `bytes` bytes of the mixed pieces above.
std::string LongText(size_t bytes) {
  std::string t;
  while (t.size() < bytes) t += Text();
  t.resize(bytes);
  while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) != 0) t.pop_back();  // end on a whole character
  return t;
}

// Characters of a valid UTF-8 text.
int64_t CountCharacters(const std::string& t) {
  int64_t n = 0;
  for (unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

// Walks one string value from start to end through `name`, `step`
// characters a call: string_copy's (text, position, step) or
// string_char_at's (text, position).
void Walk(benchmark::State& state, const char* name, int step) {
  const std::string t = LongText(size_t(state.range(0)) << 20);
  const int64_t characters = CountCharacters(t);
  BuiltinFunction fn = Find(name);
  RValue text = Str(t);
  RValue args[3] = {text, RValue_MakeReal(0), RValue_MakeReal(step)};
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    for (int64_t i = 1; i <= characters; i += step) {
      BuiltinArgScope scope;
      args[1].real = double(i);
      fn(result, nullptr, nullptr, step == 1 ? 2 : 3, args);
      benchmark::DoNotOptimize(result);
    }
  }
  RValue_FreeToUndefined(&result);
  RValue_FreeToUndefined(&text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}

void BM_StringCopyWalk(benchmark::State& state) { Walk(state, "string_copy", 50); }
void BM_StringCharAtWalk(benchmark::State& state) { Walk(state, "string_char_at", 1); }

// The reference: one pass over the bytes cutting the same 50-character pieces.
void BM_PlainPieceWalk(benchmark::State& state) {
  const std::string t = LongText(size_t(state.range(0)) << 20);
  for (auto _ : state) {
    size_t start = 0;
    int characters = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
      if (i == t.size() || ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && characters++ == 50)) {
        std::string piece = t.substr(start, i - start);
        benchmark::DoNotOptimize(piece);
        start = i;
        characters = 1;
      }
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size()));
}

BENCHMARK(BM_StringCopyWalk)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringCharAtWalk)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPieceWalk)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Asks string_length of `text`, string_char_at of its last character and
// string_copy of 50 from its middle once, as a handler would.
void MeasureOnce(const game::Value& text, RValue* result) {
  static const BuiltinFunction length = Find("string_length");
  static const BuiltinFunction charAt = Find("string_char_at");
  static const BuiltinFunction copy = Find("string_copy");
  BuiltinArgScope scope;
  RValue args[3] = {*text.Raw(), RValue_MakeReal(0), RValue_MakeReal(50)};
  length(*result, nullptr, nullptr, 1, args);
  args[1].real = result->real;
  charAt(*result, nullptr, nullptr, 2, args);
  args[1].real = args[1].real / 2;
  copy(*result, nullptr, nullptr, 3, args);
  benchmark::DoNotOptimize(*result);
}

// A message of one 4 MiB text and its end, read as the message reader reads
// it: copied out of the bytes (range 1 = 0) or sharing the buffer's memory
// (1). The text is all one-byte characters (range 0 = 0) or the mixed text
// (1). Range 2 = 1 then asks string_length, string_char_at of its last
// character and string_copy of 50 from its middle once, as a handler would;
// 0 times the read alone.
void BM_LongMessageText(benchmark::State& state) {
  std::string bytes = state.range(0) == 0 ? std::string(4 << 20, 'a') : LongText(4 << 20);
  bytes.push_back('\0');
  const bool shared = state.range(1) == 1;
  const bool measured = state.range(2) == 1;
  const int32_t buffer = Buffer_CreateCopy(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
  const std::span<const uint8_t> message = game::BufferBytes(buffer);
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    game::Value text;
    size_t zero = 0;
    const bool read = shared ? game::BufferTextBeforeZero(buffer, message, &text, &zero)
                             : game::Value::OfTextBeforeZero(message, &text, &zero);
    if (!read) state.SkipWithError("no text read");
    if (!measured) continue;
    MeasureOnce(text, &result);
  }
  RValue_FreeToUndefined(&result);
  Buffer_Free(buffer);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

BENCHMARK(BM_LongMessageText)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"mixed", "shared", "measured"})
    ->Unit(benchmark::kMicrosecond);

// The string of `text` as the message reader makes it: searched for its end
// and copied, learning whether it is all one-byte characters.
game::Value Received(const std::string& text) {
  game::Value v;
  size_t zero = 0;
  const std::string bytes = text + '\0';
  game::Value::OfTextBeforeZero(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &v, &zero);
  return v;
}

// About 10 KB of one-byte characters: a long chat line, a list of records.
const std::string& OneByteText() {
  static const std::string text = [] {
    std::string t;
    while (t.size() < 10 * 1024) t += "name:12:34;other name:56:78; ";
    return t + "NEEDLE at the end";
  }();
  return text;
}

// string_pos of a word at the end (range 0 = 0), string_count of a
// one-byte separator (1) and of a two-character sub (2) in a received
// one-byte text.
void BM_OneByteTextSearch(benchmark::State& state) {
  const char* const subs[] = {"NEEDLE", ";", "e:"};
  const game::Value text = Received(OneByteText());
  const game::Value sub = game::Value::OfText(subs[state.range(0)]);
  Args args{*sub.Raw(), *text.Raw()};
  Run(state, state.range(0) == 0 ? "string_pos" : "string_count", args, 2);
}

BENCHMARK(BM_OneByteTextSearch)->DenseRange(0, 2)->ArgName("what");

// Two received one-byte texts of 5 KB joined by +, as a handler builds a
// line, then measured once by string_length, string_copy of 50 from the
// middle and string_char_at of the last character.
void BM_JoinedOneByteTextMeasured(benchmark::State& state) {
  const game::Value left = Received(OneByteText().substr(0, 5 << 10));
  const game::Value right = Received(OneByteText().substr(5 << 10));
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    MeasureOnce(left + right, &result);
  }
  RValue_FreeToUndefined(&result);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(OneByteText().size()));
}

BENCHMARK(BM_JoinedOneByteTextMeasured);

}  // namespace
