// Fuzzes the INI reader and writer: any text is parsed without harm, and the
// text written back from it reads back with every key giving the value it
// gave before (the write-back loses or changes nothing). Keys named twice are
// left out: the write-back reverses the order of entries, so a lookup of a
// repeated key finds the other one afterwards, as the format has it.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "fuzz_support.h"
#include "stdlib/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::SetUpHeadless(), true);
  (void)ready;
  const std::string text = fuzz::Text(data, size);
  IniFile ini;
  ini.OpenText(text.c_str());
  const std::string written = ini.Write();
  IniFile back;
  back.OpenText(written.c_str());
  std::map<std::string, int> sections;
  std::map<std::pair<std::string, std::string>, int> keys;
  for (const IniSection* s = ini.FirstSection(); s != nullptr; s = s->next) {
    ++sections[s->name];
    for (const IniKey* k = s->firstKey; k != nullptr; k = k->next) ++keys[{s->name, k->name}];
  }
  for (const IniSection* s = ini.FirstSection(); s != nullptr; s = s->next) {
    if (sections[s->name] > 1) continue;
    for (const IniKey* k = s->firstKey; k != nullptr; k = k->next) {
      if (keys[{s->name, k->name}] > 1) continue;
      const char* before = ini.ReadString(s->name.c_str(), k->name.c_str(), nullptr);
      const char* after = back.ReadString(s->name.c_str(), k->name.c_str(), nullptr);
      if (before == nullptr || after == nullptr || std::string(before) != after) {
        std::fprintf(stderr, "[%s] %s: \"%s\" became \"%s\"\n", s->name.c_str(), k->name.c_str(),
                     before ? before : "(none)", after ? after : "(none)");
        std::abort();
      }
    }
  }
  return 0;
}
