#include "world/room.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "core/diagnostics.h"
#include "core/program.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room/run_state.h"

namespace {

std::vector<std::unique_ptr<CTimeLine>> g_timelines;

}  // namespace

// ---------------------------------------------------------------------------
// Moments

CTimeLine::~CTimeLine() { Clear(); }

int32_t CTimeLine::FindTime(int32_t t) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (moments_[i].time == t) return i;
  }
  return -1;
}

int32_t CTimeLine::FirstAtOrAfter(double x) const {
  int32_t i = 0;
  while (i < GetCount() && moments_[i].time < x) ++i;
  return i;
}

int32_t CTimeLine::LastAtOrBefore(double x) const {
  int32_t i = GetCount() - 1;
  while (i >= 0 && moments_[i].time > x) --i;
  return i;
}

void CTimeLine::AppendEvent(int32_t time, CEvent* event) { moments_.push_back({time, event, -1}); }

void CTimeLine::AddMoment(int32_t time, int32_t script) {
  if (FindTime(time) >= 0) return;
  int32_t at = 0;
  while (at < GetCount() && moments_[at].time < time) ++at;
  moments_.insert(moments_.begin() + at, Moment{time, nullptr, script});
}

void CTimeLine::SetMomentEvent(int32_t time, int32_t script) {
  const int32_t i = FindTime(time);
  if (i < 0) return;
  delete moments_[i].event;
  moments_[i].event = nullptr;
  moments_[i].script = script;
}

void CTimeLine::DeleteMoment(int32_t time) {
  if (moments_.empty()) return;
  int32_t i = FirstAtOrAfter(time);
  if (i >= GetCount()) i = GetCount() - 1;
  if (moments_[i].time != time) return;
  delete moments_[i].event;
  moments_.erase(moments_.begin() + i);
}

void CTimeLine::Clear() {
  for (Moment& m : moments_) delete m.event;
  moments_.clear();
}

// ---------------------------------------------------------------------------
// The table

void TimeLine_LoadChunk(const ChunkView& body) {
  TimeLine_FreeAll();
  const Container& file = body.Data();
  const uint32_t count = body.Count(0, 4);
  g_timelines.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    auto timeline = std::make_unique<CTimeLine>();
    const char* name = file.String(file.U32(at));
    timeline->name = name != nullptr ? name : "";
    const uint32_t moments = file.U32(at + 4);
    file.Require(at + 8, uint64_t(moments) * 8);
    for (uint32_t m = 0; m < moments; ++m) {
      const int32_t time = file.I32(at + 8 + 8 * uint64_t(m));
      const uint32_t actions = file.U32(at + 12 + 8 * uint64_t(m));
      // Held until appended: a read that throws must not leak the event.
      auto event = std::make_unique<CEvent>();
      if (actions != 0 && file.U32(actions) > 0) event->Load(file.I32(uint64_t(file.U32(actions + 4)) + 32));
      timeline->AppendEvent(time, event.release());
    }
    g_timelines[i] = std::move(timeline);
  }
}

int32_t TimeLine_Count() { return int32_t(g_timelines.size()); }
bool TimeLine_Exists(int32_t index) { return TimeLine_Data(index) != nullptr; }
CTimeLine* TimeLine_Data(int32_t index) {
  return index >= 0 && index < TimeLine_Count() ? g_timelines[index].get() : nullptr;
}
const char* TimeLine_Name(int32_t index) {
  const CTimeLine* t = TimeLine_Data(index);
  return t != nullptr ? t->name.c_str() : "<undefined>";
}

int32_t TimeLine_Find(const char* name) { return name != nullptr ? TimeLine_Find(std::string_view(name)) : -1; }

int32_t TimeLine_Find(std::string_view wanted) {
  for (int32_t i = 0; i < TimeLine_Count(); ++i) {
    if (g_timelines[i] != nullptr && g_timelines[i]->name == wanted) return i;
  }
  return -1;
}

int32_t TimeLine_Add() {
  auto timeline = std::make_unique<CTimeLine>();
  timeline->name = "__newtimeline" + std::to_string(TimeLine_Count());
  g_timelines.push_back(std::move(timeline));
  return TimeLine_Count() - 1;
}

bool TimeLine_Delete(int32_t index) {
  if (!TimeLine_Exists(index)) return false;
  g_timelines.erase(g_timelines.begin() + index);
  return true;
}

void TimeLine_FreeAll() { g_timelines.clear(); }


// ---------------------------------------------------------------------------
// Running

void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t index, int32_t moment) {
  if (World_PendingRoom() != PENDING_NONE) return;
  const CTimeLine* timeline = TimeLine_Data(index);
  if (timeline == nullptr) return;
  const CTimeLine::Moment* m = timeline->Get(moment);
  if (m == nullptr || (m->event == nullptr && m->script < 0)) return;
  ErrorContext& context = Error_State().context;
  const ErrorContext saved = context;
  context.objectIndex = index;
  context.eventType = EVENT_TIMELINE_MOMENT;
  context.eventSubtype = m->time;
  if (m->event != nullptr) {
    m->event->Execute(self, other);
  } else {
    // A moment naming a script runs it with no arguments; its result goes.
    RValue result = RValue_MakeUndefined();
    Script_Run(m->script, self, other, 0, &result, nullptr);
    RValue_FreeToUndefined(&result);
  }
  context.objectIndex = saved.objectIndex;
  context.eventType = saved.eventType;
  context.eventSubtype = saved.eventSubtype;
}

namespace {

void RunTimeLine(CInstance* instance, const CTimeLine& timeline) {
  const int32_t index = instance->timeline_index;
  const float pos = instance->timeline_position;
  const float s = instance->timeline_speed;
  // A moment that sets timeline_position keeps its value.
  bool moved = false;
  auto run = [&](int32_t moment) {
    const float before = instance->timeline_position;
    TimeLine_PerformMoment(instance, instance, index, moment);
    if (instance->timeline_position != before) moved = true;
  };
  if (s > 0) {
    const int32_t end = timeline.FirstAtOrAfter(double(pos) + s);
    for (int32_t i = timeline.FirstAtOrAfter(pos); i < end; ++i) run(i);
  } else if (s < 0) {
    for (int32_t i = timeline.LastAtOrBefore(pos); i >= 0 && timeline.GetTime(i) > double(pos) + s; --i) run(i);
  } else {
    const int32_t end = timeline.FirstAtOrAfter(pos);
    for (int32_t i = timeline.FirstAtOrAfter(instance->timelinePrevious); i < end; ++i) run(i);
  }
  if (!moved) instance->timeline_position = pos + s;
  instance->timelinePrevious = pos;
  if (instance->timeline_loop) {
    const float last = float(timeline.GetTime(timeline.GetCount() - 1));
    if (s >= 0 && instance->timeline_position > last) instance->timeline_position = 0;
    if (s < 0 && instance->timeline_position < 0) instance->timeline_position = last;
  }
}

}  // namespace

void HandleTimeLine() {
  const uint64_t step = Instance_StepCounter()++;
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    if (instance->IsActive() && instance->creationStep <= step && instance->timeline_running &&
        instance->timeline_index >= 0) {
      const CTimeLine* timeline = TimeLine_Data(instance->timeline_index);
      if (timeline != nullptr && timeline->GetCount() > 0) RunTimeLine(instance, *timeline);
    }
    instance = next;
  }
}
