// Time lines: moments (ascending step times, each with code) that an
// instance runs forwards, backwards or looping as its position advances.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"

class CEvent;
struct CInstance;

class CTimeLine {
 public:
  CTimeLine() = default;
  ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // A moment's code: an event, or a script (by index).
  struct Moment {
    int32_t time;
    CEvent* event;  // owned; null for a script moment
    int32_t script;  // -1 for an event moment
  };

  int32_t GetCount() const { return int32_t(moments_.size()); }
  const Moment* Get(int32_t i) const { return i >= 0 && i < GetCount() ? &moments_[i] : nullptr; }
  int32_t GetTime(int32_t i) const { return i >= 0 && i < GetCount() ? moments_[i].time : 0; }
  // The moment at exactly `t`, -1 when none.
  int32_t FindTime(int32_t t) const;
  // First moment at or after `x` (the count when none).
  int32_t FirstAtOrAfter(double x) const;
  // Last moment at or before `x`, -1 when none.
  int32_t LastAtOrBefore(double x) const;
  // Adds an event moment (the loader, tests); times must ascend.
  void AppendEvent(int32_t time, CEvent* event);
  void AddMoment(int32_t time, int32_t script);
  void SetMomentEvent(int32_t time, int32_t script);
  void DeleteMoment(int32_t time);
  void Clear();

  std::string name;

 private:
  std::vector<Moment> moments_;
};

// The time line table; slots may be empty.
void TimeLine_LoadChunk(const ChunkView& body);
int32_t TimeLine_Count();
bool TimeLine_Exists(int32_t index);
// "<undefined>" for an empty or out-of-range slot.
const char* TimeLine_Name(int32_t index);
int32_t TimeLine_Find(const char* name);
CTimeLine* TimeLine_Data(int32_t index);
// Appends "__newtimeline<count>".
int32_t TimeLine_Add();
bool TimeLine_Delete(int32_t index);
void TimeLine_FreeAll();


void TimeLine_PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// The timeline pass of the step.
void HandleTimeLine();
