// The test client's view of the builtin table, for units that check which
// entry point a builtin name is bound to.
#include "core/builtins.h"

// Fills `out` with the entry point each named builtin calls now (null for
// names not in the table).
void TestClient_BuiltinBindings(const char* const* names, int count, void** out) {
  for (int i = 0; i < count; ++i) {
    BuiltinFunction fn = nullptr;
    Builtin_GetEntry(Builtin_Find(names[i]), nullptr, &fn, nullptr, nullptr);
    out[i] = reinterpret_cast<void*>(fn);
  }
}
