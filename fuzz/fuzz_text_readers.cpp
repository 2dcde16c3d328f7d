// Fuzzes the readers of texts that games load: JSON decoding, the
// data-structure text formats (current and legacy layouts, the old map form)
// and CSV files. The first byte picks the reader; the rest is the text. Every
// text must be read or refused without a crash, a leak, undefined behaviour
// or an allocation out of proportion to it.
#include "ds/containers.h"
#include "ds/ds.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "files/files.h"
#include "files/json.h"
#include "fuzz_support.h"

namespace {

void Setup() {
  fuzz::SetUpHeadless();
  fuzz::UseScratchPlaces();
  InitDataStructureFunctions();
  InitFileFunctions();
}

void ReadDataStructureTexts(const char* text) {
  for (bool legacy : {false, true}) {
    CDS_List list;
    list.FromText(text, legacy);
    CDS_Queue queue;
    queue.FromText(text, legacy);
    CDS_Stack stack;
    stack.FromText(text, legacy);
    CDS_Priority priority;
    priority.FromText(text, legacy);
    CDS_Grid grid(2, 2);
    grid.FromText(text, legacy);
  }
  CDS_Map map;
  map.FromText(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  const std::string text = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: JSON_DecodeTextToMap(text.c_str(), -1); break;
    case 1: ReadDataStructureTexts(text.c_str()); break;
    default:
      fuzz::WriteGameFile("fuzz.csv", data + 1, size - 1);
      fuzz::CallBuiltin("load_csv", {fuzz::StringValue("fuzz.csv")});
      break;
  }
  fuzz::ForgetInput();
  return 0;
}
