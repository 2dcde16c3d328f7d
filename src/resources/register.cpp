#include "resources/resources.h"
#include "resources/resources_internal.h"

void Resource_RegisterFunctions(bool newStyle) {
  using namespace resources_detail;
  RegisterSpriteFunctions(newStyle);
  RegisterBackgroundFunctions();
  RegisterPathFunctions();
  RegisterScriptAndTimeLineFunctions();
  RegisterObjectFunctions(newStyle);
  RegisterRoomFunctions(newStyle);
  RegisterAssetFunctions();
}
