// Helpers shared by the core tests: runtime errors that can be observed
// instead of ending the test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "support/error_capture.h"

namespace test_support {

// Arms the error state so that a fatal report returns (as in a game started
// by a game switch) and nothing is shown or printed; the report lands in the
// last error text.
inline void ArmErrors() {
  ArmReturningErrors();
  Error_Names().endGame = [](bool) {};
}

// The last report since ArmErrors ("" when none).
inline std::string LastError() { return LastErrorReport(); }

inline bool ErrorOccurred() { return Error_State().occurred; }

// A fixture whose tests see a fresh, armed error state.
class ErrorCapture : public ::testing::Test {
 protected:
  void SetUp() override { ArmErrors(); }
  void TearDown() override { Error_ResetState(); }
  // Forgets what was reported so far (and a fatal error's stopping state).
  void Rearm() { ArmErrors(); }
};

// Plain values of each number kind; a bool is made with any payload.
inline RValue Real(double x) { return RValue_MakeReal(x); }
inline RValue I32(int32_t n) { return RValue_MakeInt32(n); }
inline RValue I64(int64_t n) { return RValue_MakeInt64(n); }
inline RValue Bool(double x) {
  RValue v = RValue_MakeBool(false);
  v.real = x;
  return v;
}
// An undefined value relabelled as `kind`, its payload empty.
inline RValue Kind(uint32_t kind) {
  RValue v = RValue_MakeUndefined();
  v.kind = kind;
  return v;
}

// A builtin that does nothing, for registering names.
inline void Nop(RValue&, CInstance*, CInstance*, int, RValue*) {}

}  // namespace test_support
