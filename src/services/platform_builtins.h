// The platform builtin functions, shared between their families' files and
// the one registration table that lists them in registration order.
#pragma once

#include "core/builtins.h"

// Families registered whole, in their place of the registration order.
void RegisterAdvertising();
void RegisterClickables();
void RegisterOpenFeint();
void RegisterFacebook();
void RegisterWinPhoneTiles();
void RegisterNotSupportedNames();
void InitIAPFunctions();

#define PLATFORM_BUILTIN(name) void name(RValue& r, CInstance* self, CInstance* other, int argc, RValue* args)

// Pause
PLATFORM_BUILTIN(F_OsIsPaused);
// Hashing and encodings
PLATFORM_BUILTIN(F_Base64Encode);
PLATFORM_BUILTIN(F_Base64Decode);
PLATFORM_BUILTIN(F_Md5StringUtf8);
PLATFORM_BUILTIN(F_Md5StringUnicode);
PLATFORM_BUILTIN(F_Md5File);
PLATFORM_BUILTIN(F_Sha1StringUtf8);
PLATFORM_BUILTIN(F_Sha1StringUnicode);
PLATFORM_BUILTIN(F_Sha1File);
// Achievements and cloud
PLATFORM_BUILTIN(F_AchievementNothing);
PLATFORM_BUILTIN(F_AchievementAvailable);
PLATFORM_BUILTIN(F_AchievementPost);
PLATFORM_BUILTIN(F_AchievementEvent);
PLATFORM_BUILTIN(F_AchievementShow);
PLATFORM_BUILTIN(F_AchievementGetPic);
PLATFORM_BUILTIN(F_AchievementGetInfo);
PLATFORM_BUILTIN(F_AchievementLoadLeaderboard);
PLATFORM_BUILTIN(F_AchievementLoadProgress);
PLATFORM_BUILTIN(F_AchievementSendChallenge);
PLATFORM_BUILTIN(F_AchievementShowChallengeNotifications);
PLATFORM_BUILTIN(F_CloudFileSave);
PLATFORM_BUILTIN(F_CloudStringSave);
PLATFORM_BUILTIN(F_CloudSynchronise);
// System, URLs and launches
PLATFORM_BUILTIN(F_GetTimer);
PLATFORM_BUILTIN(F_CodeIsCompiled);
PLATFORM_BUILTIN(F_OsGetConfig);
PLATFORM_BUILTIN(F_OsGetLanguage);
PLATFORM_BUILTIN(F_OsGetRegion);
PLATFORM_BUILTIN(F_OsIsNetworkConnected);
PLATFORM_BUILTIN(F_RealZero1);
PLATFORM_BUILTIN(F_RealMinusOne);
PLATFORM_BUILTIN(F_OsPowersaveEnable);
PLATFORM_BUILTIN(F_OsLockOrientation);
PLATFORM_BUILTIN(F_WindowHasFocus);
PLATFORM_BUILTIN(F_UrlGetDomain);
PLATFORM_BUILTIN(F_ExtensionStubReal);
PLATFORM_BUILTIN(F_ExtensionStubString);
PLATFORM_BUILTIN(F_AnalyticsEvent);
PLATFORM_BUILTIN(F_AnalyticsEventExt);
PLATFORM_BUILTIN(F_ZrgPlayerRestarted);
PLATFORM_BUILTIN(F_ZrgPlayerLaunchArgs);
PLATFORM_BUILTIN(F_ZrgPlayerRun);
PLATFORM_BUILTIN(F_OsGetInfo);
PLATFORM_BUILTIN(F_UrlOpen);
PLATFORM_BUILTIN(F_UrlOpenExt);
PLATFORM_BUILTIN(F_QelReleaseMode);
// Display, GUI and device input
PLATFORM_BUILTIN(F_DisplayGetDpiX);
PLATFORM_BUILTIN(F_DisplayGetDpiY);
PLATFORM_BUILTIN(F_DisplaySetGuiSize);
PLATFORM_BUILTIN(F_DisplaySetGuiMaximise);
PLATFORM_BUILTIN(F_DisplayGetGuiWidth);
PLATFORM_BUILTIN(F_DisplayGetGuiHeight);
PLATFORM_BUILTIN(F_ApplicationSurfaceDrawEnable);
PLATFORM_BUILTIN(F_ApplicationSurfaceEnable);
PLATFORM_BUILTIN(F_ApplicationSurfaceIsEnabled);
PLATFORM_BUILTIN(F_ApplicationGetPosition);
PLATFORM_BUILTIN(F_DeviceMouseCheckButton);
PLATFORM_BUILTIN(F_DeviceMouseCheckButtonPressed);
PLATFORM_BUILTIN(F_DeviceMouseCheckButtonReleased);
PLATFORM_BUILTIN(F_DeviceMouseX);
PLATFORM_BUILTIN(F_DeviceMouseY);
PLATFORM_BUILTIN(F_DeviceMouseRawX);
PLATFORM_BUILTIN(F_DeviceMouseRawY);
PLATFORM_BUILTIN(F_DeviceMouseXToGui);
PLATFORM_BUILTIN(F_DeviceMouseYToGui);
PLATFORM_BUILTIN(F_DeviceZero);
PLATFORM_BUILTIN(F_VirtualKeyAdd);
PLATFORM_BUILTIN(F_VirtualKeyDelete);
PLATFORM_BUILTIN(F_VirtualKeyShow);
PLATFORM_BUILTIN(F_VirtualKeyHide);

#undef PLATFORM_BUILTIN
