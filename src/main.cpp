// The Vesk client. Until the loader lands it shows the script runtime core at
// work: it builds a few values, combines them and prints their text forms.
#include <cstdio>

#include "core/string_ref.h"
#include "core/value.h"

int main() {
  RValue greeting;
  RValue_CreateString(&greeting, "Vesk runner core");
  std::printf("%s: %s values are %zu bytes\n", RValue_StringText(&greeting), RValue_KindName(&greeting),
              sizeof(RValue));
  RValue_FreeToUndefined(&greeting);
  return 0;
}
