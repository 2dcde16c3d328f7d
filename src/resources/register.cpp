#include "resources/resources.h"

#include "audio/audio.h"
#include "resources_internal.h"

void Resource_RegisterFunctions(bool newStyle) {
  using namespace resources_detail;
  RegisterSpriteFunctions(newStyle);
  RegisterBackgroundFunctions();
  Audio_RegisterResourceFunctions();
  RegisterPathFunctions();
  RegisterScriptAndTimeLineFunctions();
  RegisterObjectFunctions(newStyle);
  RegisterRoomFunctions(newStyle);
  RegisterAssetFunctions();
}
