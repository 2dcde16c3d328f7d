#include "ds/async.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/value.h"
#include "data/buffer_table.h"
#include "ds/containers.h"
#include "ds/ds.h"

namespace {

std::recursive_mutex& HttpMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

AsyncRequest* g_head = nullptr;
int32_t g_nextRequestId = 0;

struct HttpLockGuard {
  HttpLockGuard() { HTTP_Lock(); }
  ~HttpLockGuard() { HTTP_Unlock(); }
};

}  // namespace

void HTTP_Lock() { HttpMutex().lock(); }
void HTTP_Unlock() { HttpMutex().unlock(); }
AsyncRequest* Async_ListHead() { return g_head; }

int32_t Async_NextRequestId() {
  HttpLockGuard lock;
  return g_nextRequestId++;
}


AsyncRequest::AsyncRequest(const char* urlText, int32_t capacity, AsyncCompleteFunc completeFn,
                           AsyncCleanupFunc cleanupFn, void* user, bool queueAtEnd) {
  HttpLockGuard httpLock;
  DSLockGuard dsLock;
  if (capacity > 0) {
    data = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity)));
    std::memset(data, 0xFF, size_t(capacity));
  }
  dataCapacity = capacity;
  if (queueAtEnd && g_head != nullptr) {
    AsyncRequest* last = g_head;
    while (last->next != nullptr) last = last->next;
    last->next = this;
  } else {
    next = g_head;
    g_head = this;
  }
  complete = completeFn;
  cleanup = cleanupFn;
  userData = user;
  url = VM_StringCopy(urlText);
  id = g_nextRequestId++;
  const int32_t mapId = DS_MapAllocSlot();
  DS_MapTable().Store(mapId, new CDS_Map());
  headerMapId = mapId;
}

AsyncRequest::~AsyncRequest() {
  HttpLockGuard httpLock;
  MEM_FREE(data);
  MEM_FREE(url);
  if (headerMapId != -1) {
    DS_DestroyMapId(headerMapId);
    headerMapId = -1;
  }
}

bool Async_Unlink(AsyncRequest* context) {
  HttpLockGuard lock;
  for (AsyncRequest** link = &g_head; *link != nullptr; link = &(*link)->next) {
    if (*link == context) {
      *link = context->next;
      context->next = nullptr;
      return true;
    }
  }
  return false;
}

void HTTP_ParseResponseHeaders(AsyncRequest* context, const char* headers) {
  if (context == nullptr || headers == nullptr) return;
  DSLockGuard lock;
  CDS_Map* map = DS_MapTable().Get(context->headerMapId);
  if (map == nullptr) return;
  const char* p = headers;
  while (*p != '\0') {
    const char* end = p;
    while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
    if (end > p) {
      const std::string line(p, size_t(end - p));
      const size_t colon = line.find(": ");
      if (colon != std::string::npos) {
        map->AddPair(line.substr(0, colon).c_str(), 0.0, line.substr(colon + 2).c_str());
      }
    }
    p = *end != '\0' ? end + 1 : end;
  }
}

// ---------------------------------------------------------------------------
// Posted map events

AsyncRequest* Async_PostMapEvent(int32_t mapId, int32_t subtype) {
  auto* holder = new AsyncMapEvent{mapId, subtype, -1};
  auto* context = new AsyncRequest(nullptr, 0, AsyncMapEvent_Complete, AsyncMapEvent_Cleanup, holder, true);
  HttpLockGuard lock;
  context->status = HTTP_STATUS_COMPLETE;
  return context;
}

void Async_PostMapEventWithBuffer(int32_t mapId, int32_t bufferId, int32_t subtype) {
  auto* holder = new AsyncMapEvent{mapId, subtype, bufferId};
  auto* context = new AsyncRequest(nullptr, 0, AsyncMapEvent_Complete, AsyncMapEvent_Cleanup, holder, true);
  HttpLockGuard lock;
  context->status = HTTP_STATUS_COMPLETE;
}

int32_t AsyncMapEvent_Complete(AsyncRequest*, void* holder, int32_t* mapId) {
  const auto* event = static_cast<const AsyncMapEvent*>(holder);
  *mapId = event->mapId;
  return event->subtype;
}

void AsyncMapEvent_Cleanup(AsyncRequest* context) {
  auto* event = static_cast<AsyncMapEvent*>(context->userData);
  if (event == nullptr) return;
  {
    // The pass has normally destroyed the map already: then nothing happens.
    DSLockGuard lock;
    if (DS_MapTable().Get(event->mapId) != nullptr) DS_DestroyMapId(event->mapId);
  }
  if (event->bufferId >= 0) Buffer_Free(event->bufferId);
  delete event;
  context->userData = nullptr;
}

// ---------------------------------------------------------------------------
// The pass

void Async_ProcessRequests(AsyncDeliver deliver) {
  HttpLockGuard httpLock;
  DSLockGuard dsLock;
  AsyncRequest* context = g_head;
  while (context != nullptr) {
    if (!context->active) {
      context = context->next;
      continue;
    }
    if (context->perPass != nullptr) context->perPass(context);
    if (context->status == HTTP_STATUS_RECEIVING && context->complete != nullptr) {
      const DS_MapPair pairs[] = {
          {"id", double(context->id), nullptr},
          {"status", 1.0, nullptr},
          {"url", 0.0, context->url != nullptr ? context->url : ""},
          {"contentLength", double(context->contentLength), nullptr},
          {"sizeDownloaded", double(context->bytesReceived), nullptr},
      };
      const int32_t progress = DS_MapCreateFromPairs(5, pairs);
      if (deliver != nullptr) deliver(ASYNC_HTTP, progress);
      DS_DestroyMapId(progress);
    }
    if (context->status == HTTP_STATUS_COMPLETE) {
      Async_Unlink(context);
      int32_t mapId = -1;
      const int32_t subtype = context->complete != nullptr ? context->complete(context, context->userData, &mapId) : 0;
      if (subtype >= 60 && deliver != nullptr) deliver(subtype, mapId);
      if (mapId >= 0) DS_DestroyMapId(mapId);
      if (context->cleanup != nullptr) context->cleanup(context);
      delete context;
      context = g_head;
      continue;
    }
    context = context->next;
  }
}
