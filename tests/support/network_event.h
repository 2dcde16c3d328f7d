// A networking data event raised on one instance as the network poll raises
// it, for tests and benchmarks of a game's networking event: the payload in
// a fixed buffer of its own, the poll's networking map ("type", "id",
// "buffer", "size", "ip", "port") in async_load during the event, and the
// buffer freed after it unless the event deleted it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/ds.h"
#include "net/net.h"
#include "world/events.h"

namespace testing_support {

struct NetworkDataEvent {
  int32_t type = 3;  // data
  double socket = -1;
  int32_t size = -1;  // -1: the payload's
  std::string ip = "127.0.0.1";
  int32_t port = 6510;
};

// A message's buffer as the poll makes it: a copy of the message in a fixed
// buffer of its own, its storage never cleared first.
inline int32_t MessageBuffer(std::span<const uint8_t> payload) {
  return Buffer_CreateCopy(payload.data(), int32_t(payload.size()));
}

// Runs `instance`'s networking event on a message's buffer of `payloadSize`
// bytes (MessageBuffer's), which it frees after the event unless the event
// deleted it; true when the buffer outlived the event.
inline bool RaiseNetworkDataOn(CInstance* instance, int32_t bufferId, int32_t payloadSize,
                               const NetworkDataEvent& event) {
  const uint64_t serial = Buffer_GetFromIndex(bufferId)->m_Serial;

  // The poll's one map, emptied and filled again for every event.
  const int32_t map = Network_DataEventMap(event.type, event.socket, bufferId,
                                           event.size >= 0 ? event.size : payloadSize, event.ip.c_str(), event.port);

  const int32_t saved = Async_Load();
  Async_Load() = map;
  Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_ASYNC_NETWORKING);
  Async_Load() = saved;

  const IBuffer* now = Buffer_GetFromIndex(bufferId);
  const bool kept = now != nullptr && now->m_Serial == serial;
  if (kept) Buffer_Free(bufferId);
  return kept;
}

// Runs `instance`'s networking event on `payload`; true when the message's
// buffer outlived the event.
inline bool RaiseNetworkData(CInstance* instance, std::span<const uint8_t> payload, const NetworkDataEvent& event) {
  return RaiseNetworkDataOn(instance, MessageBuffer(payload), int32_t(payload.size()), event);
}

}  // namespace testing_support
