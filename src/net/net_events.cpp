// The networking event: "Other" 68, run at once inside the poll with the
// networking map in async_load, through the world's dispatcher. One map
// serves every event; it is emptied and refilled before each.
#include "core/value.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "net/net.h"
#include "net_internal.h"
#include "world/events.h"

namespace {

int32_t g_eventMap = -1;
uint64_t g_eventMapSerial = 0;  // its map's, told from a map made since under its id

void Dispatch(int32_t mapId) { Async_PerformEvent(ASYNC_NETWORKING, mapId); }

// The maps' keys, the run's shared strings of their texts: a key is then
// neither made nor hashed again for each message, and a reader holding the
// same shared key finds its entry by the record.
enum Key { kType, kId, kSocket, kBuffer, kSize, kIp, kPort, kOtherPort, kSucceeded, kKeyCount };

const RValue* const* KeyTexts() {
  static const RValue* const* const keys = [] {
    static const char* const kTexts[kKeyCount] = {"type", "id",   "socket",     "buffer",   "size",
                                                  "ip",   "port", "other_port", "succeeded"};
    static const RValue* shared[kKeyCount];
    for (int k = 0; k < kKeyCount; ++k) shared[k] = RValue_SharedText(kTexts[k]);
    return shared;
  }();
  return keys;
}

// The last text an event carried (the peer's address, the same for every
// message of a connection): the same text again shares that string instead
// of making a new one per message.
const RValue& SharedText(const char* text) {
  static RValue last = RValue_MakeUndefined();
  if (!RValue_EqualsText(&last, text)) {
    RValue_FreeToUndefined(&last);
    RValue_CreateString(&last, text);
  }
  return last;
}

// The map the events share, made again when the game destroyed it or every
// data structure went (a map of the game's may have its id now); `made`
// tells whether it was made (and so is empty). Called with the structures'
// lock held.
CDS_Map* EventMap(bool* made) {
  *made = false;
  if (g_eventMap >= 0) {
    CDS_Map* map = DS_MapTable().Get(g_eventMap);
    if (map != nullptr && map->Serial() == g_eventMapSerial) return map;
  }
  *made = true;
  g_eventMap = DS_MapCreate();
  CDS_Map* map = DS_MapTable().Get(g_eventMap);
  g_eventMapSerial = map->Serial();
  return map;
}

// The pairs of the last event this thread built, which the map's readers on
// the thread find them in until the next event's are put (DS_MapRefillKept).
// Written with the structures' lock held: a taking of it on another thread
// may apply them to the map.
struct EventPairStore {
  RValue keys[kKeyCount];
  RValue values[kKeyCount];
};
thread_local EventPairStore t_pairs;

// One event's pairs, put in the events' map as if it were emptied and each
// pair added in turn. The keys are views of the shared key texts and a text
// value a view of the last text an event carried: the map copies them, and
// they are never released here. An event carries one text at most (the
// peer's address): the last text stays as it is until the next event's.
// The pairs are put with the structures' lock held, from the first to the
// map's refill, which replaces a refill still put off (DS_MapRefillKept).
class EventPairs {
 public:
  EventPairs() { DS_LockLeavingRefillPutOff(); }
  ~EventPairs() {
    if (held_) DS_Unlock();
  }
  EventPairs(const EventPairs&) = delete;
  EventPairs& operator=(const EventPairs&) = delete;

  EventPairs& Put(Key key, double number) {
    pairs_.keys[count_] = *texts_[key];
    pairs_.values[count_++] = RValue_MakeReal(number);
    return *this;
  }
  EventPairs& Put(Key key, const char* text) {
    pairs_.keys[count_] = *texts_[key];
    pairs_.values[count_++] = SharedText(text != nullptr ? text : "");
    return *this;
  }
  // The map's id; the lock is let go before the event runs.
  int32_t Fill() {
    bool made;
    CDS_Map* map = EventMap(&made);
    DS_MapRefillKept(g_eventMap, map, count_, pairs_.keys, pairs_.values);
    const int32_t id = g_eventMap;
    held_ = false;
    DS_Unlock();
    return id;
  }

 private:
  const RValue* const* texts_ = KeyTexts();  // found once for the event's pairs
  EventPairStore& pairs_ = t_pairs;
  int count_ = 0;
  bool held_ = true;
};

}  // namespace

int32_t Network_EventMap() {
  const DSLockGuard hold;
  bool made;
  CDS_Map* map = EventMap(&made);
  if (!made) map->Clear();
  return g_eventMap;
}

int32_t Network_DataEventMap(int32_t type, double socket, int32_t buffer, int32_t size, const char* ip, int32_t port) {
  return EventPairs()
      .Put(kType, type)
      .Put(kId, socket)
      .Put(kBuffer, buffer)
      .Put(kSize, size)
      .Put(kIp, ip)
      .Put(kPort, port)
      .Fill();
}

void Network_PostConnectEvent(int32_t type, int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort,
                              const std::string& ip) {
  Dispatch(EventPairs()
               .Put(kType, type)
               .Put(kId, serverId)
               .Put(kSocket, socketId)
               .Put(kPort, port)
               .Put(kOtherPort, otherPort)
               .Put(kIp, ip.c_str())
               .Fill());
}

void Network_PostConnectResult(int32_t socketId, bool succeeded, const std::string& ip, int32_t port) {
  Dispatch(EventPairs()
               .Put(kType, 4)
               .Put(kSocket, socketId)
               .Put(kId, socketId)
               .Put(kSucceeded, succeeded ? 1 : 0)
               .Put(kIp, ip.c_str())
               .Put(kPort, port)
               .Fill());
}

void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size, const std::string& ip, int32_t port) {
  Dispatch(Network_DataEventMap(3, socketId, bufferId, size, ip.c_str(), port));
}
