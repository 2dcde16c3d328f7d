// The two kinds of callback object: a notification the library broadcasts
// (registered under its record's id for as long as the object lives) and the
// result of one asynchronous call (registered under the call's handle).
#pragma once

#include <functional>
#include <utility>

#include "steam_library.h"
#include "steam_service.h"

template <typename Record>
class SteamCallback final : public SteamCallbackBase {
 public:
  explicit SteamCallback(std::function<void(const Record&)> handler) : handler_(std::move(handler)) {
    callbackId = Record::kId;
    if (SteamLibrary* library = Steam_Library()) {
      flags |= kRegistered;
      library->RegisterCallback(this, Record::kId);
    }
  }
  ~SteamCallback() override {
    SteamLibrary* library = Steam_Library();
    if ((flags & kRegistered) && library != nullptr) library->UnregisterCallback(this);
  }
  SteamCallback(const SteamCallback&) = delete;
  SteamCallback& operator=(const SteamCallback&) = delete;

  void Run(const void* record, bool, SteamCall) override { Run(record); }
  void Run(const void* record) override { handler_(*static_cast<const Record*>(record)); }

 private:
  std::function<void(const Record&)> handler_;
};

// The handler may destroy the object (the usual end of a request) or arm it
// again (a retry): the handle is cleared before it runs.
template <typename Record>
class SteamCallResult final : public SteamCallbackBase {
 public:
  explicit SteamCallResult(std::function<void(const Record&, bool ioFailure)> handler)
      : handler_(std::move(handler)) {
    callbackId = Record::kId;
  }
  ~SteamCallResult() override { Disarm(); }
  SteamCallResult(const SteamCallResult&) = delete;
  SteamCallResult& operator=(const SteamCallResult&) = delete;

  void Arm(SteamCall call) {
    Disarm();
    call_ = call;
    if (call_ != 0 && Steam_Library() != nullptr) {
      flags |= kRegistered;
      Steam_Library()->RegisterCallResult(this, call_);
    }
  }
  bool Armed() const { return call_ != 0; }
  void SetHandler(std::function<void(const Record&, bool)> handler) { handler_ = std::move(handler); }

  void Run(const void* record) override {
    call_ = 0;
    flags &= uint8_t(~kRegistered);
    handler_(*static_cast<const Record*>(record), false);
  }
  void Run(const void* record, bool ioFailure, SteamCall call) override {
    if (call != call_ || call_ == 0) return;
    call_ = 0;
    flags &= uint8_t(~kRegistered);
    handler_(*static_cast<const Record*>(record), ioFailure);
  }

 private:
  void Disarm() {
    if (call_ != 0 && Steam_Library() != nullptr) Steam_Library()->UnregisterCallResult(this, call_);
    call_ = 0;
    flags &= uint8_t(~kRegistered);
  }

  SteamCall call_ = 0;
  std::function<void(const Record&, bool)> handler_;
};

// A call result that frees itself after its handler ran: one per request. A
// call the library did not start (handle 0) has no result to wait for.
template <typename Record>
void Steam_AwaitOnce(SteamCall call, std::function<void(const Record&, bool ioFailure)> handler) {
  if (call == 0) return;
  auto* result = new SteamCallResult<Record>(nullptr);
  result->SetHandler([result, handler = std::move(handler)](const Record& record, bool io) {
    handler(record, io);
    Steam_ForgetRequest(result);
    delete result;  // nothing of the object is touched after this
  });
  Steam_TrackRequest(result);
  result->Arm(call);
}
