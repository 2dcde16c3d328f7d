// The records the store's library delivers to callback objects and the
// in/out records its operations take, laid out as the library's Linux build
// lays them out: packed to 4 bytes, so an 8-byte field that follows a
// 4-byte one is not padded out to 8, records are 4-byte aligned and their
// sizes are not rounded up to 8. A user id (the library's 8-byte CSteamID,
// itself packed to 1) is a uint64_t here, at the same offset; an enum is
// an int32_t; a one-byte flag is a uint8_t, read as "not 0".
#pragma once

#include <cstddef>
#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using AppId_t = uint32_t;
using AccountID_t = uint32_t;
using DepotId_t = uint32_t;
using HAuthTicket = uint32_t;
using ScreenshotHandle = uint32_t;
using SteamAPICall_t = uint64_t;  // an asynchronous call's handle; 0 for none
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using PublishedFileId_t = uint64_t;
using PublishedFileUpdateHandle_t = uint64_t;
using UGCHandle_t = uint64_t;  // a user-content file
using UGCFileWriteStreamHandle_t = uint64_t;
using UGCQueryHandle_t = uint64_t;   // ~0 when refused
using UGCUpdateHandle_t = uint64_t;  // ~0 when refused

inline constexpr uint64_t kSteamInvalidHandle = ~uint64_t(0);

inline constexpr size_t kSteamAchievementNameBytes = 128;
inline constexpr size_t kSteamFileNameBytes = 260;
inline constexpr size_t kSteamTitleBytes = 129;
inline constexpr size_t kSteamDescriptionBytes = 8000;
inline constexpr size_t kSteamTagsBytes = 1025;
inline constexpr size_t kSteamUrlBytes = 256;

#pragma pack(push, 4)

// ---------------------------------------------------------------------------
// Statistics and leaderboards, each record with the library's callback id

struct UserStatsReceived_t {
  static constexpr int32_t k_iCallback = 1101;
  uint64_t m_nGameID;
  int32_t m_eResult;
  uint64_t m_steamIDUser;
};
struct UserStatsStored_t {
  static constexpr int32_t k_iCallback = 1102;
  uint64_t m_nGameID;
  int32_t m_eResult;
};
struct UserAchievementStored_t {
  static constexpr int32_t k_iCallback = 1103;
  uint64_t m_nGameID;
  uint8_t m_bGroupAchievement;
  char m_rgchAchievementName[kSteamAchievementNameBytes];
  uint32_t m_nCurProgress;
  uint32_t m_nMaxProgress;
};
struct LeaderboardFindResult_t {
  static constexpr int32_t k_iCallback = 1104;
  SteamLeaderboard_t m_hSteamLeaderboard;
  uint8_t m_bLeaderboardFound;
};
struct LeaderboardScoresDownloaded_t {
  static constexpr int32_t k_iCallback = 1105;
  SteamLeaderboard_t m_hSteamLeaderboard;
  SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
  int32_t m_cEntryCount;
};
struct LeaderboardScoreUploaded_t {
  static constexpr int32_t k_iCallback = 1106;
  uint8_t m_bSuccess;
  SteamLeaderboard_t m_hSteamLeaderboard;
  int32_t m_nScore;
  uint8_t m_bScoreChanged;
  int32_t m_nGlobalRankNew;
  int32_t m_nGlobalRankPrevious;
};
// One downloaded entry, as GetDownloadedLeaderboardEntry fills it.
struct LeaderboardEntry_t {
  uint64_t m_steamIDUser;
  int32_t m_nGlobalRank;
  int32_t m_nScore;
  int32_t m_cDetails;
  UGCHandle_t m_hUGC;
};

// ---------------------------------------------------------------------------
// Cloud files and subscriptions

struct RemoteStorageFileShareResult_t {
  static constexpr int32_t k_iCallback = 1307;
  int32_t m_eResult;
  UGCHandle_t m_hFile;
  char m_rgchFilename[kSteamFileNameBytes];
};
struct RemoteStoragePublishFileResult_t {
  static constexpr int32_t k_iCallback = 1309;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
  uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct RemoteStorageSubscribePublishedFileResult_t {
  static constexpr int32_t k_iCallback = 1313;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};
struct RemoteStorageUnsubscribePublishedFileResult_t {
  static constexpr int32_t k_iCallback = 1315;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};
struct RemoteStorageDownloadUGCResult_t {
  static constexpr int32_t k_iCallback = 1317;
  int32_t m_eResult;
  UGCHandle_t m_hFile;
  AppId_t m_nAppID;
  int32_t m_nSizeInBytes;
  char m_pchFileName[kSteamFileNameBytes];
  uint64_t m_ulSteamIDOwner;
};
struct RemoteStoragePublishedFileSubscribed_t {
  static constexpr int32_t k_iCallback = 1321;
  PublishedFileId_t m_nPublishedFileId;
  AppId_t m_nAppID;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
  static constexpr int32_t k_iCallback = 1322;
  PublishedFileId_t m_nPublishedFileId;
  AppId_t m_nAppID;
};

// ---------------------------------------------------------------------------
// Workshop items

struct ItemInstalled_t {
  static constexpr int32_t k_iCallback = 3405;
  AppId_t m_unAppID;
  PublishedFileId_t m_nPublishedFileId;
};

// One workshop item's details, its fields in the order of the item keys.
struct SteamUGCDetails_t {
  PublishedFileId_t m_nPublishedFileId;
  int32_t m_eResult;
  int32_t m_eFileType;
  AppId_t m_nCreatorAppID;
  AppId_t m_nConsumerAppID;
  char m_rgchTitle[kSteamTitleBytes];
  char m_rgchDescription[kSteamDescriptionBytes];
  uint64_t m_ulSteamIDOwner;
  uint32_t m_rtimeCreated;
  uint32_t m_rtimeUpdated;
  uint32_t m_rtimeAddedToUserList;
  int32_t m_eVisibility;
  uint8_t m_bBanned;
  uint8_t m_bAcceptedForUse;
  uint8_t m_bTagsTruncated;
  char m_rgchTags[kSteamTagsBytes];
  UGCHandle_t m_hFile;
  UGCHandle_t m_hPreviewFile;
  char m_pchFileName[kSteamFileNameBytes];
  int32_t m_nFileSize;
  int32_t m_nPreviewFileSize;
  char m_rgchURL[kSteamUrlBytes];
  uint32_t m_unVotesUp;
  uint32_t m_unVotesDown;
  float m_flScore;
  uint32_t m_unNumChildren;
};
struct SteamUGCQueryCompleted_t {
  static constexpr int32_t k_iCallback = 3401;
  UGCQueryHandle_t m_handle;
  int32_t m_eResult;
  uint32_t m_unNumResultsReturned;
  uint32_t m_unTotalMatchingResults;
  uint8_t m_bCachedData;
};
struct SteamUGCRequestUGCDetailsResult_t {
  static constexpr int32_t k_iCallback = 3402;
  SteamUGCDetails_t m_details;
  uint8_t m_bCachedData;
};
struct CreateItemResult_t {
  static constexpr int32_t k_iCallback = 3403;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
  uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct SubmitItemUpdateResult_t {
  static constexpr int32_t k_iCallback = 3404;
  int32_t m_eResult;
  uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

// ---------------------------------------------------------------------------
// The overlay and screenshots

struct GameOverlayActivated_t {
  static constexpr int32_t k_iCallback = 331;
  uint8_t m_bActive;
};
struct ScreenshotRequested_t {
  static constexpr int32_t k_iCallback = 2302;
};

// A list of texts handed to the library (tags).
struct SteamParamStringArray_t {
  const char** m_ppStrings;
  int32_t m_nNumStrings;
};

#pragma pack(pop)

// Item state bits of GetItemState.
enum EItemState : uint32_t {
  k_EItemStateSubscribed = 1,
  k_EItemStateLegacyItem = 2,
  k_EItemStateInstalled = 4,
  k_EItemStateNeedsUpdate = 8,
  k_EItemStateDownloading = 16,
  k_EItemStateDownloadPending = 32,
};
