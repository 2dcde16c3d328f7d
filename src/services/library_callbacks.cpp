// The entry points offered to extension libraries that ask for them (an
// export whose name contains "RegisterCallbacks"): post an asynchronous event
// with a map, make a map, add a real or a text to it. C linkage, as a
// library written in any language calls them.
#include <cstdarg>
#include <vector>

#include "core/builtins.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "services/services.h"

extern "C" {

// The map is handed to the game as the data of "Other" event `subtype`.
static void VeskLibrary_PostEvent(int mapId, int subtype) { Async_PostMapEvent(mapId, subtype); }

// `count` triples follow: key text, real value, text value or null.
static int VeskLibrary_CreateMap(int count, ...) {
  std::vector<DS_MapPair> pairs;
  va_list list;
  va_start(list, count);
  for (int i = 0; i < count; ++i) {
    DS_MapPair pair;
    pair.key = va_arg(list, const char*);
    pair.real = va_arg(list, double);
    pair.value = va_arg(list, const char*);
    pairs.push_back(pair);
  }
  va_end(list);
  return DS_MapCreateFromPairs(int32_t(pairs.size()), pairs.data());
}

static void VeskLibrary_AddReal(int mapId, const char* key, double value) { DS_MapAddReal(mapId, key, value); }
static void VeskLibrary_AddString(int mapId, const char* key, const char* value) { DS_MapAddString(mapId, key, value); }

}  // extern "C"

void Platform_OfferLibraryCallbacks() {
  DLL_SetCallbackEntryPoints(
      reinterpret_cast<void*>(&VeskLibrary_PostEvent), reinterpret_cast<void*>(&VeskLibrary_CreateMap),
      reinterpret_cast<void*>(&VeskLibrary_AddReal), reinterpret_cast<void*>(&VeskLibrary_AddString));
}
