// The callback objects the runner hands the library: a notification it
// broadcasts (registered under its record's id for as long as the object
// lives) and the result of one asynchronous call (registered under the
// call's handle while armed).
#pragma once

#include <functional>
#include <utility>

#include "steam_library.h"
#include "steam_service.h"

// A callback object that knows its record's size; its three-argument run is
// the one-argument run, and it leaves the library when destroyed.
template <typename Record>
class CCallbackImpl : public CCallbackBase {
 public:
  CCallbackImpl() { m_iCallback = Record::k_iCallback; }
  ~CCallbackImpl() override {
    const SteamLibrary* library = Steam_Library();
    if ((m_nCallbackFlags & k_ECallbackFlagsRegistered) && library != nullptr) {
      library->api.SteamAPI_UnregisterCallback(this);
    }
  }
  void Run(void* record) override = 0;
  void Run(void* record, bool, SteamAPICall_t) override { Run(record); }
  int GetCallbackSizeBytes() override { return int(sizeof(Record)); }
};

// Registering is the library's to mark in the flags; the mark is also set
// here once it returned, so the object leaves the library when destroyed
// whether or not the library marked it (the library's rules on the flags
// are not published).
template <typename Record>
class CCallback final : public CCallbackImpl<Record> {
 public:
  explicit CCallback(std::function<void(const Record&)> handler) : handler_(std::move(handler)) {
    if (const SteamLibrary* library = Steam_Library()) {
      library->api.SteamAPI_RegisterCallback(this, Record::k_iCallback);
      this->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
    }
  }
  using CCallbackImpl<Record>::Run;
  void Run(void* record) override { handler_(*static_cast<const Record*>(record)); }

 private:
  std::function<void(const Record&)> handler_;
};

// The handler may destroy the object (the usual end of a request) or arm it
// again (a retry): the handle is cleared before it runs. A call result is
// known to the library by its handle alone; its flags are left alone.
template <typename Record>
class CCallResult final : public CCallbackBase {
 public:
  explicit CCallResult(std::function<void(const Record&, bool ioFailure)> handler) : handler_(std::move(handler)) {
    m_iCallback = Record::k_iCallback;
  }
  ~CCallResult() override { Disarm(); }

  void Arm(SteamAPICall_t call) {
    Disarm();
    call_ = call;
    const SteamLibrary* library = Steam_Library();
    if (call_ != 0 && library != nullptr) library->api.SteamAPI_RegisterCallResult(this, call_);
  }
  bool Armed() const { return call_ != 0; }
  void SetHandler(std::function<void(const Record&, bool)> handler) { handler_ = std::move(handler); }

  // Without a handle to compare, the result is taken as this object's, with
  // no I/O failure.
  void Run(void* record) override {
    call_ = 0;
    handler_(*static_cast<const Record*>(record), false);
  }
  void Run(void* record, bool ioFailure, SteamAPICall_t call) override {
    if (call != call_ || call_ == 0) return;
    call_ = 0;
    handler_(*static_cast<const Record*>(record), ioFailure);
  }
  int GetCallbackSizeBytes() override { return int(sizeof(Record)); }

 private:
  // The library forgets a call result once it ran it, so only a handle
  // still held is given back.
  void Disarm() {
    const SteamLibrary* library = Steam_Library();
    if (call_ != 0 && library != nullptr) library->api.SteamAPI_UnregisterCallResult(this, call_);
    call_ = 0;
  }

  SteamAPICall_t call_ = 0;
  std::function<void(const Record&, bool)> handler_;
};

// A call result that frees itself after its handler ran: one per request. A
// call the library did not start (handle 0) has no result to wait for.
template <typename Record>
void Steam_AwaitOnce(SteamAPICall_t call, std::function<void(const Record&, bool ioFailure)> handler) {
  if (call == 0) return;
  auto* result = new CCallResult<Record>(nullptr);
  result->SetHandler([result, handler = std::move(handler)](const Record& record, bool io) {
    handler(record, io);
    Steam_ForgetRequest(result);
    delete result;  // nothing of the object is touched after this
  });
  Steam_TrackRequest(result);
  result->Arm(call);
}
