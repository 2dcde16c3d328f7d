// Cloud files and publishing a cloud file to the workshop. Names and bytes
// go to the library as they are; sharing and publishing report only in the
// log.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "steam_builtins.h"
#include "steam_callbacks.h"
#include "steam_files.h"
#include "steam_service.h"

namespace {

constexpr int32_t kEveryPlatform = -1;  // every bit set

struct PublishState {
  std::unique_ptr<CCallResult<RemoteStoragePublishFileResult_t>> result;
  bool inProgress = false;
  int32_t outstandingShares = 0;
  bool shareError = false;
  std::string file, preview, title, description;
};
PublishState g_publish;

ISteamRemoteStorage* Storage() { return Steam_Api().RemoteStorage(); }

// Forgets the old file, then writes the bytes and marks them for every platform.
bool WriteCloudFile(const char* name, const void* bytes, int32_t size) {
  ISteamRemoteStorage* storage = Storage();
  if (storage == nullptr) return false;
  storage->FileForget(name);
  if (!storage->FileWrite(name, bytes, size)) return false;
  storage->SetSyncPlatforms(name, kEveryPlatform);
  return true;
}

void PublishShareDone(const RemoteStorageFileShareResult_t& record, bool io) {
  if (io) {
    DebugConsole()->Output("File share failed: IO Failure\n");
    g_publish.shareError = true;
  } else if (record.m_eResult != 1) {
    DebugConsole()->Output("File share failed with error: %d\n", record.m_eResult);
    g_publish.shareError = true;
  } else {
    DebugConsole()->Output("File share success\n");
  }
  if (--g_publish.outstandingShares > 0) return;
  if (g_publish.shareError || Storage() == nullptr) {
    g_publish.inProgress = false;
    return;
  }
  g_publish.result->Arm(Storage()->PublishWorkshopFile(g_publish.file.c_str(), g_publish.preview.c_str(), Steam_AppId(),
                                                       g_publish.title.c_str(), g_publish.description.c_str(), 0,
                                                       nullptr, 0));
  if (!g_publish.result->Armed()) g_publish.inProgress = false;
}

// A share the library did not start counts as failed at once, so the
// publish cannot wait for it forever.
void PublishShare(const char* name) {
  const SteamAPICall_t call = Storage()->FileShare(name);
  if (call == 0) return PublishShareDone(RemoteStorageFileShareResult_t{}, true);
  Steam_AwaitOnce<RemoteStorageFileShareResult_t>(call, PublishShareDone);
}

}  // namespace

void Steam_RemoteStorage_Init() {
  g_publish.result = std::make_unique<CCallResult<RemoteStoragePublishFileResult_t>>(
      [](const RemoteStoragePublishFileResult_t& record, bool io) {
        if (io || record.m_eResult != 1) {
          DebugConsole()->Output("Error publishing to workshop - error code %d\n", io ? 0 : record.m_eResult);
        } else {
          DebugConsole()->Output("workshop publish success\n");
        }
        g_publish.inProgress = false;
      });
  g_publish.inProgress = false;
}

void Steam_RemoteStorage_Shutdown() { g_publish = PublishState{}; }

STEAM_BUILTIN(steam_is_cloud_enabled_for_app) {
  ResultReal(result, Storage() && Storage()->IsCloudEnabledForApp() ? 1 : 0);
}
STEAM_BUILTIN(steam_is_cloud_enabled_for_account) {
  ResultReal(result, Storage() && Storage()->IsCloudEnabledForAccount() ? 1 : 0);
}

STEAM_BUILTIN(steam_get_quota_total) {
  int32_t total = 0, available = 0;
  if (Storage()) Storage()->GetQuota(&total, &available);
  ResultReal(result, total);
}
STEAM_BUILTIN(steam_get_quota_free) {
  int32_t total = 0, available = 0;
  if (Storage()) Storage()->GetQuota(&total, &available);
  ResultReal(result, available);
}

STEAM_BUILTIN(steam_file_exists) { ResultReal(result, Storage() && Storage()->FileExists(ArgText(args, 0)) ? 1 : 0); }
STEAM_BUILTIN(steam_file_size) { ResultReal(result, Storage() ? Storage()->GetFileSize(ArgText(args, 0)) : 0); }
STEAM_BUILTIN(steam_file_persisted) {
  ResultReal(result, Storage() && Storage()->FilePersisted(ArgText(args, 0)) ? 1 : 0);
}
STEAM_BUILTIN(steam_file_delete) { ResultReal(result, Storage() && Storage()->FileDelete(ArgText(args, 0)) ? 1 : 0); }

// At most the text and its terminating zero byte are written; a negative size
// writes nothing.
STEAM_BUILTIN(steam_file_write) {
  const char* name = ArgText(args, 0);
  const char* text = ArgText(args, 1);
  int32_t size = Arg_Int32(args, 2);
  const int64_t available = int64_t(std::strlen(text)) + 1;
  if (size > available) size = int32_t(available);
  if (size < 0) return ResultReal(result, 0);
  ResultReal(result, WriteCloudFile(name, text, size) ? 1 : 0);
}

STEAM_BUILTIN(steam_file_write_file) {
  const char* name = ArgText(args, 0);
  const char* local = ArgText(args, 1);
  const std::string path = Steam_FindLocal(local);
  if (path.empty()) {
    DebugConsole()->Output("Failed to find local file %s\n", local);
    return ResultReal(result, 0);
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    DebugConsole()->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return ResultReal(result, 0);
  }
  std::vector<char> bytes;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (size > 0 && size < 0x7FFFFFFF) {
    bytes.resize(size_t(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  std::fclose(file);
  ResultReal(result, WriteCloudFile(name, bytes.data(), int32_t(bytes.size())) ? 1 : 0);
}

// The file's bytes as text, up to the first zero byte.
STEAM_BUILTIN(steam_file_read) {
  const char* name = ArgText(args, 0);
  ISteamRemoteStorage* storage = Storage();
  if (storage == nullptr || !storage->FileExists(name)) {
    DebugConsole()->Output("File read failed: file does not exist\n");
    return ResultText(result, "");
  }
  const int32_t size = storage->GetFileSize(name);
  if (size <= 0) return ResultText(result, "");
  std::vector<char> bytes(size_t(size) + 1, '\0');
  if (storage->FileRead(name, bytes.data(), size) != size) return ResultText(result, "");
  ResultText(result, bytes.data());
}

STEAM_BUILTIN(steam_file_share) {
  const char* name = ArgText(args, 0);
  if (!Steam_LoggedOn()) {
    DebugConsole()->Output("File share failed: must be logged on\n");
    return ResultReal(result, 0);
  }
  if (Storage() == nullptr || !Storage()->FileExists(name)) {
    DebugConsole()->Output("File share failed: \"%s\" does not exist, must write first\n", name);
    return ResultReal(result, 0);
  }
  DebugConsole()->Output("Uploading %s to cloud...\n", name);
  Steam_AwaitOnce<RemoteStorageFileShareResult_t>(
      Storage()->FileShare(name), [](const RemoteStorageFileShareResult_t& record, bool io) {
        if (io) {
          DebugConsole()->Output("File share failed : IO Failure\n");
        } else if (record.m_eResult != 1) {
          DebugConsole()->Output("File share failed with error: %d\n", record.m_eResult);
        } else {
          DebugConsole()->Output("File share success\n");
        }
      });
  ResultReal(result, 1);
}

STEAM_BUILTIN(steam_publish_workshop_file) {
  const char* file = ArgText(args, 0);
  const char* preview = ArgText(args, 1);
  if (g_publish.inProgress) {
    DebugConsole()->Output("Workshop publish already in progress...\n");
    return ResultReal(result, 0);
  }
  for (const char* name : {file, preview}) {
    if (name == preview && *preview == '\0') continue;
    if (Storage() == nullptr || !Storage()->FileExists(name)) {
      DebugConsole()->Output("Write file \"%s\" to remote storage first\n", name);
      return ResultReal(result, 0);
    }
  }
  if (!Steam_LoggedOn()) {
    DebugConsole()->Output("Workshop publish error - user must be logged on\n");
    return ResultReal(result, 0);
  }
  DebugConsole()->Output("workshop publish - uploading to cloud...\n");
  g_publish.inProgress = true;
  g_publish.shareError = false;
  g_publish.file = file;
  g_publish.preview = preview;
  g_publish.title = ArgText(args, 2);
  g_publish.description = ArgText(args, 3);
  g_publish.outstandingShares = *preview != '\0' ? 2 : 1;
  PublishShare(g_publish.file.c_str());
  if (!g_publish.preview.empty()) PublishShare(g_publish.preview.c_str());
  ResultReal(result, 1);
}
