#include "core/program/calls.h"

void CallProfile_Bind(const CallProfiler& profiler) {
  call_profile_detail::profiler = profiler;
  if (profiler.begin == nullptr || profiler.end == nullptr) call_profile_detail::sampling = false;
}

void CallProfile_SetSampling(bool on) {
  const CallProfiler& p = call_profile_detail::profiler;
  call_profile_detail::sampling = on && p.begin != nullptr && p.end != nullptr;
}
