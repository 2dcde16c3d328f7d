#include "achievement_cache.h"

#include <cstring>
#include <iterator>
#include <list>

#include "core/little_endian.h"
#include "core/value.h"
#include "data/save_path.h"
#include "platform/mutex.h"

namespace {

// The desktop's achievement user: the cache file is named after it.
constexpr const char* kAchievementUser = "player";
// A file larger than the largest list it can hold in reason is not read.
constexpr size_t kMaxCacheFileBytes = 1 << 20;

std::list<AchievementRecord> g_records;
bool g_available = false;
AchievementSendState g_sendState = kSendIdle;
std::list<AchievementRecord>::iterator g_current;
bool g_hasCurrent = false;
int32_t g_backoff = 0;
int32_t g_postCount = 0;

Mutex& CacheMutex() {
  static Mutex mutex("comsachievementcache");
  return mutex;
}

// The platform's delivery hooks: nothing on the desktop.
void PostToService(const AchievementRecord&) { ++g_postCount; }

void Remove(std::list<AchievementRecord>::iterator at) {
  g_records.erase(at);
  g_hasCurrent = false;
  AchievementCache_Write();
}

}  // namespace

std::string AchievementCache_FileName() { return std::string(kAchievementUser) + "achievementcache.dat"; }

void AchievementCache_Clear() {
  g_records.clear();
  g_hasCurrent = false;
  g_sendState = kSendIdle;
  g_backoff = 0;
}

void AchievementCache_Load() {
  if (!g_records.empty()) return;
  size_t size = 0;
  const std::string name = AchievementCache_FileName();
  uint8_t* bytes = LoadSave_ReadSaveFile(name.c_str(), &size);
  if (bytes == nullptr) return;
  if (size <= kMaxCacheFileBytes) {
    size_t at = 0;
    while (at + 4 < size && int32_t(g_records.size()) < kAchievementCacheLimit) {
      const int32_t kind = int32_t(LittleEndian_U32(bytes + at));
      const void* end = std::memchr(bytes + at + 4, 0, size - at - 4);
      if (end == nullptr) break;
      const size_t nameEnd = size_t(static_cast<const uint8_t*>(end) - bytes);
      if (nameEnd + 1 + 4 > size) break;
      g_records.push_back(
          {kind, std::string(reinterpret_cast<const char*>(bytes + at + 4)), LittleEndian_U32(bytes + nameEnd + 1)});
      at = nameEnd + 5;
    }
  }
  MEM_FREE(bytes);
}

void AchievementCache_Add(int32_t kind, const char* name, uint32_t value) {
  if (int32_t(g_records.size()) >= kAchievementCacheLimit) return;
  g_records.push_back({kind, name != nullptr ? name : "", value});
  AchievementCache_Write();
}

void AchievementCache_Write() {
  if (g_records.empty()) return;
  std::vector<uint8_t> out;
  for (const AchievementRecord& record : g_records) {
    LittleEndian_PutU32(out, uint32_t(record.kind));
    out.insert(out.end(), record.name.begin(), record.name.end());
    out.push_back(0);
    LittleEndian_PutU32(out, record.value);
  }
  const std::string name = AchievementCache_FileName();
  LoadSave_WriteSaveFile(name.c_str(), out.data(), out.size());
}

void AchievementCache_Step() {
  if (!g_available || g_records.empty()) return;
  std::lock_guard<Mutex> lock(CacheMutex());
  switch (g_sendState) {
    case kSendIdle:
      g_current = g_records.begin();
      g_hasCurrent = true;
      g_sendState = kSendWaiting;
      if (g_current->kind >= 1 && g_current->kind <= 3) {
        PostToService(*g_current);
      } else {
        Remove(g_current);
        g_backoff = kAchievementBackoffFrames;
        g_sendState = kSendBackoff;
      }
      break;
    case kSendWaiting: break;
    case kSendDelivered:
      if (g_hasCurrent) Remove(g_current);
      g_sendState = kSendIdle;
      break;
    case kSendFailed:
      g_backoff = kAchievementBackoffFrames;
      g_sendState = kSendBackoff;
      if (g_hasCurrent) g_records.splice(g_records.end(), g_records, g_current);
      AchievementCache_Write();
      g_hasCurrent = false;
      break;
    case kSendBackoff:
      if (g_backoff > 0) {
        --g_backoff;
      } else {
        g_sendState = kSendIdle;
      }
      break;
  }
}

void Achievement_SetAvailable(bool available) { g_available = available; }
bool Achievement_Available() { return g_available; }

void AchievementCache_Answer(AchievementSendState answer) {
  std::lock_guard<Mutex> lock(CacheMutex());
  g_sendState = answer;
}

std::vector<AchievementRecord> AchievementCache_Records() { return {g_records.begin(), g_records.end()}; }
AchievementSendState AchievementCache_SendState() { return g_sendState; }
int32_t AchievementCache_PostCount() { return g_postCount; }
