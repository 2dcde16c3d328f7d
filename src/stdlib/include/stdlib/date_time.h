// Dates of scripts: reals counting days since 30 December 1899, the time of
// day as the fraction. The calendar arithmetic is our own (proleptic
// Gregorian); only the local time zone's offsets come from the C library
// (the TZ environment). Times break down only from 1 January 1970 00:00:00
// UTC to 31 December 3000 23:59:59 UTC; outside that range conversions fail.
#pragma once

#include <cstdint>

// 1 January 1970 as a date value.
inline constexpr double kDateUnixEpoch = 25569.0;
// The last second that breaks down: 3000-12-31 23:59:59 UTC.
inline constexpr int64_t kDateLastSecond = 32535215999;

// Broken-down time with the C run time's conventions.
struct DateFields {
  int32_t year = 0;   // since 1900
  int32_t month = 0;  // 0-11
  int32_t day = 1;    // 1-31
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t weekday = 0;  // 0 Sunday
  int32_t yearDay = 0;  // 0-365
};

// The time-zone setting: local time (false) at start, or UTC.
bool Date_UseUtc();
void Date_SetUseUtc(bool utc);

bool Date_IsLeapYear(int64_t year);
// Days of month 1-12 of `year` (a full year number).
int32_t Date_DaysInMonth(int64_t year, int32_t month);

// (seconds + 0.5) / 86400 + 25569.
double Date_FromSeconds(int64_t seconds);
// (date - 25569) * 86400 truncated toward zero; within 0.0001 days of the
// epoch rounded down instead, so that a value made from -1 seconds stays
// before the epoch. Values beyond the 64-bit range (and NaN) give INT64_MIN.
int64_t Date_ToSeconds(double date);

// Seconds broken down in UTC or in local time; false outside the range above.
bool Date_BreakDownUtc(int64_t seconds, DateFields* out);
bool Date_BreakDownLocal(int64_t seconds, DateFields* out);
// By the time-zone setting.
bool Date_BreakDown(int64_t seconds, DateFields* out);

// The inverses: year, month, day, hour, minute and second may overflow their
// ranges and are normalised (weekday and yearDay are ignored). In local time
// a time skipped by a clock change counts with the offset before the change,
// and a time that occurs twice gives the earlier instant. False (with
// `seconds` -1) when the result is outside the range above.
bool Date_MakeUtc(const DateFields& fields, int64_t* seconds);
bool Date_MakeLocal(const DateFields& fields, int64_t* seconds);
bool Date_Make(const DateFields& fields, int64_t* seconds);

// The current time in whole seconds since 1970 (UTC).
int64_t Date_NowSeconds();
// The current time broken down by the setting.
DateFields Date_CurrentTime();
