// The networking event: "Other" 68, run at once inside the poll with the
// networking map in async_load, through the world's dispatcher. One map
// serves every event; it is emptied and refilled before each.
#include "core/value.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "net/net.h"
#include "net_internal.h"
#include "world/events.h"

namespace {

int32_t g_eventMap = -1;
uint32_t g_eventMapEra = 0;  // DS_DestroyAllCount when it was made

void Dispatch(int32_t mapId) { Async_PerformEvent(ASYNC_NETWORKING, mapId); }

// The maps' keys, made once and shared by every event's map: a key is then
// neither made nor hashed again for each message.
enum Key { kType, kId, kSocket, kBuffer, kSize, kIp, kPort, kOtherPort, kSucceeded, kKeyCount };

const RValue& KeyText(Key key) {
  static const RValue* const keys = [] {
    static const char* const kTexts[kKeyCount] = {"type", "id",   "socket",     "buffer",   "size",
                                                  "ip",   "port", "other_port", "succeeded"};
    static RValue made[kKeyCount];
    for (int k = 0; k < kKeyCount; ++k) RValue_CreateString(&made[k], kTexts[k]);
    return made;
  }();
  return keys[key];
}

void Put(int32_t map, Key key, double number) {
  const RValue value = RValue_MakeReal(number);
  DS_MapAdd(map, &KeyText(key), &value);
}

void Put(int32_t map, Key key, const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text != nullptr ? text : "");
  DS_MapAdd(map, &KeyText(key), &value);
  RValue_FreeToUndefined(&value);
}

}  // namespace

int32_t Network_EventMap() {
  // The game may have destroyed it, or every data structure went (a new
  // game's map may have its id now).
  if (g_eventMap < 0 || g_eventMapEra != DS_DestroyAllCount() || DS_GetMap(g_eventMap) == nullptr) {
    g_eventMap = DS_MapCreate();
    g_eventMapEra = DS_DestroyAllCount();
  } else {
    DS_MapClear(g_eventMap);
  }
  return g_eventMap;
}

int32_t Network_DataEventMap(int32_t type, double socket, int32_t buffer, int32_t size, const char* ip,
                             int32_t port) {
  const int32_t map = Network_EventMap();
  Put(map, kType, type);
  Put(map, kId, socket);
  Put(map, kBuffer, buffer);
  Put(map, kSize, size);
  Put(map, kIp, ip);
  Put(map, kPort, port);
  return map;
}

void Network_PostConnectEvent(int32_t type, int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort,
                              const std::string& ip) {
  const int32_t map = Network_EventMap();
  Put(map, kType, type);
  Put(map, kId, serverId);
  Put(map, kSocket, socketId);
  Put(map, kPort, port);
  Put(map, kOtherPort, otherPort);
  Put(map, kIp, ip.c_str());
  Dispatch(map);
}

void Network_PostConnectResult(int32_t socketId, bool succeeded, const std::string& ip, int32_t port) {
  const int32_t map = Network_EventMap();
  Put(map, kType, 4);
  Put(map, kSocket, socketId);
  Put(map, kId, socketId);
  Put(map, kSucceeded, succeeded ? 1 : 0);
  Put(map, kIp, ip.c_str());
  Put(map, kPort, port);
  Dispatch(map);
}

void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size, const std::string& ip, int32_t port) {
  Dispatch(Network_DataEventMap(3, socketId, bufferId, size, ip.c_str(), port));
}
