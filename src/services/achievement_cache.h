// The achievement cache: achievement records still to be delivered to the
// platform's achievement service, in delivery order, kept in a file of the
// save area ("<user>achievementcache.dat") rewritten after every change.
//
// File: the records back to back, no header. A record is its kind (4 bytes,
// little-endian), its name and a zero byte, and its value (4 bytes: an int32
// for kind 1, a float's bits for kinds 2 and 3).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AchievementRecord {
  int32_t kind;
  std::string name;
  uint32_t value;
};

// Delivery states: idle, waiting for the service, delivered, failed, backing off.
enum AchievementSendState : int32_t { kSendIdle = 0, kSendWaiting, kSendDelivered, kSendFailed, kSendBackoff };

// At most this many records are kept; later ones are dropped.
inline constexpr int32_t kAchievementCacheLimit = 2049;
// Frames to wait after a failed or dropped delivery.
inline constexpr int32_t kAchievementBackoffFrames = 600;

std::string AchievementCache_FileName();
// Empties the list (registration) without writing.
void AchievementCache_Clear();
// Reads the file into an empty list; a missing, unreadable or oversized file
// leaves it empty, and a last record cut short is ignored.
void AchievementCache_Load();
void AchievementCache_Add(int32_t kind, const char* name, uint32_t value);
// Writes the list as the whole file; an empty list writes nothing.
void AchievementCache_Write();
// One step of the delivery machine (every frame; idle while unavailable).
void AchievementCache_Step();
void Achievement_SetAvailable(bool available);
bool Achievement_Available();
// The service's answer (2 delivered, 3 failed), from any thread.
void AchievementCache_Answer(AchievementSendState answer);

// Inspection (tests).
std::vector<AchievementRecord> AchievementCache_Records();
AchievementSendState AchievementCache_SendState();
// The post hook: the desktop has no service, so it only counts the calls.
int32_t AchievementCache_PostCount();
