// Random builtins and their direct entries, over the runner's generator.
#include <chrono>
#include <cstdlib>

#include "stdlib/random.h"
#include "builtin_util.h"
#include "stdlib/stdlib.h"

namespace {

// A draw below `modulus` from 63 random bits; 0 when the modulus is 0 (two
// outputs are still drawn, so the sequence does not depend on the argument).
uint64_t Draw63(uint64_t modulus) {
  const uint64_t low = Random_Next();
  const uint64_t high = Random_Next() & 0x7FFFFFFFu;
  const uint64_t bits = (high << 32) | low;
  return modulus == 0 ? 0 : bits % modulus;
}

// lo + a draw in [0, hi - lo], for any lo <= hi (wrapping arithmetic: the full
// 64-bit range has no modulus and gives lo).
int64_t DrawRange(int64_t lo, int64_t hi) {
  const uint64_t span = uint64_t(hi) - uint64_t(lo) + 1;
  return int64_t(uint64_t(lo) + Draw63(span));
}

// The clock reading taken when the program started; randomize mixes it in.
const uint64_t g_startReading = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());

uint64_t MicrosecondClock() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace

double Math_Random(double x) { return Random_Real(1.0) * x; }

double Math_RandomRange(double a, double b) {
  const double lo = a < b ? a : b;
  const double hi = a < b ? b : a;
  return lo + Random_Real(1.0) * (hi - lo);
}

int64_t Math_RandomMod63(int64_t n) {
  const uint64_t magnitude = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
  const uint64_t draw = Draw63(magnitude);
  return n < 0 ? -int64_t(draw) : int64_t(draw);
}

int32_t Math_IRandomRange(int32_t a, int32_t b) {
  const int32_t lo = a < b ? a : b;
  const int32_t hi = a < b ? b : a;
  return int32_t(DrawRange(lo, hi));
}

namespace stdlib_detail {
namespace {

void F_Random(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Math_Random(Arg_Real(args, 0)));
}

void F_RandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Math_RandomRange(Arg_Real(args, 0), Arg_Real(args, 1)));
}

void F_IRandom(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t n = Arg_Int64(args, 0);
  // Between 0 and n inclusive on either side of 0: a draw below |n| + 1.
  const uint64_t modulus = n >= 0 ? uint64_t(n) + 1 : uint64_t(-(n + 1)) + 2;
  const int64_t draw = int64_t(Draw63(modulus));
  ResultReal(result, double(n >= 0 ? draw : -draw));
}

void F_IRandomRange(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int64_t a = Arg_Int64(args, 0);
  const int64_t b = Arg_Int64(args, 1);
  ResultReal(result, double(DrawRange(a < b ? a : b, a < b ? b : a)));
}

void F_RandomUseOldVersion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Random_SetOldVersion(Arg_Real(args, 0) > 0.0);
  ResultReal(result, 0.0);
}

void F_RandomSetSeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Random_Seed(int32_t(Arg_UInt32(args, 0)));
  ResultReal(result, 0.0);
}

void F_RandomGetSeed(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, double(uint32_t(Random_GetSeed())));
}

void F_Randomize(RValue& result, CInstance*, CInstance*, int, RValue*) {
  const uint64_t t = MicrosecondClock() + g_startReading;
  const uint32_t low = uint32_t(t);
  const uint32_t high = uint32_t(t >> 32);
  const uint32_t seed = (high + low) ^ ((low >> 16) & 0xFFFFu) ^ (low << 16);
  Random_Seed(int32_t(seed));
  ResultReal(result, double(seed));
}

}  // namespace

void RegisterRandomFunctions() {
  static const BuiltinSpec kRandomBuiltins[] = {
      {"random", F_Random, 1, false},
      {"random_range", F_RandomRange, 2, false},
      {"irandom", F_IRandom, 1, false},
      {"irandom_range", F_IRandomRange, 2, false},
      {"random_use_old_version", F_RandomUseOldVersion, 1, false},
      {"random_set_seed", F_RandomSetSeed, 1, false},
      {"random_get_seed", F_RandomGetSeed, 0, false},
      {"randomize", F_Randomize, 0, false},
      {"randomise", F_Randomize, 0, false},
  };
  Builtin_RegisterTable(kRandomBuiltins);
}

}  // namespace stdlib_detail
