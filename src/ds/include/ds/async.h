// Asynchronous request contexts: every piece of work whose result reaches
// scripts later as an "Other" event with a ds_map. Contexts live in one list,
// the queue of the game's asynchronous results, guarded by "HttpMutex":
// worker threads fill them, services post finished events to it, and once
// per frame the main thread's pass takes completed ones off it in order and
// hands each event to the world's dispatcher that the frame gives it.
//
// Lock order: "HttpMutex" (HTTP_Lock) before the data-structure lock.
#pragma once

#include <cstdint>

#include "platform/ports.h"

struct AsyncRequest;

// Status values of a context.
enum HttpRequestStatus : int32_t {
  HTTP_STATUS_CREATED = 1,
  HTTP_STATUS_RECEIVING = 3,
  HTTP_STATUS_SENT = 5,
  HTTP_STATUS_SENT_2 = 6,
  HTTP_STATUS_COMPLETE = 7,
  HTTP_STATUS_WAITING_POST = 8,
  HTTP_STATUS_WAITING_GET = 9,
  HTTP_STATUS_WAITING_REQUEST = 10,
};

// Subtypes of the "Other" event that asynchronous results raise.
enum AsyncSubtype : int32_t {
  ASYNC_IMAGE_LOADED = 60,
  ASYNC_SOUND_LOADED = 61,
  ASYNC_HTTP = 62,
  ASYNC_DIALOG = 63,
  ASYNC_IAP = 66,
  ASYNC_CLOUD = 67,
  ASYNC_NETWORKING = 68,
  ASYNC_STEAM = 69,
  ASYNC_SOCIAL = 70,
  ASYNC_PUSH = 71,
  ASYNC_SAVE_LOAD = 72,
  ASYNC_AUDIO_RECORDING = 73,
  ASYNC_AUDIO_PLAYBACK = 74,
  ASYNC_SYSTEM_EVENT = 75,
};

// (context, user data, address of the event's map id preset to -1) -> subtype.
using AsyncCompleteFunc = int32_t (*)(AsyncRequest* context, void* userData, int32_t* mapId);
using AsyncCleanupFunc = void (*)(AsyncRequest* context);
using AsyncPassFunc = void (*)(AsyncRequest* context);

struct AsyncRequest {
  // Under HttpMutex and then the data-structure lock: links the context into
  // the live list (at the end when `queueAtEnd` and the list is not empty),
  // gives it the next request id and a new, empty response-header map. A
  // positive capacity allocates a data block of that many 0xFF bytes.
  AsyncRequest(const char* url, int32_t dataCapacity, AsyncCompleteFunc complete, AsyncCleanupFunc cleanup,
               void* userData, bool queueAtEnd);
  // Releases the data block and the URL and destroys the header map. Only the
  // pass (or a starter abandoning a request) deletes contexts, once unlinked.
  virtual ~AsyncRequest();
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  AsyncRequest* next = nullptr;
  uint8_t active = 1;
  int32_t status = HTTP_STATUS_CREATED;
  AsyncCompleteFunc complete = nullptr;
  AsyncCleanupFunc cleanup = nullptr;
  AsyncPassFunc perPass = nullptr;
  void* userData = nullptr;
  char* url = nullptr;
  int32_t id = 0;
  int32_t httpStatus = 200;
  int32_t headerMapId = -1;
  uint8_t* data = nullptr;
  int32_t dataCapacity = 0;
  int32_t bytesReceived = 0;
  int32_t contentLength = -1;
};

void HTTP_Lock();
void HTTP_Unlock();

// The head of the live list (read under HTTP_Lock).
AsyncRequest* Async_ListHead();
// Unlinks a context from the live list (under HTTP_Lock); false when absent.
bool Async_Unlink(AsyncRequest* context);
// Request ids shared by every asynchronous feature (from 0 up).
int32_t Async_NextRequestId();

// Adds "Key: value" lines of a raw header text to the context's header map
// (the first value of a repeated key wins); lines without ": " are skipped.
void HTTP_ParseResponseHeaders(AsyncRequest* context, const char* headers);

// The user data of a posted event.
struct AsyncMapEvent {
  int32_t mapId;
  int32_t subtype;
  int32_t bufferId;  // deleted after the event; -1 none
};
// Posts a ready map as an event of `subtype` for the next pass; the map (and
// the buffer) are destroyed after it.
AsyncRequest* Async_PostMapEvent(int32_t mapId, int32_t subtype);
void Async_PostMapEventWithBuffer(int32_t mapId, int32_t bufferId, int32_t subtype);
int32_t AsyncMapEvent_Complete(AsyncRequest* context, void* holder, int32_t* mapId);
void AsyncMapEvent_Cleanup(AsyncRequest* context);

// A posted event's buffer is freed from the buffer table once the event is
// over.

// Where the pass hands its events: the "Other" event `subtype` of every
// instance, with async_load holding `mapId` while it runs.
using AsyncDeliver = void (*)(int32_t subtype, int32_t mapId);

// The once-per-frame pass over the live list (main thread): per-pass work,
// progress events of receiving contexts, and for each completed context its
// completion callback, its event given to `deliver`, the map's destruction,
// its clean-up and its deletion. Without `deliver` the events are dropped.
void Async_ProcessRequests(AsyncDeliver deliver = nullptr);
