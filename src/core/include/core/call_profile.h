// The profiler's view of the call bridges: while a profiler samples, every
// builtin called through the bridge and every compiled script is bracketed
// with its markers (category 0 with the builtin's index, 1 with the script's).
// While it does not, the bridges pay one test of one flag.
#pragma once

#include <cstdint>

inline constexpr int32_t CALL_PROFILE_BUILTIN = 0;
inline constexpr int32_t CALL_PROFILE_SCRIPT = 1;

struct CallProfiler {
  void (*begin)(int32_t category, int32_t id) = nullptr;
  void (*end)() = nullptr;
};

namespace call_profile_detail {
inline bool sampling = false;
inline CallProfiler profiler;
}  // namespace call_profile_detail

// Binds the markers; sampling stays off until the profiler switches it on.
void CallProfile_Bind(const CallProfiler& profiler);
// On only while markers are bound.
void CallProfile_SetSampling(bool on);
inline bool CallProfile_Sampling() { return call_profile_detail::sampling; }

// Begins a marker for its lifetime; the end runs on every way out, an
// unwinding error included. Only made while sampling.
class CallProfileMarker {
 public:
  CallProfileMarker(int32_t category, int32_t id) { call_profile_detail::profiler.begin(category, id); }
  ~CallProfileMarker() { call_profile_detail::profiler.end(); }
  CallProfileMarker(const CallProfileMarker&) = delete;
  CallProfileMarker& operator=(const CallProfileMarker&) = delete;
};

// Runs `call` between the markers (category, id) while sampling.
template <typename Call>
inline void CallProfile_Run(int32_t category, int32_t id, Call&& call) {
  if (CallProfile_Sampling()) [[unlikely]] {
    const CallProfileMarker marker(category, id);
    call();
    return;
  }
  call();
}
