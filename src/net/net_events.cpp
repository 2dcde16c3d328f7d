// The networking event: "Other" 68, run at once inside the poll with the
// networking map in async_load, through the world's dispatcher. One map
// serves every event; it is emptied and refilled before each.
#include "ds/async.h"
#include "ds/ds.h"
#include "net/net.h"
#include "net_internal.h"
#include "world/events.h"

namespace {

int32_t g_eventMap = -1;
uint32_t g_eventMapEra = 0;  // DS_DestroyAllCount when it was made

void Dispatch(int32_t mapId) { Async_PerformEvent(ASYNC_NETWORKING, mapId); }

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

void Network_PostConnectEvent(int32_t type, int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort,
                              const std::string& ip) {
  const int32_t map = Network_EventMap();
  DS_MapInsertReal(map, "type", type);
  DS_MapInsertReal(map, "id", serverId);
  DS_MapInsertReal(map, "socket", socketId);
  DS_MapInsertReal(map, "port", port);
  DS_MapInsertReal(map, "other_port", otherPort);
  DS_MapInsertString(map, "ip", ip.c_str());
  Dispatch(map);
}

void Network_PostConnectResult(int32_t socketId, bool succeeded, const std::string& ip, int32_t port) {
  const int32_t map = Network_EventMap();
  DS_MapInsertReal(map, "type", 4);
  DS_MapInsertReal(map, "socket", socketId);
  DS_MapInsertReal(map, "id", socketId);
  DS_MapInsertReal(map, "succeeded", succeeded ? 1 : 0);
  DS_MapInsertString(map, "ip", ip.c_str());
  DS_MapInsertReal(map, "port", port);
  Dispatch(map);
}

void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size, const std::string& ip, int32_t port) {
  const int32_t map = Network_EventMap();
  DS_MapInsertReal(map, "type", 3);
  DS_MapInsertReal(map, "id", socketId);
  DS_MapInsertReal(map, "buffer", bufferId);
  DS_MapInsertReal(map, "size", size);
  DS_MapInsertString(map, "ip", ip.c_str());
  DS_MapInsertReal(map, "port", port);
  Dispatch(map);
}
