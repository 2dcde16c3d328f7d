// Helpers for the data-structure tests: builtin calls by name and a
// fixture that starts every test from empty tables.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "support/builtin_call.h"

// Calls a registered builtin by name (support/builtin_call.h).
inline Value Call(const char* name, const std::vector<Value>& args = {}) { return CallBuiltin(name, args); }

inline void RegisterOnce() {
  static bool done = false;
  if (!done) {
    InitDataStructureFunctions();
    done = true;
  }
}

// Every test starts with empty tables, the default precision and no errors
// pending.
class DSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterOnce();
    DS_DestroyAll();
    DS_SetPrecision(1e-08);
    Error_ResetState();
    Error_State().showDialog = false;
  }
  void TearDown() override { DS_DestroyAll(); }
};
